/* The debug-I/O calls: each builds the request's parameter or argument list and hands it over. */
#include "debugio.h"
#include "dbgio_internal.h"

#define ARGS(n)                                                                                    \
  unsigned char buf_[(n)*8];                                                                       \
  dbgio_args a_ = {buf_, buf_ + sizeof buf_, 0}

#define LIST(code) __dbgio_request((code), DBGIO_PTR(buf_))

int32_t __dbgio_request_input(uint32_t code, uint32_t param)
{
  int32_t r;
  while ((r = __dbgio_request(code, param)) == DBGIO_NO_INPUT)
    ;
  return r;
}

void debug_break(void)
{
  __dbgio_request(DBGIO_BREAK, 0);
}

void debug_exit(int code)
{
  __dbgio_request(DBGIO_EXIT, (uint32_t)code);
  for (;;)
    ;
}

void debug_runtime_error(const char *message)
{
  __dbgio_request(DBGIO_ERR_MESSAGE, DBGIO_PTR(message));
}

void debug_assert_failed(void)
{
  __dbgio_request(DBGIO_ERR_ASSERT, 0);
}

int debug_getargs(char *buffer, unsigned size)
{
  ARGS(2);
  dbgio_put32(&a_, DBGIO_PTR(buffer));
  dbgio_put32(&a_, size);
  return LIST(DBGIO_ARGUMENTS);
}

unsigned long debug_time(void)
{
  uint32_t t = 0;
  if (__dbgio_request(DBGIO_TIME, DBGIO_PTR(&t)) != 0)
    return (unsigned long)-1;
  return t;
}

int debug_putchar(int c)
{
  __dbgio_request(DBGIO_PUTCHAR, (uint32_t)(unsigned char)c);
  return (unsigned char)c;
}

int debug_puts(const char *text)
{
  return __dbgio_request(DBGIO_PUTS, DBGIO_PTR(text));
}

int debug_getchar(void)
{
  return __dbgio_request_input(DBGIO_GETCHAR, 0);
}

char *debug_gets(char *buffer, int size)
{
  return debug_fgets(buffer, size, DEBUG_STDIN);
}

int debug_kbhit(void)
{
  return __dbgio_request(DBGIO_KBHIT, 0);
}

int debug_getch(void)
{
  return __dbgio_request_input(DBGIO_GETCH, 0);
}

static int name_mode_request(uint32_t code, const char *name, const char *mode, int handle,
                             int with_handle)
{
  ARGS(3);
  dbgio_put32(&a_, DBGIO_PTR(name));
  dbgio_put32(&a_, DBGIO_PTR(mode));
  if (with_handle)
    dbgio_put32(&a_, (uint32_t)handle);
  return LIST(code);
}

int debug_fopen(const char *name, const char *mode)
{
  return name_mode_request(DBGIO_FOPEN, name, mode, 0, 0);
}

int debug_freopen(const char *name, const char *mode, int handle)
{
  return name_mode_request(DBGIO_FREOPEN, name, mode, handle, 1);
}

int debug_fclose(int handle)
{
  return __dbgio_request(DBGIO_FCLOSE, (uint32_t)handle);
}

int debug_fflush(int handle)
{
  return __dbgio_request(DBGIO_FFLUSH, (uint32_t)handle);
}

int debug_fgetc(int handle)
{
  return __dbgio_request_input(DBGIO_FGETC, (uint32_t)handle);
}

char *debug_fgets(char *buffer, int size, int handle)
{
  if (size <= 0)
    return 0;
  ARGS(3);
  dbgio_put32(&a_, DBGIO_PTR(buffer));
  dbgio_put32(&a_, (uint32_t)size);
  dbgio_put32(&a_, (uint32_t)handle);
  int32_t r;
  while ((r = LIST(DBGIO_FGETS)) == DBGIO_NO_INPUT)
    ;
  return r == 0 ? buffer : 0;
}

int debug_fputc(int c, int handle)
{
  ARGS(2);
  dbgio_put32(&a_, (uint32_t)c);
  dbgio_put32(&a_, (uint32_t)handle);
  return LIST(DBGIO_FPUTC);
}

int debug_fputs(const char *text, int handle)
{
  ARGS(2);
  dbgio_put32(&a_, DBGIO_PTR(text));
  dbgio_put32(&a_, (uint32_t)handle);
  return LIST(DBGIO_FPUTS);
}

int debug_ungetc(int c, int handle)
{
  ARGS(2);
  dbgio_put32(&a_, (uint32_t)c);
  dbgio_put32(&a_, (uint32_t)handle);
  return LIST(DBGIO_UNGETC);
}

static int32_t block_request(uint32_t code, const void *buffer, size_t size, size_t count,
                             int handle)
{
  ARGS(4);
  dbgio_put32(&a_, DBGIO_PTR(buffer));
  dbgio_put32(&a_, (uint32_t)size);
  dbgio_put32(&a_, (uint32_t)count);
  dbgio_put32(&a_, (uint32_t)handle);
  int32_t r;
  while ((r = LIST(code)) == DBGIO_NO_INPUT)
    ;
  return r;
}

size_t debug_fread(void *buffer, size_t size, size_t count, int handle)
{
  int32_t r = block_request(DBGIO_FREAD, buffer, size, count, handle);
  return r < 0 ? 0 : (size_t)r;
}

size_t debug_fwrite(const void *buffer, size_t size, size_t count, int handle)
{
  int32_t r = block_request(DBGIO_FWRITE, buffer, size, count, handle);
  return r < 0 ? 0 : (size_t)r;
}

int debug_fseek(int handle, long offset, int origin)
{
  ARGS(3);
  dbgio_put32(&a_, (uint32_t)handle);
  dbgio_put32(&a_, (uint32_t)offset);
  dbgio_put32(&a_, (uint32_t)origin);
  return LIST(DBGIO_FSEEK);
}

long debug_ftell(int handle)
{
  uint32_t pos = 0;
  ARGS(2);
  dbgio_put32(&a_, (uint32_t)handle);
  dbgio_put32(&a_, DBGIO_PTR(&pos));
  if (LIST(DBGIO_FGETPOS) != 0)
    return -1;
  return (long)pos;
}

int debug_fsetpos(int handle, const long *position)
{
  ARGS(2);
  dbgio_put32(&a_, (uint32_t)handle);
  dbgio_put32(&a_, DBGIO_PTR(position));
  return LIST(DBGIO_FSETPOS);
}

void debug_rewind(int handle)
{
  __dbgio_request(DBGIO_REWIND, (uint32_t)handle);
}

long debug_filesize(int handle)
{
  return __dbgio_request(DBGIO_FILELENGTH, (uint32_t)handle);
}

void debug_clearerr(int handle)
{
  __dbgio_request(DBGIO_CLEARERR, (uint32_t)handle);
}

int debug_feof(int handle)
{
  return __dbgio_request(DBGIO_FEOF, (uint32_t)handle);
}

int debug_ferror(int handle)
{
  return __dbgio_request(DBGIO_FERROR, (uint32_t)handle);
}

void debug_perror(const char *text)
{
  ARGS(1);
  dbgio_put32(&a_, DBGIO_PTR(text));
  LIST(DBGIO_PERROR);
}

int debug_remove(const char *name)
{
  ARGS(1);
  dbgio_put32(&a_, DBGIO_PTR(name));
  return LIST(DBGIO_REMOVE);
}

int debug_rename(const char *from, const char *to)
{
  ARGS(2);
  dbgio_put32(&a_, DBGIO_PTR(from));
  dbgio_put32(&a_, DBGIO_PTR(to));
  return LIST(DBGIO_RENAME);
}

int debug_tmpfile(void)
{
  return __dbgio_request(DBGIO_TMPFILE, 0);
}

char *debug_tmpnam(char *buffer, unsigned size)
{
  ARGS(2);
  dbgio_put32(&a_, DBGIO_PTR(buffer));
  dbgio_put32(&a_, size);
  return LIST(DBGIO_TMPNAM) == 0 ? buffer : 0;
}

char *debug_getenv(const char *name, char *buffer, unsigned size)
{
  ARGS(3);
  dbgio_put32(&a_, DBGIO_PTR(name));
  dbgio_put32(&a_, DBGIO_PTR(buffer));
  dbgio_put32(&a_, size);
  return LIST(DBGIO_GETENV) == 0 ? buffer : 0;
}

int debug_system(const char *command)
{
  ARGS(1);
  dbgio_put32(&a_, DBGIO_PTR(command));
  return LIST(DBGIO_SYSTEM);
}
