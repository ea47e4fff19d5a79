/* A short mix for the instruction-by-instruction comparison: shifts and rotates, flags and
   conditions, multiplies, byte and halfword transfers, multiple transfers, a division, a switch. */
typedef unsigned int u32;

volatile u32 results[8];

__attribute__((noinline)) static u32 mix(u32 a, u32 b)
{
    u32 r = (a << 3) ^ (b >> 5) ^ ((a >> 27) | (a << 5));
    if ((int)r < 0)
        r = -r;
    r += (a > b) ? a - b : b - a;
    return r * 2654435761u + (u32)((unsigned long long)a * b >> 32);
}

__attribute__((noinline)) static int pick(int v)
{
    switch (v & 7) {
    case 0: return v + 1;
    case 1: return v * 5;
    case 2: return v - 9;
    case 3: return v >> 2;
    case 4: return -v;
    case 5: return v ^ 0x3C;
    default: return v & 0x7F;
    }
}

int main(void)
{
    unsigned char bytes[12];
    short halves[6];
    u32 acc = 0x12345678u;
    for (int i = 0; i < 12; ++i)
        bytes[i] = (unsigned char)(acc >> (i & 3) * 8) + (unsigned char)i;
    for (int i = 0; i < 6; ++i)
        halves[i] = (short)(bytes[2 * i] << 8 | bytes[2 * i + 1]) - 3000;
    for (int i = 0; i < 6; ++i) {
        acc = mix(acc, (u32)halves[i]);
        acc += (u32)pick((int)acc) + (signed char)bytes[i];
    }
    results[0] = acc;
    results[1] = acc / 13u + (u32)((int)acc % -7);
    long long wide = (long long)(int)acc * -123457;
    results[2] = (u32)(wide >> 20);
    return 0;
}
