/* System calls that do not depend on the I/O library: a single process and the start and end
   hooks. The heap is in sbrk.c. */
#include <errno.h>
#include <stddef.h>
#include <sys/types.h>

/* Start and end hooks of the C library's init and fini arrays; constructors and destructors are
   in those arrays, so there is nothing more to run. */
void _init(void)
{
}

void _fini(void)
{
}

/* The handle that C++ destructors registered with __cxa_atexit belong to; the program is the one
   module. */
void *__dso_handle __attribute__((visibility("hidden"))) = 0;

int _getpid(void)
{
  return 1;
}

int _kill(int pid, int sig)
{
  (void)pid;
  (void)sig;
  errno = EINVAL;
  return -1;
}

int _fork(void)
{
  errno = ENOSYS;
  return -1;
}

int _wait(int *status)
{
  (void)status;
  errno = ECHILD;
  return -1;
}

int _execve(const char *name, char *const argv[], char *const env[])
{
  (void)name;
  (void)argv;
  (void)env;
  errno = ENOMEM;
  return -1;
}
