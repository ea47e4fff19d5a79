/* A user program for the loader tests: code and a table in flash, initialised data loaded in flash
   and run in RAM. The OLD build is larger and has other contents. */
#ifdef OLD
#define TABLE_SIZE 9000
#define SEED 0x5Bu
#else
#define TABLE_SIZE 5300
#define SEED 0x11u
#endif

#define E1(i) (unsigned char)(((i) * 37u + SEED) & 0xFF)
#define E4(i) E1(i), E1(i + 1), E1(i + 2), E1(i + 3)
#define E16(i) E4(i), E4(i + 4), E4(i + 8), E4(i + 12)
#define E64(i) E16(i), E16(i + 16), E16(i + 32), E16(i + 48)
#define E256(i) E64(i), E64(i + 64), E64(i + 128), E64(i + 192)
#define E1024(i) E256(i), E256(i + 256), E256(i + 512), E256(i + 768)

const unsigned char table[TABLE_SIZE] = {E1024(0), E1024(1024), E1024(2048), E1024(3072), E1024(4096),
#ifdef OLD
                                         E1024(5120), E1024(6144), E1024(7168),
#endif
                                         E64(9000), E64(9064)};
int counter = 0x12345678;

int main(void)
{
    unsigned sum = 0;
    for (int i = 0; i < TABLE_SIZE; ++i)
        sum += table[i];
    counter += (int)sum;
    for (;;)
        ;
}

void _start(void)
{
    main();
}
