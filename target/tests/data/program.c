/* Test program for the target framework: code, read-only data, initialised data copied from flash
   to RAM at start-up, and zero-initialised data that occupies no file bytes. */
typedef unsigned int u32;

extern u32 __data_load_start__, __data_start__, __data_end__, __bss_start__, __bss_end__;

static const char banner[] = "target framework test image";
const u32 table[16] = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987};
u32 counter = 0x12345678;
char buffer[64] = "initialised RAM contents";
u32 zeroed[32];
char scratch[256];

u32 sum(u32 n)
{
    u32 s = 0;
    for (u32 i = 0; i < n && i < 16; ++i)
        s += table[i];
    return s + (u32)banner[0];
}

void _start(void)
{
    u32 *src = &__data_load_start__, *dst = &__data_start__;
    while (dst < &__data_end__)
        *dst++ = *src++;
    for (dst = &__bss_start__; dst < &__bss_end__; ++dst)
        *dst = 0;
    counter += sum(10);
    zeroed[0] = counter;
    scratch[0] = buffer[0];
    for (;;)
        ;
}
