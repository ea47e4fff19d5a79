/* The first source file of a new project: greets and returns.

   In the Debug configurations printf's output goes to the debugger's console (debug I/O). In the
   Release configurations the I/O library sends each character to __putchar: write it to your
   board's console there. */
#include <stdio.h>

int __putchar(int c)
{
  return c;
}

int main(void)
{
  printf("Hello from a new project\n");
  return 0;
}
