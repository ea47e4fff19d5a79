/* open() with each combination of POSIX flags against host files, through the debug-I/O
   library and the stand-in's fopen of the host. Files named e-* exist beforehand and hold
   "0123456789", files named m-* do not; every open that may write writes "ab" at the start
   position, one that may only read reads two bytes. The test checks the files afterwards. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include "m3_standin.h"

static const struct {
  const char *name;
  int flags;
} cases[] = {
  {"e-r", O_RDONLY},
  {"e-r-creat", O_RDONLY | O_CREAT},
  {"e-w", O_WRONLY},
  {"e-w-creat", O_WRONLY | O_CREAT},
  {"e-w-trunc", O_WRONLY | O_TRUNC},
  {"e-w-creat-trunc", O_WRONLY | O_CREAT | O_TRUNC},
  {"e-w-creat-excl", O_WRONLY | O_CREAT | O_EXCL},
  {"e-w-append", O_WRONLY | O_APPEND},
  {"e-w-append-creat", O_WRONLY | O_APPEND | O_CREAT},
  {"e-w-append-trunc", O_WRONLY | O_APPEND | O_TRUNC},
  {"e-rw", O_RDWR},
  {"e-rw-creat", O_RDWR | O_CREAT},
  {"e-rw-trunc", O_RDWR | O_TRUNC},
  {"e-rw-creat-trunc", O_RDWR | O_CREAT | O_TRUNC},
  {"e-rw-append", O_RDWR | O_APPEND},
  {"e-rw-append-creat-trunc", O_RDWR | O_APPEND | O_CREAT | O_TRUNC},
  {"m-r", O_RDONLY},
  {"m-r-creat", O_RDONLY | O_CREAT},
  {"m-w", O_WRONLY},
  {"m-w-creat", O_WRONLY | O_CREAT},
  {"m-w-trunc", O_WRONLY | O_TRUNC},
  {"m-w-creat-trunc", O_WRONLY | O_CREAT | O_TRUNC},
  {"m-w-creat-excl", O_WRONLY | O_CREAT | O_EXCL},
  {"m-w-append", O_WRONLY | O_APPEND},
  {"m-w-append-creat", O_WRONLY | O_APPEND | O_CREAT},
  {"m-w-append-trunc", O_WRONLY | O_APPEND | O_TRUNC},
  {"m-rw", O_RDWR},
  {"m-rw-creat", O_RDWR | O_CREAT},
  {"m-rw-trunc", O_RDWR | O_TRUNC},
  {"m-rw-append", O_RDWR | O_APPEND},
  {"m-rw-append-creat", O_RDWR | O_APPEND | O_CREAT},
};

int main(void)
{
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    errno = 0;
    int fd = open(cases[i].name, cases[i].flags, 0666);
    sh_write0(cases[i].name);
    if (fd < 0) {
      sh_write0(errno == ENOENT ? " ENOENT\n" : errno == EEXIST ? " EEXIST\n" : " other error\n");
      continue;
    }
    if ((cases[i].flags & O_ACCMODE) == O_RDONLY) {
      char text[3] = "";
      if (read(fd, text, 2) < 0)
        sh_write0(" read failed");
      sh_write0(" read=");
      sh_write0(text);
      sh_write0("\n");
    } else {
      sh_write0(write(fd, "ab", 2) == 2 ? " wrote\n" : " write failed\n");
    }
    if (close(fd) != 0)
      sh_write0("close failed\n");
  }
  sh_write0("all cases run\n");
  sh_exit(1);
  return 0;
}
