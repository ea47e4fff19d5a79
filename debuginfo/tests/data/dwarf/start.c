/* Start-up of the test programs: no C library, no vector table. */
extern int main(void);

void _start(void)
{
    main();
    for (;;) {
    }
}
