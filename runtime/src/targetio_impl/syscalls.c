/* The C library's console routed to hooks the program supplies:
     int __putchar(int c)  writes one character of stdout or stderr;
     int __getchar(void)   reads one character of stdin, or returns -1 when there is none.
   Without them output is dropped and input is at its end. There are no files. */
#include <errno.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/types.h>

#define TERMINAL(fd) ((fd) >= 0 && (fd) <= 2)

__attribute__((weak)) int __putchar(int c)
{
  return c;
}

__attribute__((weak)) int __getchar(void)
{
  return -1;
}

int _write(int fd, const void *buf, size_t len)
{
  if (fd != 1 && fd != 2) {
    errno = EBADF;
    return -1;
  }
  const unsigned char *p = buf;
  for (size_t i = 0; i < len; ++i)
    __putchar(p[i]);
  return (int)len;
}

int _read(int fd, void *buf, size_t len)
{
  if (fd != 0) {
    errno = EBADF;
    return -1;
  }
  char *p = buf;
  size_t n = 0;
  while (n < len) {
    int c = __getchar();
    if (c < 0)
      break;
    p[n++] = (char)c;
    if (c == '\n')
      break;
  }
  return (int)n;
}

int _open(const char *name, int flags, int mode)
{
  (void)name;
  (void)flags;
  (void)mode;
  errno = ENOSYS;
  return -1;
}

int _close(int fd)
{
  if (TERMINAL(fd))
    return 0;
  errno = EBADF;
  return -1;
}

off_t _lseek(int fd, off_t offset, int whence)
{
  (void)fd;
  (void)offset;
  (void)whence;
  errno = ESPIPE;
  return -1;
}

int _fstat(int fd, struct stat *st)
{
  if (!TERMINAL(fd)) {
    errno = EBADF;
    return -1;
  }
  __builtin_memset(st, 0, sizeof *st);
  st->st_mode = S_IFCHR;
  return 0;
}

int _stat(const char *name, struct stat *st)
{
  (void)name;
  (void)st;
  errno = ENOENT;
  return -1;
}

int _isatty(int fd)
{
  if (TERMINAL(fd))
    return 1;
  errno = EBADF;
  return 0;
}

int _unlink(const char *name)
{
  (void)name;
  errno = ENOENT;
  return -1;
}

int _link(const char *from, const char *to)
{
  (void)from;
  (void)to;
  errno = EMLINK;
  return -1;
}

int rename(const char *from, const char *to)
{
  (void)from;
  (void)to;
  errno = ENOSYS;
  return -1;
}

int _gettimeofday(struct timeval *tv, void *tz)
{
  (void)tv;
  (void)tz;
  errno = ENOSYS;
  return -1;
}

clock_t _times(struct tms *buf)
{
  (void)buf;
  errno = ENOSYS;
  return (clock_t)-1;
}

void _exit(int code)
{
  (void)code;
  for (;;)
    ;
}
