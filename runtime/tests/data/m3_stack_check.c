/* Runs printf, scanf and (with debug I/O) fread of a host file with the bundled default stack
   and heap (1 KB each) under qemu-system-arm -M lm3s6965evb: the stack is painted at the start of
   main and its high-water mark is checked against the stack's limit afterwards, and a block
   taken from the heap before must keep its contents. TARGET_IO: the target-I/O library, whose
   console hooks are semihosting here; else the debug-I/O library served by the stand-in. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef TARGET_IO
#define STANDIN_NO_SERVER
#endif
#include "m3_standin.h"

extern uint32_t __stack_start__[], __stack_end__[];

#define PAINT 0xC5A3C5A3u

static const char keyboard[] = "42 word\n";

#ifdef TARGET_IO
static const char *typed = keyboard;

int __putchar(int c)
{
  char ch = (char)c;
  sh_call(0x03, &ch); /* write one character */
  return c;
}

int __getchar(void)
{
  return *typed ? (unsigned char)*typed++ : -1;
}
#endif

__attribute__((noinline)) static void paint(void)
{
  uint32_t *sp;
  __asm__ volatile("mov %0, sp" : "=r"(sp));
  for (uint32_t *p = __stack_start__; p < sp - 8; ++p)
    *p = PAINT;
}

__attribute__((noinline)) static uint32_t high_water(void)
{
  uint32_t *p = __stack_start__;
  while (p < __stack_end__ && *p == PAINT)
    ++p;
  return (uint32_t)((char *)__stack_end__ - (char *)p);
}

int main(void)
{
#ifndef TARGET_IO
  standin_start(keyboard);
#endif
  paint();
  int ok = 1;
  unsigned char *block = malloc(64);
  if (!block) {
    sh_write0("malloc failed\n");
    sh_exit(0);
  }
  memset(block, 0x5A, 64);

  printf("n=%ld [%5d] %s %lx\n", 123456L, 42, "ok", 0xbeefL);
  printf("second line %u\n", 7u);
  int n = 0;
  char word[16] = "";
  int got = scanf("%d %15s", &n, word);
  printf("scanf=%d n=%d word=%s\n", got, n, word);
#ifndef TARGET_IO
  FILE *f = fopen("input.txt", "r");
  if (!f) {
    sh_write0("fopen failed\n");
    ok = 0;
  } else {
    static char data[300];
    uint32_t before = standin_requests[0x21];
    size_t r = fread(data, 1, sizeof data, f);
    report("fread result", (uint32_t)r);
    report("fread requests", standin_requests[0x21] - before);
    int sum = 0;
    for (size_t i = 0; i < r; ++i)
      sum += data[i];
    report("sum", (uint32_t)sum);
    fclose(f);
  }
#endif
  fflush(stdout);

  for (int i = 0; i < 64; ++i)
    if (block[i] != 0x5A) {
      sh_write0("heap block overwritten\n");
      ok = 0;
      break;
    }
  uint32_t used = high_water();
  uint32_t size = (uint32_t)((char *)__stack_end__ - (char *)__stack_start__);
  report("stack used", used);
  report("stack size", size);
  if (used >= size) {
    sh_write0("stack passed its limit\n");
    ok = 0;
  }
  if (ok)
    sh_write0("stack and heap intact\n");
  sh_exit(ok);
  return 0;
}
