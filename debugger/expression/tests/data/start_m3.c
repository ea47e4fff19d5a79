/* Reset vector and start-up of the Cortex-M3 test program: .data copied, .bss cleared, main called. */
#ifdef __cplusplus
extern "C" {
#endif
extern unsigned long _etext, _sdata, _edata, _sbss, _ebss, _stack_top;
int main(void);

void reset_handler(void)
{
    unsigned long *from = &_etext, *to = &_sdata;
    while (to < &_edata)
        *to++ = *from++;
    for (to = &_sbss; to < &_ebss;)
        *to++ = 0;
    main();
    for (;;)
        ;
}

__attribute__((section(".vectors"), used)) void *const vectors[] = {&_stack_top, (void *)reset_handler};
#ifdef __cplusplus
}
#endif
