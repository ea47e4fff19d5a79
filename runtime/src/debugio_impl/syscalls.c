/* The C library's system calls served by the debugger: console, host files, time, arguments and
   exit become requests of the target I/O server. File descriptors are the server's handles:
   0, 1 and 2 the debug terminal, 3 and up host files. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/types.h>
#include <unistd.h>

#include "../debugio/dbgio_internal.h"

#define TERMINAL(fd) ((fd) >= 0 && (fd) <= 2)

static int32_t list_request(uint32_t code, const uint32_t *words, int n)
{
  unsigned char buf[16];
  dbgio_args a = {buf, buf + sizeof buf, 0};
  for (int i = 0; i < n; ++i)
    dbgio_put32(&a, words[i]);
  int32_t r;
  while ((r = __dbgio_request(code, DBGIO_PTR(buf))) == DBGIO_NO_INPUT)
    ;
  return r;
}

int _write(int fd, const void *buf, size_t len)
{
  if (len == 0)
    return 0;
  uint32_t w[4] = {DBGIO_PTR(buf), 1, (uint32_t)len, (uint32_t)fd};
  int32_t r = list_request(DBGIO_FWRITE, w, 4);
  if (r < 0) {
    errno = EBADF;
    return -1;
  }
  return r;
}

int _read(int fd, void *buf, size_t len)
{
  if (len == 0)
    return 0;
  if (fd == 0) {
    /* Character by character, so that the newline ending a typed line is kept. */
    char *p = buf;
    size_t n = 0;
    while (n < len) {
      int32_t c = __dbgio_request_input(DBGIO_FGETC, 0);
      if (c < 0)
        break;
      p[n++] = (char)c;
      if (c == '\n')
        break;
    }
    return (int)n;
  }
  uint32_t w[4] = {DBGIO_PTR(buf), 1, (uint32_t)len, (uint32_t)fd};
  int32_t r = list_request(DBGIO_FREAD, w, 4);
  if (r < 0) {
    errno = EBADF;
    return -1;
  }
  return r;
}

/* open() as fopen requests. The host's modes r and r+ keep a file and never create one, w and w+
   truncate and create, a and a+ keep, create and append; the other POSIX combinations take a
   probe of the file first, or create it when the open finds none. */
enum {
  OPEN_KEEPS = 0,
  OPEN_CREATES = 1,
};

static const struct {
  const char *mode;
  unsigned char creates;
} open_modes[3][2][2] = {
  /* [access][append][truncate] */
  {{{"rb", OPEN_KEEPS}, {"rb", OPEN_KEEPS}}, {{"rb", OPEN_KEEPS}, {"rb", OPEN_KEEPS}}},
  {{{"r+b", OPEN_KEEPS}, {"wb", OPEN_CREATES}}, {{"ab", OPEN_CREATES}, {"ab", OPEN_CREATES}}},
  {{{"r+b", OPEN_KEEPS}, {"w+b", OPEN_CREATES}}, {{"a+b", OPEN_CREATES}, {"a+b", OPEN_CREATES}}},
};

static int32_t host_open(const char *name, const char *mode)
{
  uint32_t w[2] = {DBGIO_PTR(name), DBGIO_PTR(mode)};
  return list_request(DBGIO_FOPEN, w, 2);
}

static int host_exists(const char *name)
{
  int32_t fd = host_open(name, "rb");
  if (fd < 0)
    return 0;
  __dbgio_request(DBGIO_FCLOSE, (uint32_t)fd);
  return 1;
}

/* Opens and closes at once: "ab" creates a missing file and keeps one, "wb" empties it. */
static int host_touch(const char *name, const char *mode)
{
  int32_t fd = host_open(name, mode);
  if (fd < 0)
    return 0;
  __dbgio_request(DBGIO_FCLOSE, (uint32_t)fd);
  return 1;
}

int _open(const char *name, int flags, int mode)
{
  (void)mode;
  int access = flags & O_ACCMODE;
  if (access > O_RDWR) {
    errno = EINVAL;
    return -1;
  }
  int create = (flags & O_CREAT) != 0;
  int truncate = (flags & O_TRUNC) != 0 && access != O_RDONLY;
  int append = (flags & O_APPEND) != 0 && access != O_RDONLY;
  const char *host_mode = open_modes[access][append][truncate].mode;
  int creates = open_modes[access][append][truncate].creates == OPEN_CREATES;
  if (create && (flags & O_EXCL)) {
    if (host_exists(name)) {
      errno = EEXIST;
      return -1;
    }
  } else if (!create && (creates || truncate) && !host_exists(name)) {
    errno = ENOENT;
    return -1;
  }
  /* Appending after truncating: empty the file, then open it to append. */
  if (append && truncate && !host_touch(name, "wb")) {
    errno = ENOENT;
    return -1;
  }
  int32_t r = host_open(name, host_mode);
  if (r < 0 && create && !creates && host_touch(name, "ab"))
    r = host_open(name, host_mode);
  if (r < 0) {
    errno = ENOENT;
    return -1;
  }
  return r;
}

int _close(int fd)
{
  if (TERMINAL(fd))
    return 0;
  if (__dbgio_request(DBGIO_FCLOSE, (uint32_t)fd) != 0) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

off_t _lseek(int fd, off_t offset, int whence)
{
  if (TERMINAL(fd)) {
    errno = ESPIPE;
    return -1;
  }
  uint32_t w[3] = {(uint32_t)fd, (uint32_t)offset, (uint32_t)whence};
  if (list_request(DBGIO_FSEEK, w, 3) != 0) {
    errno = EINVAL;
    return -1;
  }
  uint32_t pos = 0;
  uint32_t g[2] = {(uint32_t)fd, DBGIO_PTR(&pos)};
  if (list_request(DBGIO_FGETPOS, g, 2) != 0) {
    errno = EINVAL;
    return -1;
  }
  return (off_t)pos;
}

int _fstat(int fd, struct stat *st)
{
  __builtin_memset(st, 0, sizeof *st);
  st->st_mode = TERMINAL(fd) ? S_IFCHR : S_IFREG;
  return 0;
}

int _stat(const char *name, struct stat *st)
{
  int fd = _open(name, O_RDONLY, 0);
  if (fd < 0)
    return -1;
  _close(fd);
  __builtin_memset(st, 0, sizeof *st);
  st->st_mode = S_IFREG;
  return 0;
}

int _isatty(int fd)
{
  if (TERMINAL(fd))
    return 1;
  errno = ENOTTY;
  return 0;
}

int _unlink(const char *name)
{
  uint32_t w[1] = {DBGIO_PTR(name)};
  if (list_request(DBGIO_REMOVE, w, 1) != 0) {
    errno = ENOENT;
    return -1;
  }
  return 0;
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
  uint32_t w[2] = {DBGIO_PTR(from), DBGIO_PTR(to)};
  if (list_request(DBGIO_RENAME, w, 2) != 0) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

int _gettimeofday(struct timeval *tv, void *tz)
{
  (void)tz;
  uint32_t t = 0;
  if (__dbgio_request(DBGIO_TIME, DBGIO_PTR(&t)) != 0) {
    errno = ENOSYS;
    return -1;
  }
  if (tv) {
    tv->tv_sec = t;
    tv->tv_usec = 0;
  }
  return 0;
}

clock_t _times(struct tms *buf)
{
  (void)buf;
  errno = ENOSYS;
  return (clock_t)-1;
}

void _exit(int code)
{
  for (;;)
    __dbgio_request(DBGIO_EXIT, (uint32_t)code);
}

/* Program arguments for main, asked from the host once at start-up. */
int __get_program_args(char ***argv)
{
  static char area[256] __attribute__((aligned(4)));
  uint32_t w[2] = {DBGIO_PTR(area), sizeof area};
  int argc = list_request(DBGIO_ARGUMENTS, w, 2);
  if (argc < 0)
    argc = 0;
  *argv = (char **)area;
  return argc;
}
