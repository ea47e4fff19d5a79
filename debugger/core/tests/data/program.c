/* The program the debugger tests run on the simulator: debug I/O, calls to step over and into, a
   recursion for backtraces. Lines the tests find are marked with a comment naming them. */
#include "debugio.h"

volatile int counter;
int global_value = 5;

__attribute__((noinline)) int leaf(int x)
{
    counter += x; /* LEAF_BODY */
    return counter * 2;
}

__attribute__((noinline)) int middle(int x)
{
    int r = leaf(x + 1); /* MIDDLE_CALL */
    return r + 1;
}

__attribute__((noinline)) int recurse(int n)
{
    if (n == 0)
        return middle(n); /* RECURSE_BOTTOM */
    return recurse(n - 1) + 1;
}

int main(void)
{
    debug_printf("hello %d\n", 42); /* MAIN_HELLO */
    int a = global_value;            /* MAIN_FIRST */
    a = middle(a);                   /* MAIN_CALL */
    a += recurse(3);                 /* MAIN_RECURSE */
    __asm__ volatile("svc #1");      /* MAIN_SVC */
    debug_printf("done %d\n", a);    /* MAIN_DONE */
    debug_exit(0);
}
