/* Buffers of the C library's streams, small enough for the bundled 1 KB stack and heap. The
   library's own choice (BUFSIZ, 1 KB, from the heap) fails in such a heap, which leaves the
   stream unbuffered: every character becomes an I/O request and printf then formats through a
   BUFSIZ buffer on the stack. The terminal streams get static buffers; other streams take a
   small one from the heap, and stay unbuffered only when even that fails. */
#include <reent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#define STREAM_BUFFER_SIZE 64
#define TERMINALS 3

void _cleanup_r(struct _reent *r);

static unsigned char terminal_buffer[TERMINALS][STREAM_BUFFER_SIZE];
static unsigned char terminal_buffer_taken[TERMINALS];

/* Size of the buffer a stream gets, whether it may be a terminal, and the flags for seeking. */
int __swhatbuf_r(struct _reent *r, FILE *fp, size_t *size, int *couldbetty)
{
  struct stat st;
  *size = STREAM_BUFFER_SIZE;
  if (fp->_file < 0 || _fstat_r(r, fp->_file, &st) < 0) {
    *couldbetty = 0;
    return 0;
  }
  *couldbetty = S_ISCHR(st.st_mode);
  return __SNPT;
}

void __smakebuf_r(struct _reent *r, FILE *fp)
{
  if (fp->_flags & __SNBF) {
    fp->_bf._base = fp->_p = fp->_nbuf;
    fp->_bf._size = 1;
    return;
  }
  size_t size;
  int couldbetty;
  int flags = __swhatbuf_r(r, fp, &size, &couldbetty);
  unsigned char *p = NULL;
  if (fp->_file >= 0 && fp->_file < TERMINALS && !terminal_buffer_taken[fp->_file]) {
    terminal_buffer_taken[fp->_file] = 1;
    p = terminal_buffer[fp->_file];
  } else if ((p = _malloc_r(r, size)) != NULL) {
    fp->_flags |= __SMBF;
  }
  if (!p) {
    if (!(fp->_flags & __SSTR)) {
      fp->_flags = (fp->_flags & ~__SLBF) | __SNBF;
      fp->_bf._base = fp->_p = fp->_nbuf;
      fp->_bf._size = 1;
    }
    return;
  }
  r->__cleanup = _cleanup_r;
  fp->_bf._base = fp->_p = p;
  fp->_bf._size = (int)size;
  if (couldbetty && _isatty_r(r, fp->_file))
    fp->_flags = (fp->_flags & ~__SNBF) | __SLBF;
  fp->_flags |= flags;
}
