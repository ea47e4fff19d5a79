/* Faults: does what its first argument names, after a line saying so, and exits with code 2 if it
   is still running afterwards. Without debug I/O (the release configuration) it prints through the
   board's UART and executes wfi.
     wfi     an instruction the simulator does not simulate (Cortex-M3)
     stack   an exception whose frame goes to flash, which the memory refuses (Cortex-M3)
     flash   a line of standard input read into flash
     eof     counts the lines of standard input up to its end, then reads one more character
     system  runs "touch made" on the host and prints the status */
#include <debugio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef WITHOUT_DEBUG_IO
int __putchar(int c)
{
  *(volatile unsigned *)0x4000C000u = (unsigned char)c;
  return c;
}
#endif

int main(int argc, char **argv)
{
#ifdef WITHOUT_DEBUG_IO
  const char *action = "wfi";
  (void)argc;
  (void)argv;
#else
  const char *action = argc > 1 ? argv[1] : "";
#endif
  printf("doing %s\n", action);
  fflush(stdout);
  if (strcmp(action, "wfi") == 0) {
#if defined(__ARM_ARCH_7M__)
    __asm volatile("wfi");
#endif
  } else if (strcmp(action, "stack") == 0) {
#if defined(__ARM_ARCH_7M__)
    __asm volatile("mov sp, %0\n\tsvc 0" : : "r"(0x100u));
#endif
  } else if (strcmp(action, "flash") == 0) {
    fgets((char *)0x1000, 16, stdin);
  } else if (strcmp(action, "eof") == 0) {
    char line[40];
    int n = 0;
    while (fgets(line, sizeof line, stdin)) {
      line[strcspn(line, "\n")] = '\0';
      printf("line %d: %s\n", ++n, line);
    }
    printf("%d lines, then end of file; getchar gives %d\n", n, getchar());
    return 4;
  } else if (strcmp(action, "system") == 0) {
    printf("system gives %d\n", debug_system("touch made"));
    return 5;
  }
  printf("still running\n");
  return 2;
}
