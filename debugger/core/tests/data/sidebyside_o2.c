/* The program the debugger and gdb run side by side when it is built optimised: every line the
   tests stop on keeps its code (a call to a function that is not inlined, or a volatile access),
   and the recursion stores to a volatile after its call, so that it stays a recursion.
   Lines the tests find are marked with a comment naming them. */

volatile int sink;

__attribute__((noinline)) int leaf(int x)
{
    sink = x;            /* LEAF_FIRST */
    return sink * 3 + x; /* LEAF_RETURN */
}

__attribute__((noinline)) int middle(int x)
{
    int r = leaf(x + 1); /* MIDDLE_CALL */
    sink = r;            /* MIDDLE_STORE */
    return r + x;
}

__attribute__((noinline)) int recurse(int n)
{
    if (n == 0) {
        int m = middle(n + 7); /* RECURSE_BOTTOM */
        sink = m;
        return m;
    }
    int r = recurse(n - 1); /* RECURSE_CALL */
    sink = r;               /* RECURSE_STORE */
    return r + n;
}

#if defined(ARM_IRQ)
/* Called by the start-up's IRQ handler; never raised here. */
void irq_work(void)
{
    sink = 0;
}
#elif defined(SYSTICK)
void systick_handler(void)
{
    sink = 0;
}
#endif

int main(void)
{
    int a = middle(sink); /* MAIN_MIDDLE */
    a += recurse(3);      /* MAIN_RECURSE */
    sink = a;             /* MAIN_DONE */
    /* On one line: the loop's rows share their address, and the map keeps the greatest line. */
    for (;;) { }          /* MAIN_LOOP */
}
