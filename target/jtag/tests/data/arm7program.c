/* An ARM7TDMI program linked to run from RAM: a table, data and a loop over them that stays. */
static const unsigned table[64] = {
    0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
};
volatile unsigned counter = 7;
volatile unsigned sum = 1;

static unsigned step(unsigned i)
{
    return table[i & 63] ^ counter++;
}

void _start(void)
{
    for (unsigned i = 0;; ++i)
        sum += step(i);
}
