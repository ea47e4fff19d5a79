/* A program of the shape the sample solution builds: printf through the C library. */
#include <stdio.h>

int counter = 3;

int main(void)
{
  printf("hello %d %ld %s\n", counter, 42L, "world");
  return 0;
}
