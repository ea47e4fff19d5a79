/* A loop for breakpoints with ignore counts, run beside gdb: two lines of the loop's body take
   breakpoints that count their passes independently. Lines the tests find are marked. */

volatile int total;
volatile int twice;

void systick_handler(void)
{
}

int main(void)
{
    int i;
    for (i = 0; i < 10; i++) {
        total += i;     /* LOOP_ADD */
        twice += 2 * i; /* LOOP_TWICE */
    }
    total = -total; /* MAIN_DONE */
    for (;;) {      /* MAIN_LOOP */
    }
}
