/* Compute-bound loops for the simulator benchmark: CRC-32, a prime sieve, an insertion sort and a
   matrix product, ITERATIONS times. */
typedef unsigned int u32;

#ifndef ITERATIONS
#define ITERATIONS 4
#endif

volatile u32 results[4];
static unsigned char buffer[256];
static unsigned char composite[1024];
static int values[48];
static int ma[8][8], mb[8][8], mc[8][8];

int main(void)
{
    u32 seed = 1, crc = 0, primes = 0, sorted = 0, trace = 0;
    for (int it = 0; it < ITERATIONS; ++it) {
        for (int i = 0; i < 256; ++i) {
            seed = seed * 1664525u + 1013904223u;
            buffer[i] = (unsigned char)(seed >> 24);
        }
        u32 c = 0xFFFFFFFFu;
        for (int i = 0; i < 256; ++i) {
            c ^= buffer[i];
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & -(c & 1));
        }
        crc += ~c;

        for (int i = 0; i < 1024; ++i)
            composite[i] = 0;
        for (int i = 2; i < 1024; ++i)
            if (!composite[i]) {
                ++primes;
                for (int j = i * i; j < 1024; j += i)
                    composite[j] = 1;
            }

        for (int i = 0; i < 48; ++i) {
            seed = seed * 1664525u + 1013904223u;
            values[i] = (int)seed;
        }
        for (int i = 1; i < 48; ++i) {
            int v = values[i], j = i - 1;
            while (j >= 0 && values[j] > v) {
                values[j + 1] = values[j];
                --j;
            }
            values[j + 1] = v;
        }
        sorted += (u32)values[0] ^ (u32)values[47];

        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                ma[i][j] = (int)(seed >> (i + j)) & 0xFF;
                mb[i][j] = (int)(seed >> (2 * i + j)) & 0x7F;
            }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                int s = 0;
                for (int k = 0; k < 8; ++k)
                    s += ma[i][k] * mb[k][j];
                mc[i][j] = s;
            }
        for (int i = 0; i < 8; ++i)
            trace += (u32)mc[i][i];
    }
    results[0] = crc;
    results[1] = primes;
    results[2] = sorted;
    results[3] = trace;
    return 0;
}
