/* The program the debug session test runs on the simulated Cortex-M3: a loop that calls a function.
   Lines the test finds are marked with a comment naming them. */
extern unsigned _estack;

volatile int total;

__attribute__((noinline)) int twice(int x)
{ /* TWICE_ENTRY */
    return 2 * x;
}

int main(void)
{
    int i;
    for (i = 0; i < 3; i++) {
        total += twice(i); /* LOOP_CALL */
        total += 1;        /* LOOP_NEXT */
    }
    for (;;) { /* MAIN_LOOP */
    }
}

void reset_handler(void)
{
    total = 0;
    main();
}

void fault_handler(void)
{
    for (;;)
        ;
}

__attribute__((section(".vectors"), used)) static void *const vectors[4] = {
    &_estack, reset_handler, fault_handler, fault_handler,
};
