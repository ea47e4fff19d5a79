/* Formatted input on the host. Every scanf argument is a pointer, one target word each, so the
   va_list's argument area is already the pointer list the host expects. */
#include "debugio.h"
#include "dbgio_internal.h"

static uint32_t pointer_list(va_list ap)
{
  void *area;
  __builtin_memcpy(&area, &ap, sizeof area);
  return DBGIO_PTR(area);
}

static int scan(uint32_t code, int with_handle, int handle, const char *fmt, va_list ap)
{
  unsigned char buf[12];
  dbgio_args a = {buf, buf + sizeof buf, 0};
  if (with_handle)
    dbgio_put32(&a, (uint32_t)handle);
  dbgio_put32(&a, DBGIO_PTR(fmt));
  dbgio_put32(&a, pointer_list(ap));
  int32_t r;
  while ((r = __dbgio_request(code, DBGIO_PTR(buf))) == DBGIO_NO_INPUT)
    ;
  return r;
}

int debug_vfscanf(int handle, const char *format, va_list ap)
{
  return scan(DBGIO_VFSCANF, 1, handle, format, ap);
}

int debug_vscanf(const char *format, va_list ap)
{
  return scan(DBGIO_VSCANF, 0, 0, format, ap);
}

int debug_fscanf(int handle, const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  int r = debug_vfscanf(handle, format, ap);
  va_end(ap);
  return r;
}

int debug_scanf(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  int r = debug_vscanf(format, ap);
  va_end(ap);
  return r;
}
