/* Code for the decoder's comparison with the tool chain's disassembler: loops, switches, calls through
   pointers, 64-bit and floating-point arithmetic, bit fields and variable arguments. */
#include <stdarg.h>
#include <stdint.h>

struct flags { unsigned a : 3, b : 5, c : 12; int d : 7; };

typedef int (*op_fn)(int, int);

static int add(int x, int y) { return x + y; }
static int sub(int x, int y) { return x - y; }
static int mul(int x, int y) { return x * y; }
static op_fn ops[] = { add, sub, mul };

volatile int sink;
volatile float fsink;
volatile double dsink;

int dispatch(int op, int x, int y)
{
    switch (op) {
    case 0: return x + 1;
    case 1: return y - 2;
    case 2: return x * y;
    case 3: return x ^ y;
    case 4: return x << (y & 7);
    case 5: return x > y ? x : y;
    case 6: return ops[(unsigned)x % 3](x, y);
    case 7: return (int)((unsigned)x >> 3);
    default: return -1;
    }
}

int64_t mix64(int64_t a, int64_t b, uint32_t s)
{
    int64_t r = a * b + (a >> (s & 31));
    if (r < 0)
        r = -r;
    return r / (b | 1) + (int64_t)((uint64_t)a % 7u);
}

unsigned pack(struct flags *f, unsigned v)
{
    f->a = v;
    f->b = v >> 3;
    f->c += v;
    f->d = (int)v - 40;
    return f->a + f->b + f->c + (unsigned)f->d;
}

float poly(float x, const float *c, int n)
{
    float r = 0.0f;
    for (int i = n - 1; i >= 0; --i)
        r = r * x + c[i];
    return r;
}

double average(int count, ...)
{
    va_list ap;
    double sum = 0.0;
    va_start(ap, count);
    for (int i = 0; i < count; ++i)
        sum += va_arg(ap, double);
    va_end(ap);
    return count ? sum / count : 0.0;
}

int find(const char *s, char c)
{
    int i = 0;
    while (s[i] && s[i] != c)
        ++i;
    return s[i] ? i : -1;
}

void copy_words(uint32_t *dst, const uint32_t *src, unsigned n)
{
    while (n >= 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = src[3];
        dst += 4;
        src += 4;
        n -= 4;
    }
    while (n--)
        *dst++ = *src++;
}

int clamp_sum(const short *v, int n, int lo, int hi)
{
    int s = 0;
    for (int i = 0; i < n; ++i) {
        int x = v[i];
        s += x < lo ? lo : x > hi ? hi : x;
    }
    return s;
}

int main(void)
{
    static const float coeff[] = { 1.0f, 0.5f, 0.25f, 0.125f };
    struct flags f = { 0 };
    uint32_t a[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, b[9];
    short v[5] = { -9, 3, 200, 7, -300 };
    copy_words(b, a, 9);
    sink = dispatch(sink, 3, 4) + (int)mix64(sink, 12345, 3) + (int)pack(&f, (unsigned)sink);
    sink += find("decoder", 'o') + clamp_sum(v, 5, -100, 100) + (int)b[8];
    fsink = poly(fsink, coeff, 4);
    dsink = average(3, 1.0, 2.0, dsink);
    return 0;
}
