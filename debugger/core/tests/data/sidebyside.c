/* The program the debugger and gdb run side by side on the same code: calls to step through, a
   recursion, locals and a structure, a function with a very long line, and an interrupt (the
   interrupt controller's software request on the ARM7 board, the SysTick timer on the Cortex-M3).
   Lines the tests find are marked with a comment naming them. */

volatile int counter;
int global_value = 5;
volatile int interrupts;

struct pair
{
    int first;
    int second;
};

__attribute__((noinline)) int leaf(int x)
{
    int y = x * 3;      /* LEAF_FIRST */
    counter += y;       /* LEAF_ADD */
    return counter + x; /* LEAF_RETURN */
}

__attribute__((noinline)) int middle(int x)
{
    struct pair p = {x, x + 1}; /* MIDDLE_PAIR */
    int r = leaf(p.second);     /* MIDDLE_CALL */
    return r + p.first;         /* MIDDLE_RETURN */
}

__attribute__((noinline)) int recurse(int n)
{
    int twice = n * 2;             /* RECURSE_FIRST */
    if (n == 0)
        return middle(twice + 1);  /* RECURSE_BOTTOM */
    return recurse(n - 1) + twice; /* RECURSE_CALL */
}

__attribute__((noinline)) int long_line(int a, int b)
{
    int s = a - b; /* LONG_FIRST */
    s += a * 1 + b + a * 2 + b + a * 3 + b + a * 4 + b + a * 5 + b + a * 6 + b + a * 7 + b + a * 8 + b + a * 9 + b + a * 10 + b + a * 11 + b + a * 12 + b + a * 13 + b + a * 14 + b + a * 15 + b + a * 16 + b + a * 17 + b + a * 18 + b + a * 19 + b + a * 20 + b + a * 21 + b + a * 22 + b + a * 23 + b + a * 24 + b + a * 25 + b + a * 26 + b + a * 27 + b + a * 28 + b + a * 29 + b + a * 30 + b + a * 31 + b + a * 32 + b + a * 33 + b + a * 34 + b + a * 35 + b + a * 36 + b + a * 37 + b + a * 38 + b + a * 39 + b + a * 40 + b + a * 41 + b + a * 42 + b + a * 43 + b + a * 44 + b + a * 45 + b + a * 46 + b + a * 47 + b + a * 48 + b + a * 49 + b + a * 50 + b + a * 51 + b + a * 52 + b + a * 53 + b + a * 54 + b + a * 55 + b + a * 56 + b + a * 57 + b + a * 58 + b + a * 59 + b + a * 60 + b + a * 61 + b + a * 62 + b + a * 63 + b + a * 64 + b + a * 65 + b + a * 66 + b + a * 67 + b + a * 68 + b + a * 69 + b + a * 70 + b + a * 71 + b + a * 72 + b + a * 73 + b + a * 74 + b + a * 75 + b + a * 76 + b + a * 77 + b + a * 78 + b + a * 79 + b + a * 80 + b + a * 81 + b + a * 82 + b + a * 83 + b + a * 84 + b + a * 85 + b + a * 86 + b + a * 87 + b + a * 88 + b + a * 89 + b; /* LONG_LINE */
    return s + counter; /* LONG_RETURN */
}

#if defined(ARM_IRQ)
/* The interrupt controller of the board: a software request on line 0 raises IRQ. */
#define VIC_INTENABLE (*(volatile unsigned *)0x10140010u)
#define VIC_SOFTINT (*(volatile unsigned *)0x10140018u)
#define VIC_SOFTINTCLEAR (*(volatile unsigned *)0x1014001Cu)

void enable_irq(void);

/* Called by irq_handler in IRQ mode. */
void irq_work(void)
{
    VIC_SOFTINTCLEAR = 1u; /* IRQ_WORK */
    interrupts++;
}

__attribute__((noinline)) void take_interrupt(void)
{
    VIC_INTENABLE = 1u;
    VIC_SOFTINT = 1u;       /* IRQ_RAISE */
    enable_irq();           /* IRQ_ENABLE */
    counter += interrupts;  /* IRQ_AFTER */
}
#elif defined(SYSTICK)
#define SYST_CSR (*(volatile unsigned *)0xE000E010u)
#define SYST_RVR (*(volatile unsigned *)0xE000E014u)
#define SYST_CVR (*(volatile unsigned *)0xE000E018u)
#define ICSR (*(volatile unsigned *)0xE000ED04u)

__attribute__((noinline)) void tick_work(void)
{
    interrupts++; /* TICK_WORK */
}

void systick_handler(void)
{
    SYST_CSR = 0u; /* HANDLER_FIRST */
    /* A wrap before the timer stopped (a slow host under the emulator) is not taken again. */
    ICSR = 1u << 25;
    tick_work(); /* HANDLER_CALL */
}

/* The timer wraps while interrupts are masked; its exception is taken as soon as they are unmasked. */
__attribute__((noinline)) void take_interrupt(void)
{
    __asm__ volatile("cpsid i");
    SYST_RVR = 2000u;
    SYST_CVR = 0u;
    SYST_CSR = 7u;
    while (!(SYST_CSR & 0x10000u))
        ;
    __asm__ volatile("cpsie i" ::: "memory"); /* IRQ_ENABLE */
    counter += interrupts;                      /* IRQ_AFTER */
}
#endif

int main(void)
{
    int a = global_value; /* MAIN_FIRST */
    a = middle(a);        /* MAIN_MIDDLE */
    a += recurse(3);      /* MAIN_RECURSE */
    a += long_line(a, 2); /* MAIN_LONG */
#if defined(ARM_IRQ) || defined(SYSTICK)
    take_interrupt(); /* MAIN_INTERRUPT */
#endif
    counter = a; /* MAIN_DONE */
    for (;;) {   /* MAIN_LOOP */
    }
}
