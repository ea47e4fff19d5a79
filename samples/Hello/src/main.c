/* Hello: greets, checks its greeting with an assembly routine and reports through a C++ object.

   printf's output goes where the configuration's I/O library sends it: to the debugger's console
   in the Debug configurations (debug I/O), and through __putchar below to the board's console UART
   in the Release configurations (target I/O). The UART's registers come from board.h, which the
   build generates from the board's memory map. */
#include <stdio.h>

#include "board.h"
#include "report.h"

#if defined(__ARM_ARCH_7M__)
#define BOARD "Cortex-M3"
#else
#define BOARD "ARM7TDMI"
#endif

/* checksum.s */
unsigned checksum(const void *data, unsigned length);

static const char greeting[] = "Hello from the " BOARD " board";

int __putchar(int c)
{
  while (!(CONSOLE_STATUS & CONSOLE_STATUS_TX_EMPTY))
    ;
  CONSOLE_DATA = (unsigned char)c;
  return c;
}

static void console_init(void)
{
#ifdef CONSOLE_CONTROL
  CONSOLE_CONTROL |= CONSOLE_CONTROL_ENABLE | CONSOLE_CONTROL_TX_ENABLE;
#endif
}

int main(void)
{
  console_init();
  printf("%s\n", greeting);
  report("checksum", checksum(greeting, sizeof greeting - 1));
  report("length", sizeof greeting - 1);
  report_done();
  return 0;
}
