/* A program for the Cortex-M3's RAM (Thumb-2) or the ARM7TDMI's at 0x40000000 (ARM) whose registers
   at the entry of checkpoint are fixed by its code: the start code clears every register first. */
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
#if defined(__thumb2__)
    __asm volatile("ldr r0, =0x20008000\n"
                   "mov sp, r0\n"
                   "movs r0, #0\n movs r1, #0\n movs r2, #0\n movs r3, #0\n movs r4, #0\n movs r5, #0\n"
                   "movs r6, #0\n movs r7, #0\n mov r8, r0\n mov r9, r0\n mov r10, r0\n mov r11, r0\n"
                   "mov r12, r0\n mov lr, r0\n"
#else
    __asm volatile("ldr sp, =0x4000F000\n"
                   "mov r0, #0\n mov r1, #0\n mov r2, #0\n mov r3, #0\n mov r4, #0\n mov r5, #0\n"
                   "mov r6, #0\n mov r7, #0\n mov r8, #0\n mov r9, #0\n mov r10, #0\n mov r11, #0\n"
                   "mov r12, #0\n mov lr, #0\n"
#endif
                   "bl main\n"
                   "b .\n"
                   ".ltorg\n");
}
