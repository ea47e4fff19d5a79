/* A Cortex-M3 program linked to run from RAM: a table and a loop over it. */
static const unsigned table[64] = {
    0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
};
unsigned counter = 7;

int main(void)
{
    unsigned sum = 0;
    for (;;)
        for (unsigned i = 0; i < 64; ++i)
            sum += table[i] ^ counter++;
    return (int)sum;
}

void _start(void)
{
    main();
}
