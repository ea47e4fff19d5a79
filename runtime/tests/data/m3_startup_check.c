/* Runs under qemu-system-arm -M lm3s6965evb with the bundled Cortex-M3 start-up code, memory map
   and flash placement. It reports through semihosting, which only this test uses: the start-up
   state (.data copied, .bss zeroed, constructors run, main reached), and the argument lists the
   debug-I/O library writes for a few requests, decoded by a stand-in for the debugger: with the
   memory-poll transport a SysTick handler polls the control word; with the breakpoint transport
   (USE_BKPT) the breakpoint escalates to a hard fault, whose handler serves the request and
   resumes after the breakpoint instruction as the debugger does. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "debugio.h"

static void sh_write0(const char *s)
{
  register uint32_t r0 __asm__("r0") = 4;
  register const char *r1 __asm__("r1") = s;
  __asm__ volatile("bkpt 0xab" : : "r"(r0), "r"(r1) : "memory");
}

static void sh_exit(int ok)
{
  static uint32_t block[2];
  block[0] = 0x20026; /* application exit */
  block[1] = ok ? 0 : 1;
  register uint32_t r0 __asm__("r0") = 0x20;
  register uint32_t *r1 __asm__("r1") = block;
  __asm__ volatile("bkpt 0xab" : : "r"(r0), "r"(r1) : "memory");
  for (;;)
    ;
}

static void hex(char *out, uint32_t v)
{
  for (int i = 7; i >= 0; --i) {
    out[i] = "0123456789abcdef"[v & 15];
    v >>= 4;
  }
  out[8] = 0;
}

static void report(const char *what, uint32_t v)
{
  char h[9];
  hex(h, v);
  sh_write0(what);
  sh_write0("=");
  sh_write0(h);
  sh_write0("\n");
}

int initialised = 0x1234abcd;
char initialised_text[] = "data copied";
int zeroed;
char zeroed_block[64];
static int constructed;

#define SYST_CSR (*(volatile uint32_t *)0xE000E010u)
#define SYST_RVR (*(volatile uint32_t *)0xE000E014u)

/* The stand-in debugger starts before main: the I/O library asks for the program arguments
   before main is called. */
__attribute__((constructor)) static void construct(void)
{
  constructed = 0x55;
#ifndef USE_BKPT
  SYST_RVR = 1000;
  SYST_CSR = 7; /* enable, interrupt, core clock */
#endif
}

extern volatile uint32_t dbgCommWord;

static uint32_t word_at(uint32_t addr)
{
  uint32_t v;
  memcpy(&v, (const void *)addr, 4);
  return v;
}

static void serve(uint32_t code)
{
  uint32_t p = dbgCommWord;
  report("code", code);
  if (code == 0x0A) { /* printf: format, then the packed arguments */
    uint32_t list = p;
    sh_write0("format=");
    sh_write0((const char *)word_at(list));
    sh_write0("\n");
    report("arg0", word_at(list + 4));          /* int */
    report("arg1.lo", word_at(list + 8));       /* long long, no padding before it */
    report("arg1.hi", word_at(list + 12));
    report("arg2.hi", word_at(list + 20));      /* double 1.5: 0x3ff80000 00000000 */
    sh_write0("arg3=");
    sh_write0((const char *)word_at(list + 24)); /* text */
    sh_write0("\n");
    dbgCommWord = 11;
  } else if (code == 0x06) { /* fopen: name, mode */
    sh_write0("name=");
    sh_write0((const char *)word_at(p));
    sh_write0(" mode=");
    sh_write0((const char *)word_at(p + 4));
    sh_write0("\n");
    dbgCommWord = 5;
  } else if (code == 0x54) { /* arguments: buffer, size */
    report("args size", word_at(p + 4));
    uint32_t buf = word_at(p);
    uint32_t empty = 0;
    memcpy((void *)buf, &empty, 4);
    dbgCommWord = 0;
  } else if (code == 0x17) { /* putchar: direct value */
    report("char", p);
    dbgCommWord = 0;
  } else if (code == 0x22) { /* fwrite: buffer, size, count, handle */
    report("size", word_at(p + 4));
    report("count", word_at(p + 8));
    report("handle", word_at(p + 12));
    char text[64];
    uint32_t n = word_at(p + 8);
    if (n >= sizeof text)
      n = sizeof text - 1;
    memcpy(text, (const void *)word_at(p), n);
    if (n && text[n - 1] == '\n')
      --n;
    text[n] = 0;
    sh_write0("text=");
    sh_write0(text);
    sh_write0("\n");
    dbgCommWord = word_at(p + 8);
  }
}

#ifdef USE_BKPT
extern volatile uint32_t dbgCntrlWord;

void hardfault_served(uint32_t *frame)
{
  uint32_t pc = frame[6];
  uint16_t insn;
  memcpy(&insn, (const void *)pc, 2);
  if (insn != 0xBE09) {
    report("unexpected fault at", pc);
    sh_exit(0);
  }
  serve(dbgCntrlWord);
  frame[6] = pc + 2;
}

__attribute__((naked)) void hardfault_handler(void)
{
  __asm__ volatile("tst lr, #4\n"
                   "ite eq\n"
                   "mrseq r0, msp\n"
                   "mrsne r0, psp\n"
                   "b hardfault_served\n");
}
#else
extern volatile uint32_t dbgCntrlWord_mempoll;

void systick_handler(void)
{
  uint32_t code = dbgCntrlWord_mempoll;
  if (!code)
    return;
  serve(code);
  dbgCntrlWord_mempoll = 0;
}
#endif

/* Requests are made as if a debugger were attached. */
int __dbgio_attached(void)
{
  return 1;
}

int main(int argc, char **argv)
{
  report("argc", (uint32_t)argc);
  report("argv0", (uint32_t)argv[0]);
  int ok = 1;
  if (initialised != 0x1234abcd || strcmp(initialised_text, "data copied") != 0) {
    sh_write0("data not initialised\n");
    ok = 0;
  }
  if (zeroed != 0) {
    sh_write0("bss not zeroed\n");
    ok = 0;
  }
  for (unsigned i = 0; i < sizeof zeroed_block; ++i)
    if (zeroed_block[i])
      ok = 0;
  if (constructed != 0x55) {
    sh_write0("constructor not run\n");
    ok = 0;
  }
  if (ok)
    sh_write0("main reached, data and bss correct\n");

  int r = debug_printf("v=%d %lld %f %s", 7, 0x1122334455667788LL, 1.5, "txt");
  report("printf result", (uint32_t)r);
  r = debug_fopen("out.txt", "w");
  report("fopen result", (uint32_t)r);
  debug_putchar('Q');
  r = (int)debug_fwrite("abc", 1, 3, DEBUG_STDOUT);
  report("fwrite result", (uint32_t)r);
  /* The C library's printf (the "long" variant) through the I/O implementation library. */
  printf("n=%ld [%5d] %s\n", 123456L, 42, "ok");
  sh_exit(ok);
  return 0;
}
