/* A stand-in for the debugger's target I/O server, for test programs under qemu-system-arm
   -M lm3s6965evb with semihosting on. The debug-I/O library's breakpoint requests escalate to a
   hard fault; the handler moves to a stack of its own (so that serving a request costs the
   program's stack only the exception frame), serves the request with the host's files through
   semihosting, and resumes after the breakpoint as the debugger does. Programs report through
   semihosting too. Include it in one source file. */
#ifndef M3_STANDIN_H
#define M3_STANDIN_H

#include <stdint.h>
#include <string.h>

static uint32_t sh_call(uint32_t op, const void *arg)
{
  register uint32_t r0 __asm__("r0") = op;
  register const void *r1 __asm__("r1") = arg;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

static void sh_write0(const char *s)
{
  sh_call(4, s);
}

static void sh_exit(int ok)
{
  static uint32_t block[2];
  block[0] = 0x20026; /* application exit */
  block[1] = ok ? 0 : 1;
  sh_call(0x20, block);
  for (;;)
    ;
}

static void report(const char *what, uint32_t v)
{
  char h[9];
  for (int i = 7; i >= 0; --i) {
    h[i] = "0123456789abcdef"[v & 15];
    v >>= 4;
  }
  h[8] = 0;
  sh_write0(what);
  sh_write0("=");
  sh_write0(h);
  sh_write0("\n");
}

/* Requests are made as if a debugger were attached. */
int __dbgio_attached(void)
{
  return 1;
}

#ifndef STANDIN_NO_SERVER
extern volatile uint32_t dbgCntrlWord, dbgCommWord;

/* What the terminal's keyboard gives, and how many requests of each code were served. */
static const char *standin_input = "";
static uint32_t standin_requests[0x60];

#define STANDIN_SLOTS 16
static struct {
  int used;
  int32_t host; /* semihosting handle */
  int append;
  uint32_t pos;
} standin_file[STANDIN_SLOTS];

static uint32_t word_at(uint32_t addr)
{
  uint32_t v;
  memcpy(&v, (const void *)addr, 4);
  return v;
}

static int32_t standin_slot(uint32_t handle)
{
  return handle >= 3 && handle < STANDIN_SLOTS && standin_file[handle].used ? (int32_t)handle : -1;
}

static uint32_t standin_length(int32_t s)
{
  uint32_t b[1] = {(uint32_t)standin_file[s].host};
  return sh_call(0x0C, b);
}

static void standin_show(const char *p, uint32_t n)
{
  char text[65];
  while (n) {
    uint32_t k = n < 64 ? n : 64;
    memcpy(text, p, k);
    text[k] = 0;
    sh_write0(text);
    p += k;
    n -= k;
  }
}

static int32_t standin_open(const char *name, const char *mode)
{
  /* fopen's mode: r, w or a, then + and b in either order */
  uint32_t m = mode[0] == 'w' ? 4 : mode[0] == 'a' ? 8 : mode[0] == 'r' ? 0 : 99;
  if (m == 99)
    return -1;
  if (strchr(mode, '+'))
    m += 2;
  m += 1; /* binary */
  for (uint32_t s = 3; s < STANDIN_SLOTS; ++s)
    if (!standin_file[s].used) {
      uint32_t b[3] = {(uint32_t)name, m, (uint32_t)strlen(name)};
      int32_t h = (int32_t)sh_call(0x01, b);
      if (h < 0)
        return -1;
      standin_file[s].used = 1;
      standin_file[s].host = h;
      standin_file[s].append = mode[0] == 'a';
      standin_file[s].pos = 0;
      return (int32_t)s;
    }
  return -1;
}

static int32_t standin_serve(uint32_t code, uint32_t p)
{
  if (code < sizeof standin_requests / sizeof standin_requests[0])
    ++standin_requests[code];
  switch (code) {
  case 0x54: { /* arguments: buffer, size */
    uint32_t empty = 0;
    memcpy((void *)word_at(p), &empty, 4);
    return 0;
  }
  case 0x06: /* fopen: name, mode */
    return standin_open((const char *)word_at(p), (const char *)word_at(p + 4));
  case 0x08: { /* fclose: handle */
    int32_t s = standin_slot(p);
    if (s < 0)
      return -1;
    uint32_t b[1] = {(uint32_t)standin_file[s].host};
    standin_file[s].used = 0;
    return (int32_t)sh_call(0x02, b);
  }
  case 0x11: /* fgetc: handle */
    if (p != 0 || !*standin_input)
      return -1;
    return (unsigned char)*standin_input++;
  case 0x21: /* fread: buffer, size, count, handle */
  case 0x22: { /* fwrite: the same */
    uint32_t buf = word_at(p), size = word_at(p + 4), count = word_at(p + 8), handle = word_at(p + 12);
    uint32_t n = size * count;
    if (code == 0x22 && (handle == 1 || handle == 2)) {
      standin_show((const char *)buf, n);
      return (int32_t)count;
    }
    int32_t s = standin_slot(handle);
    if (s < 0 || size == 0)
      return -1;
    if (code == 0x22 && standin_file[s].append)
      standin_file[s].pos = standin_length(s);
    uint32_t seek[2] = {(uint32_t)standin_file[s].host, standin_file[s].pos};
    sh_call(0x0A, seek);
    uint32_t b[3] = {(uint32_t)standin_file[s].host, buf, n};
    uint32_t left = sh_call(code == 0x21 ? 0x06 : 0x05, b);
    standin_file[s].pos += n - left;
    return (int32_t)((n - left) / size);
  }
  case 0x23: { /* fseek: handle, offset, origin */
    int32_t s = standin_slot(word_at(p));
    int32_t off = (int32_t)word_at(p + 4), origin = (int32_t)word_at(p + 8);
    if (s < 0)
      return -1;
    int32_t base = origin == 0 ? 0 : origin == 1 ? (int32_t)standin_file[s].pos : (int32_t)standin_length(s);
    if (base + off < 0)
      return -1;
    standin_file[s].pos = (uint32_t)(base + off);
    return 0;
  }
  case 0x24: { /* fgetpos: handle, pointer */
    int32_t s = standin_slot(word_at(p));
    if (s < 0)
      return -1;
    memcpy((void *)word_at(p + 4), &standin_file[s].pos, 4);
    return 0;
  }
  case 0x4E: { /* remove: name */
    const char *name = (const char *)word_at(p);
    uint32_t b[2] = {(uint32_t)name, (uint32_t)strlen(name)};
    return sh_call(0x0E, b) == 0 ? 0 : -1;
  }
  default:
    report("unserved request", code);
    sh_exit(0);
    return -1;
  }
}

void standin_fault(uint32_t *frame)
{
  uint32_t pc = frame[6];
  uint16_t insn;
  memcpy(&insn, (const void *)pc, 2);
  if (insn != 0xBE09) {
    report("unexpected fault at", pc);
    sh_exit(0);
  }
  dbgCommWord = (uint32_t)standin_serve(dbgCntrlWord, dbgCommWord);
  frame[6] = pc + 2;
}

uint32_t standin_stack[512] __attribute__((aligned(8)));

__attribute__((naked)) void hardfault_handler(void)
{
  __asm__ volatile("tst lr, #4\n"
                   "ite eq\n"
                   "mrseq r0, msp\n"
                   "mrsne r0, psp\n"
                   "mov r1, sp\n"
                   "ldr r2, =standin_stack + 2048\n"
                   "mov sp, r2\n"
                   "push {r1, lr}\n"
                   "bl standin_fault\n"
                   "pop {r1, lr}\n"
                   "mov sp, r1\n"
                   "bx lr\n"
                   ".ltorg\n");
}

static void standin_start(const char *input)
{
  standin_input = input;
}
#endif

#endif
