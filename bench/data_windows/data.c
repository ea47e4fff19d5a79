/* The program the data windows benchmark steps through: 20 calls deep, then a loop of short lines
   that never ends, over globals that the watches, the globals and the memory window show. */
volatile int sink;
int g0, g1 = 1, g2 = 2, g3 = 3, g4 = 4;
long long g_big = 0x123456789abcdefll;
double g_ratio = 0.5;
struct record { int a; short b; char name[8]; int table[4]; } g_rec = {7, -2, "kestrel", {1, 2, 3, 4}};
unsigned char buffer[256];

void systick_handler(void)
{
}

/* Structure copies call it; there is no C library. */
void *memcpy(void *to, const void *from, unsigned n)
{
    char *d = to;
    const char *s = from;
    while (n--)
        *d++ = *s++;
    return to;
}

__attribute__((noinline)) int descend(int n, int acc)
{
    int local = n * 3;
    struct record copy = g_rec;
    if (n > 0)
        return descend(n - 1, acc + local + copy.a) + 1;
    for (int i = 0;; ++i) {
        acc += i; /* BOTTOM_LOOP */
        buffer[i & 255] = (unsigned char)acc;
        g0 = acc + copy.b;
        acc -= i;
    }
}

int main(void)
{
    return descend(19, 0);
}
