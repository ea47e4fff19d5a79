/* Runs under qemu-system-arm -M versatilepb (an ARM926EJ-S) with the bundled ARM7/ARM9 start-up
   code and flash placement. It reports through semihosting, which only this test uses: the
   start-up state (each mode's stack pointer at its stack's end, .data copied from its load image,
   .bss zeroed, constructors run, main reached) and the requests of the breakpoint transport in
   ARM state, served by the prefetch-abort handler that stands in for the debugger. */
#include <stdint.h>
#include <string.h>

#include "debugio.h"

static void sh_call(uint32_t op, const void *arg)
{
  register uint32_t r0 __asm__("r0") = op;
  register const void *r1 __asm__("r1") = arg;
  __asm__ volatile("svc 0x123456" : "+r"(r0) : "r"(r1) : "memory");
}

static void sh_write0(const char *s)
{
  sh_call(4, s);
}

static void sh_exit(int ok)
{
  sh_call(0x18, (const void *)(ok ? 0x20026u : 0x20024u));
  for (;;)
    ;
}

static void report(const char *what, uint32_t v)
{
  char h[9];
  for (int i = 7; i >= 0; --i, v >>= 4)
    h[i] = "0123456789abcdef"[v & 15];
  h[8] = 0;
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

__attribute__((constructor)) static void construct(void)
{
  constructed = 0x55;
}

extern char __stack_end__[], __stack_irq_end__[], __stack_fiq_end__[], __stack_svc_end__[],
    __stack_abt_end__[], __stack_und_end__[];

static uint32_t mode_sp(uint32_t mode)
{
  uint32_t sp, old;
  __asm__ volatile("mrs %1, cpsr\n"
                   "msr cpsr_c, %2\n"
                   "mov %0, sp\n"
                   "msr cpsr_c, %1\n"
                   : "=&r"(sp), "=&r"(old)
                   : "r"(mode | 0xC0));
  return sp;
}

/* The debugger's side of the breakpoint transport. */
extern volatile uint32_t dbgCntrlWord, dbgCommWord;

void pabort_served(uint32_t bkpt_address)
{
  uint32_t insn;
  memcpy(&insn, (const void *)bkpt_address, 4);
  if (insn != 0xE1200079u) {
    report("unexpected abort at", bkpt_address);
    sh_exit(0);
  }
  uint32_t code = dbgCntrlWord, p = dbgCommWord;
  report("code", code);
  if (code == 0x18) { /* puts: direct text address */
    sh_write0("text=");
    sh_write0((const char *)p);
    sh_write0("\n");
    dbgCommWord = 0;
  } else if (code == 0x0A) {
    uint32_t fmt, a0, lo, hi;
    memcpy(&fmt, (const void *)p, 4);
    memcpy(&a0, (const void *)(p + 4), 4);
    memcpy(&lo, (const void *)(p + 8), 4);
    memcpy(&hi, (const void *)(p + 12), 4);
    sh_write0("format=");
    sh_write0((const char *)fmt);
    sh_write0("\n");
    report("arg0", a0);
    report("arg1.lo", lo);
    report("arg1.hi", hi);
    dbgCommWord = 9;
  } else {
    dbgCommWord = 0;
  }
}

/* The breakpoint raises a prefetch abort; the handler returns behind it, as the debugger resumes. */
__attribute__((naked)) void pabort_handler(void)
{
  __asm__ volatile("stmfd sp!, {r0-r3, r12, lr}\n"
                   "sub r0, lr, #4\n"
                   "bl pabort_served\n"
                   "ldmfd sp!, {r0-r3, r12, lr}\n"
                   "movs pc, lr\n");
}

int main(void)
{
  int ok = 1;
  static const struct { uint32_t mode; const char *name; char *end; } modes[] = {
    {0x1F, "sys", __stack_end__}, {0x12, "irq", __stack_irq_end__}, {0x11, "fiq", __stack_fiq_end__},
    {0x13, "svc", __stack_svc_end__}, {0x17, "abt", __stack_abt_end__}, {0x1B, "und", __stack_und_end__}};
  for (unsigned i = 1; i < sizeof modes / sizeof modes[0]; ++i) {
    if (mode_sp(modes[i].mode) != (uint32_t)(uintptr_t)modes[i].end) {
      sh_write0("wrong stack for mode ");
      sh_write0(modes[i].name);
      sh_write0("\n");
      ok = 0;
    }
  }
  if (initialised != 0x1234abcd || strcmp(initialised_text, "data copied") != 0) {
    sh_write0("data not initialised\n");
    ok = 0;
  }
  if (zeroed != 0)
    ok = 0;
  for (unsigned i = 0; i < sizeof zeroed_block; ++i)
    if (zeroed_block[i])
      ok = 0;
  if (constructed != 0x55) {
    sh_write0("constructor not run\n");
    ok = 0;
  }
  if (ok)
    sh_write0("main reached, stacks, data and bss correct\n");
  int r = debug_puts("from arm");
  report("puts result", (uint32_t)r);
  r = debug_printf("%d %llx", 5, 0xAABBCCDD00112233ULL);
  report("printf result", (uint32_t)r);
  sh_exit(ok);
  return 0;
}
