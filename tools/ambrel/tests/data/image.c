/* A small program with code and constant data in one flash region. */
const unsigned table[8] = {1, 2, 3, 5, 8, 13, 21, 34};

int sum(int n)
{
    int total = 0;
    for (int i = 0; i < n && i < 8; ++i)
        total += table[i];
    return total;
}

void _start(void)
{
    volatile int result = sum(8);
    (void)result;
    for (;;)
        ;
}
