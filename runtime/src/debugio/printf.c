/* Formatted output on the host: the arguments are copied from the va_list into a packed argument
   list (the host reads them without the 8-byte alignment the calling convention uses). */
#include "debugio.h"
#include "dbgio_internal.h"

#define LIST_BYTES 256

static int pack(dbgio_args *a, const char *fmt, va_list *ap)
{
  while (*fmt) {
    if (*fmt++ != '%')
      continue;
    while (*fmt == '-' || *fmt == '+' || *fmt == ' ' || *fmt == '#' || *fmt == '0')
      ++fmt;
    if (*fmt == '*') {
      dbgio_put32(a, (uint32_t)va_arg(*ap, int));
      ++fmt;
    } else {
      while (*fmt >= '0' && *fmt <= '9')
        ++fmt;
    }
    if (*fmt == '.') {
      ++fmt;
      if (*fmt == '*') {
        dbgio_put32(a, (uint32_t)va_arg(*ap, int));
        ++fmt;
      } else {
        while (*fmt >= '0' && *fmt <= '9')
          ++fmt;
      }
    }
    int length = 0; /* 1 h, 2 hh, 3 l, 4 ll */
    if (*fmt == 'h') {
      length = 1;
      if (*++fmt == 'h') {
        length = 2;
        ++fmt;
      }
    } else if (*fmt == 'l') {
      length = 3;
      if (*++fmt == 'l') {
        length = 4;
        ++fmt;
      }
    }
    switch (*fmt) {
    case 0:
      return 0;
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (length == 4)
        dbgio_put64(a, (uint64_t)va_arg(*ap, long long));
      else if (length == 3)
        dbgio_put32(a, (uint32_t)va_arg(*ap, long));
      else
        dbgio_put32(a, (uint32_t)va_arg(*ap, int));
      break;
    case 'c':
      dbgio_put32(a, (uint32_t)va_arg(*ap, int));
      break;
    case 'p':
    case 's':
      dbgio_put32(a, DBGIO_PTR(va_arg(*ap, void *)));
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': {
      double d = va_arg(*ap, double);
      uint64_t bits;
      __builtin_memcpy(&bits, &d, 8);
      dbgio_put64(a, bits);
      break;
    }
    case 'n':
      /* The host stores the count through the pointer at the width of the length. */
      dbgio_put32(a, DBGIO_PTR(va_arg(*ap, void *)));
      break;
    default:
      break; /* %% and unknown conversions take no argument */
    }
    ++fmt;
  }
  return dbgio_overflow(a) ? -1 : 0;
}

static int formatted(uint32_t code, int with_handle, int handle, const char *fmt, va_list ap)
{
  unsigned char buf[LIST_BYTES];
  dbgio_args a = {buf, buf + sizeof buf, 0};
  va_list copy;
  if (with_handle)
    dbgio_put32(&a, (uint32_t)handle);
  dbgio_put32(&a, DBGIO_PTR(fmt));
  va_copy(copy, ap);
  int ok = pack(&a, fmt, &copy);
  va_end(copy);
  if (ok < 0)
    return -1;
  return __dbgio_request(code, DBGIO_PTR(buf));
}

int debug_vfprintf(int handle, const char *format, va_list ap)
{
  return formatted(DBGIO_FPRINTF, 1, handle, format, ap);
}

int debug_vprintf(const char *format, va_list ap)
{
  return formatted(DBGIO_PRINTF, 0, 0, format, ap);
}

int debug_fprintf(int handle, const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  int r = debug_vfprintf(handle, format, ap);
  va_end(ap);
  return r;
}

int debug_printf(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  int r = debug_vprintf(format, ap);
  va_end(ap);
  return r;
}
