/* Start-up of the Cortex-M3 programs run beside gdb: the vector table with the SysTick handler,
   .data copied, .bss cleared. */
extern unsigned _estack, _sidata, _sdata, _edata, _sbss, _ebss;
int main(void);
void systick_handler(void);

void reset_handler(void)
{
    unsigned *src = &_sidata, *dst = &_sdata;
    /* Exception frames aligned on a doubleword. */
    *(volatile unsigned *)0xE000ED14u |= 0x200u;
    while (dst < &_edata)
        *dst++ = *src++;
    for (dst = &_sbss; dst < &_ebss;)
        *dst++ = 0;
    main();
    for (;;)
        ;
}

void fault_handler(void)
{
    for (;;)
        ;
}

void svc_handler(void)
{
}

__attribute__((section(".vectors"), used)) static void *const vectors[16] = {
    &_estack,      reset_handler, fault_handler, fault_handler, fault_handler, fault_handler,
    fault_handler, 0,             0,             0,             0,             svc_handler,
    fault_handler, 0,             fault_handler, systick_handler,
};
