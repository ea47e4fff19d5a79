/* An ARM program for the ARM7TDMI board's RAM at 0x40000000 whose registers at the entry of
   checkpoint are fixed by its code: the start code clears every register first. */
volatile unsigned sink = 1;

__attribute__((noinline)) unsigned checkpoint(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a * b + c - d;
}

int main(void)
{
    unsigned x = 3;
    for (unsigned i = 0; i < 10; ++i)
        x = x * 7 + i;
    sink = checkpoint(x, x ^ 0x55u, x + 9u, 42u);
    for (;;)
        ;
}

__attribute__((naked, noreturn)) void _start(void)
{
    __asm volatile("ldr sp, =0x4000F000\n"
                   "mov r0, #0\n mov r1, #0\n mov r2, #0\n mov r3, #0\n mov r4, #0\n mov r5, #0\n"
                   "mov r6, #0\n mov r7, #0\n mov r8, #0\n mov r9, #0\n mov r10, #0\n mov r11, #0\n"
                   "mov r12, #0\n mov lr, #0\n"
                   "bl main\n"
                   "b .\n"
                   ".ltorg\n");
}
