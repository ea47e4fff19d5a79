/* Results of compute-bound code for the comparison with the reference emulator: sorted arrays, a
   CRC-32, a prime sieve, a matrix product, 64-bit division, packed (unaligned) records, a switch
   table and newlib's sprintf into a buffer. Everything lands in `results` and `text`. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef unsigned int u32;
typedef unsigned long long u64;

volatile u32 results[24];
char text[160];

struct __attribute__((packed)) Record
{
    unsigned char tag;
    u32 value;
    unsigned short count;
};
struct Record records[5];

static u32 seed = 0x2545F491u;
static u32 next(void)
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

static u32 crc32(const unsigned char *p, int n)
{
    u32 c = 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & -(c & 1));
    }
    return ~c;
}

static int compareInts(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return (x > y) - (x < y);
}

__attribute__((noinline)) static u32 classify(u32 v)
{
    switch (v % 11) {
    case 0: return v * 3;
    case 1: return v ^ 0x55;
    case 2: return v >> 3;
    case 3: return v + 1000;
    case 4: return ~v;
    case 5: return v << 2;
    case 6: return v - 77;
    case 7: return v | 0x80000000u;
    case 8: return v & 0xFFFF;
    case 9: return (v << 16) | (v >> 16);
    default: return 0;
    }
}

int main(void)
{
    int a[40];
    for (int i = 0; i < 40; ++i)
        a[i] = (int)next();
    /* insertion sort, then qsort of a copy */
    int b[40];
    memcpy(b, a, sizeof a);
    for (int i = 1; i < 40; ++i) {
        int v = a[i], j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
    qsort(b, 40, sizeof b[0], compareInts);
    results[0] = memcmp(a, b, sizeof a) == 0;
    results[1] = crc32((const unsigned char *)a, sizeof a);

    static unsigned char composite[2000];
    u32 primes = 0, last = 0;
    for (u32 i = 2; i < 2000; ++i) {
        if (composite[i])
            continue;
        ++primes;
        last = i;
        for (u32 j = i * i; j < 2000; j += i)
            composite[j] = 1;
    }
    results[2] = primes;
    results[3] = last;

    int m[6][6], n[6][6], p[6][6];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            m[i][j] = (int)(next() % 201) - 100;
            n[i][j] = (int)(next() % 201) - 100;
        }
    u32 trace = 0, sum = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            int s = 0;
            for (int k = 0; k < 6; ++k)
                s += m[i][k] * n[k][j];
            p[i][j] = s;
            sum += (u32)s * (u32)(i + 2 * j + 1);
        }
    for (int i = 0; i < 6; ++i)
        trace += (u32)p[i][i];
    results[4] = trace;
    results[5] = sum;

    u64 big = ((u64)next() << 32) | next();
    u64 q = big / 1000003u, r = big % 1000003u;
    long long sq = (long long)big / -77;
    results[6] = (u32)q;
    results[7] = (u32)(q >> 32);
    results[8] = (u32)r;
    results[9] = (u32)sq;
    results[10] = (u32)((u64)sq >> 32);

    u32 packed = 0;
    for (int i = 0; i < 5; ++i) {
        records[i].tag = (unsigned char)i;
        records[i].value = next();
        records[i].count = (unsigned short)(i * 1111);
    }
    for (int i = 0; i < 5; ++i)
        packed = packed * 33 + records[i].value + records[i].count + records[i].tag;
    results[11] = packed;

    u32 mixed = 0;
    for (u32 i = 0; i < 200; ++i)
        mixed = mixed * 7 + classify(next() + i);
    results[12] = mixed;

    int length = sprintf(text, "primes %u last %u trace %d q %08x neg %d str %s/%5.2s|%-6c|", (unsigned)primes,
                         (unsigned)last, (int)trace, (unsigned)q, -12345, "abc", "defg", 'x');
    results[13] = (u32)length;
    results[14] = crc32((const unsigned char *)text, length);
    results[15] = 0x600DF00Du;
    return 0;
}
