/* Compute-bound checks for the simulator: sorting, CRC-32, a division-heavy checksum and a
   64-bit multiply; results go to the words of `results`. */
typedef unsigned int u32;
typedef unsigned long long u64;

volatile u32 results[8];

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

int main(void)
{
    int a[24];
    u32 seed = 12345;
    for (int i = 0; i < 24; ++i) {
        seed = seed * 1103515245u + 12345u;
        a[i] = (int)(seed >> 8) - 0x400000;
    }
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j + 1 < 24 - i; ++j)
            if (a[j] > a[j + 1]) {
                int t = a[j];
                a[j] = a[j + 1];
                a[j + 1] = t;
            }
    u32 sorted = 1;
    for (int i = 0; i + 1 < 24; ++i)
        sorted &= a[i] <= a[i + 1];
    results[0] = sorted;
    results[1] = crc32((const unsigned char *)a, sizeof a);
    u32 sum = 0;
    for (u32 i = 1; i < 60; ++i)
        sum += (seed / i) % (i + 3) + (u32)((int)(seed ^ i) / -(int)i);
    results[2] = sum;
    u64 p = 0;
    for (u32 i = 0; i < 50; ++i)
        p = p * 31 + (u64)(seed + i) * (seed ^ (i << 7));
    results[3] = (u32)p;
    results[4] = (u32)(p >> 32);
    short h[4] = {-3, 7, -32768, 100};
    signed char b[4] = {-1, 2, -128, 127};
    int hs = 0;
    for (int i = 0; i < 4; ++i)
        hs = hs * 7 + h[i] * b[i];
    results[5] = (u32)hs;
    results[6] = 0x600DF00D;
    return 0;
}
