/* A program whose code spans several dump rows, for the verify comparison tests. */
volatile unsigned counter;
static const unsigned table[24] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181,
                                   6765, 10946, 17711, 28657, 46368, 75025};

unsigned step(unsigned n)
{
    return table[n % 24] ^ (n << 3);
}

int main(void)
{
    for (unsigned i = 0;; ++i)
        counter += step(i);
}
