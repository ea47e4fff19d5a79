/* Start-up of the Cortex-M3 test programs: the vector table, .data copied, .bss cleared. */
extern unsigned _estack, _sidata, _sdata, _edata, _sbss, _ebss;
int main(void);

void reset_handler(void)
{
    unsigned *src = &_sidata, *dst = &_sdata;
    while (dst < &_edata)
        *dst++ = *src++;
    for (dst = &_sbss; dst < &_ebss;)
        *dst++ = 0;
    main();
    /* Reset has no caller to return to, so a main that returns ends up here. */
    for (;;)
        ;
}

void default_handler(void)
{
    for (;;)
        ;
}

/* Returning at once lets the program go on after its svc instruction. */
void svc_handler(void)
{
}

/* Entry 0 is the initial stack pointer, entry 11 the SVC handler; used keeps the otherwise
   unreferenced table. */
__attribute__((section(".vectors"), used)) static void *const vectors[16] = {
    &_estack,        reset_handler,   default_handler, default_handler, default_handler, default_handler,
    default_handler, default_handler, default_handler, default_handler, default_handler, svc_handler,
    default_handler, default_handler, default_handler, default_handler,
};
