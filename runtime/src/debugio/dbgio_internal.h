/* Internals shared by the debug-I/O library and the I/O implementation libraries. */
#ifndef DBGIO_INTERNAL_H
#define DBGIO_INTERNAL_H

#include <stdint.h>

/* Request codes of the host's target I/O server. */
enum {
  DBGIO_ERR_DIVIDE_BY_ZERO = 0x01,
  DBGIO_ERR_STACK_OVERFLOW = 0x02,
  DBGIO_ERR_STACK_UNDERFLOW = 0x03,
  DBGIO_ERR_ASSERT = 0x04,
  DBGIO_ERR_MESSAGE = 0x05,
  DBGIO_FOPEN = 0x06,
  DBGIO_FFLUSH = 0x07,
  DBGIO_FCLOSE = 0x08,
  DBGIO_FPRINTF = 0x09,
  DBGIO_PRINTF = 0x0A,
  DBGIO_FSCANF = 0x0D,
  DBGIO_SCANF = 0x0E,
  DBGIO_FGETC = 0x11,
  DBGIO_FGETS = 0x12,
  DBGIO_FPUTC = 0x13,
  DBGIO_FPUTS = 0x14,
  DBGIO_GETCHAR = 0x15,
  DBGIO_GETS = 0x16,
  DBGIO_PUTCHAR = 0x17,
  DBGIO_PUTS = 0x18,
  DBGIO_READ_INT = 0x19,
  DBGIO_READ_UINT = 0x1A,
  DBGIO_READ_LONG = 0x1B,
  DBGIO_READ_ULONG = 0x1C,
  DBGIO_READ_FLOAT = 0x1D,
  DBGIO_READ_DOUBLE = 0x1E,
  DBGIO_READ_LLONG = 0x1F,
  DBGIO_READ_ULLONG = 0x20,
  DBGIO_FREAD = 0x21,
  DBGIO_FWRITE = 0x22,
  DBGIO_FSEEK = 0x23,
  DBGIO_FGETPOS = 0x24,
  DBGIO_REWIND = 0x25,
  DBGIO_FILELENGTH = 0x26,
  DBGIO_CLEARERR = 0x27,
  DBGIO_FEOF = 0x28,
  DBGIO_FERROR = 0x29,
  DBGIO_BREAK = 0x2A,
  DBGIO_KBHIT = 0x2B,
  DBGIO_GETCH = 0x2C,
  DBGIO_EXIT = 0x2E,
  DBGIO_TIME = 0x2F,
  DBGIO_LLDIV = 0x30,
  DBGIO_VFPRINTF = 0x39,
  DBGIO_VPRINTF = 0x3A,
  DBGIO_VFSCANF = 0x41,
  DBGIO_VSCANF = 0x42,
  DBGIO_UNGETC = 0x49,
  DBGIO_FSETPOS = 0x4B,
  DBGIO_FREOPEN = 0x4C,
  DBGIO_PERROR = 0x4D,
  DBGIO_REMOVE = 0x4E,
  DBGIO_RENAME = 0x4F,
  DBGIO_TMPFILE = 0x50,
  DBGIO_TMPNAM = 0x51,
  DBGIO_GETENV = 0x52,
  DBGIO_SYSTEM = 0x53,
  DBGIO_ARGUMENTS = 0x54
};

/* The host's answer when a terminal request finds no typed input: ask again. */
#define DBGIO_NO_INPUT (-2)

/* One request: the parameter word receives 'param' (a value, or the address of an argument list),
   the host serves the request and may leave a result in the parameter word, which is returned.
   The breakpoint transport is the default; linking with
   --defsym __dbgio_request=__dbgio_request_mempoll -u __dbgio_request_mempoll (or _dcc) picks
   another one. */
int32_t __dbgio_request(uint32_t code, uint32_t param);
int32_t __dbgio_request_mempoll(uint32_t code, uint32_t param);
int32_t __dbgio_request_dcc(uint32_t code, uint32_t param);

/* Debug-interface support, one implementation per kind of core (libarmdi, libxscale, libadiv5). */
int __dbgio_attached(void);        /* non-zero when a debugger can answer requests */
int __dbgio_dcc_available(void);   /* non-zero when the core has a debug comms channel */
void __dbgio_dcc_write(uint32_t word);
uint32_t __dbgio_dcc_read(void);

/* Argument lists are packed target words without padding, 8-byte values included. */
typedef struct {
  unsigned char *p;
  unsigned char *end;
  int overflow;
} dbgio_args;

static inline void dbgio_put32(dbgio_args *a, uint32_t v)
{
  if (a->p + 4 <= a->end) {
    __builtin_memcpy(a->p, &v, 4);
    a->p += 4;
  } else {
    a->overflow = 1;
  }
}

static inline void dbgio_put64(dbgio_args *a, uint64_t v)
{
  /* A 64-bit value is stored as it lies in target memory, so the host reads it in the target's
     byte order. */
  if (a->p + 8 <= a->end) {
    __builtin_memcpy(a->p, &v, 8);
    a->p += 8;
  } else {
    a->overflow = 1;
  }
}

static inline int dbgio_overflow(const dbgio_args *a)
{
  return a->overflow;
}

#define DBGIO_PTR(x) ((uint32_t)(uintptr_t)(x))

/* Repeats a terminal request until the host has typed input for it. */
int32_t __dbgio_request_input(uint32_t code, uint32_t param);

#endif
