/* A compute-bound workload of four kinds: a linked list searched, reversed and merge-sorted, integer
   matrix products, a state machine scanning number-like text, and a bitwise CRC-16 over all the
   results. Every pass starts from the same data; each pass's CRC must equal the first, and the first
   must equal the known value. The last line printed is the verdict. */

#ifndef ITERATIONS
#define ITERATIONS 1000
#endif
#ifndef UART_DATA
#error "UART_DATA: the console UART's data register"
#endif
/* The CRC of one pass (the same for every instruction set). */
#define EXPECTED_CRC 0xc0dfu

typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;

static void put(char c)
{
    *(volatile u32 *)(UART_DATA) = (u32)(u8)c;
}

static void puts_(const char *s)
{
    while (*s)
        put(*s++);
}

static void puthex(u32 v, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        put("0123456789abcdef"[(v >> (4 * i)) & 15]);
}

static void putdec(u32 v)
{
    char text[12];
    int n = 0;
    do {
        text[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        put(text[--n]);
}

static u16 crc16(u32 value, u16 crc, int bits)
{
    for (int i = 0; i < bits; ++i) {
        const u32 bit = ((value >> i) ^ crc) & 1;
        crc >>= 1;
        if (bit)
            crc ^= 0xA001u;
    }
    return crc;
}

static u16 crcWord(u32 value, u16 crc)
{
    return crc16(value, crc, 32);
}

/* Linked list ---------------------------------------------------------------------------------- */

#define NODES 40

struct node
{
    struct node *next;
    short value;
    short index;
};

static struct node nodes[NODES];

static struct node *buildList(u32 seed)
{
    struct node *head = 0;
    for (int i = NODES - 1; i >= 0; --i) {
        seed = seed * 1103515245u + 12345u;
        nodes[i].value = (short)((seed >> 16) & 0x7FFF);
        nodes[i].index = (short)i;
        nodes[i].next = head;
        head = &nodes[i];
    }
    return head;
}

static struct node *findValue(struct node *list, short value)
{
    while (list && list->value != value)
        list = list->next;
    return list;
}

static struct node *findIndex(struct node *list, short index)
{
    while (list && list->index != index)
        list = list->next;
    return list;
}

static struct node *reverse(struct node *list)
{
    struct node *done = 0;
    while (list) {
        struct node *next = list->next;
        list->next = done;
        done = list;
        list = next;
    }
    return done;
}

static int compareValue(const struct node *a, const struct node *b)
{
    return a->value - b->value;
}

static int compareIndex(const struct node *a, const struct node *b)
{
    return a->index - b->index;
}

/* Bottom-up merge sort of a singly linked list. */
static struct node *sortList(struct node *list, int (*compare)(const struct node *, const struct node *))
{
    for (int width = 1;; width *= 2) {
        struct node *p = list, *tail = 0;
        int merges = 0;
        list = 0;
        while (p) {
            ++merges;
            struct node *q = p;
            int psize = 0;
            for (int i = 0; i < width && q; ++i) {
                ++psize;
                q = q->next;
            }
            int qsize = width;
            while (psize > 0 || (qsize > 0 && q)) {
                struct node *e;
                if (psize == 0) {
                    e = q;
                    q = q->next;
                    --qsize;
                } else if (qsize == 0 || !q || compare(p, q) <= 0) {
                    e = p;
                    p = p->next;
                    --psize;
                } else {
                    e = q;
                    q = q->next;
                    --qsize;
                }
                if (tail)
                    tail->next = e;
                else
                    list = e;
                tail = e;
            }
            p = q;
        }
        tail->next = 0;
        if (merges <= 1)
            return list;
    }
}

static u16 listWork(u32 seed, u16 crc)
{
    struct node *list = buildList(seed);
    for (int i = 0; i < 8; ++i) {
        const struct node *found = findIndex(list, (short)(i * 5));
        crc = crc16(found ? (u32)found->value : 0xFFFFu, crc, 16);
        found = findValue(list, (short)(i * 977));
        crc = crc16(found ? (u32)found->index : 0xFFFFu, crc, 16);
    }
    list = reverse(list);
    list = sortList(list, compareValue);
    for (const struct node *n = list; n; n = n->next)
        crc = crc16((u32)n->index, crc, 8);
    list = sortList(list, compareIndex);
    crc = crc16((u32)list->value, crc, 16);
    return crc;
}

/* Matrices ------------------------------------------------------------------------------------- */

#define DIM 10

static short ma[DIM][DIM], mb[DIM][DIM];
static int mc[DIM][DIM];

static void fillMatrices(u32 seed)
{
    for (int i = 0; i < DIM; ++i)
        for (int j = 0; j < DIM; ++j) {
            seed = seed * 1664525u + 1013904223u;
            ma[i][j] = (short)((seed >> 20) - 2048);
            mb[i][j] = (short)((seed >> 8) & 0xFF);
        }
}

static void multiply(void)
{
    for (int i = 0; i < DIM; ++i)
        for (int j = 0; j < DIM; ++j) {
            int s = 0;
            for (int k = 0; k < DIM; ++k)
                s += ma[i][k] * mb[k][j];
            mc[i][j] = s;
        }
}

static u16 matrixWork(u32 seed, u16 crc)
{
    fillMatrices(seed);
    multiply();
    for (int i = 0; i < DIM; ++i)
        crc = crcWord((u32)mc[i][(i * 3) % DIM], crc);
    /* Add a constant, multiply again, and take bit fields of the products. */
    for (int i = 0; i < DIM; ++i)
        for (int j = 0; j < DIM; ++j)
            ma[i][j] = (short)(ma[i][j] + 7);
    multiply();
    int fields = 0;
    for (int i = 0; i < DIM; ++i)
        for (int j = 0; j < DIM; ++j)
            fields += (mc[i][j] >> 2) & 0xF;
    crc = crcWord((u32)fields, crc);
    /* The product with a constant matrix of the bit fields. */
    for (int i = 0; i < DIM; ++i)
        for (int j = 0; j < DIM; ++j)
            mb[i][j] = (short)(((mc[i][j] >> 5) & 0x7F) - 64);
    multiply();
    int trace = 0;
    for (int i = 0; i < DIM; ++i)
        trace += mc[i][i];
    return crcWord((u32)trace, crc);
}

/* State machine -------------------------------------------------------------------------------- */

enum state { START, INTEGER, SIGNED, POINT, FRACTION, EXPONENT, EXPONENT_SIGN, SCIENTIFIC, INVALID, STATES };

static const char text[] =
    "5012,1.23e4,-87,+3.5,0x1f,12e,7.,--4,350,1e-9,.5,42,-0.001e+3,abc,9999,+,2.7182818,6e23,-1,17,"
    "3.14159,8e8e8,100,-22.5,1e+,0,00,0.0,-.,77777,4.4e-4,+9,x,123456789,5e5,-3e-3,11.11,9.,1,2,3";

static int isDigit(char c)
{
    return c >= '0' && c <= '9';
}

static enum state next(enum state s, char c)
{
    switch (s) {
    case START:
        if (isDigit(c))
            return INTEGER;
        if (c == '+' || c == '-')
            return SIGNED;
        if (c == '.')
            return POINT;
        return INVALID;
    case SIGNED:
        if (isDigit(c))
            return INTEGER;
        if (c == '.')
            return POINT;
        return INVALID;
    case INTEGER:
        if (isDigit(c))
            return INTEGER;
        if (c == '.')
            return FRACTION;
        if (c == 'e' || c == 'E')
            return EXPONENT;
        return INVALID;
    case POINT:
        return isDigit(c) ? FRACTION : INVALID;
    case FRACTION:
        if (isDigit(c))
            return FRACTION;
        if (c == 'e' || c == 'E')
            return EXPONENT;
        return INVALID;
    case EXPONENT:
        if (c == '+' || c == '-')
            return EXPONENT_SIGN;
        return isDigit(c) ? SCIENTIFIC : INVALID;
    case EXPONENT_SIGN:
    case SCIENTIFIC:
        return isDigit(c) ? SCIENTIFIC : INVALID;
    default:
        return INVALID;
    }
}

static u16 stateWork(u16 crc)
{
    u32 finals[STATES], transitions[STATES];
    for (int i = 0; i < STATES; ++i)
        finals[i] = transitions[i] = 0;
    enum state s = START;
    for (const char *p = text;; ++p) {
        if (*p == ',' || *p == 0) {
            ++finals[s];
            s = START;
            if (*p == 0)
                break;
            continue;
        }
        const enum state t = next(s, *p);
        if (t != s)
            ++transitions[t];
        s = t;
    }
    for (int i = 0; i < STATES; ++i) {
        crc = crc16(finals[i], crc, 8);
        crc = crc16(transitions[i], crc, 8);
    }
    return crc;
}

/* --------------------------------------------------------------------------------------------- */

/* Read at run time, so that the compiler cannot fold the passes. */
volatile u32 seedSource = 0x2545F491u;
volatile u32 passes = ITERATIONS;

/* Never called: a breakpoint placed here is never hit. */
void unreached(void)
{
    puts_("unreached\n");
}

int main(void)
{
    const u32 count = passes;
    u16 first = 0;
    u32 mismatches = 0;
    for (u32 pass = 0; pass < count; ++pass) {
        const u32 seed = seedSource;
        u16 crc = 0xFFFFu;
        crc = listWork(seed, crc);
        crc = matrixWork(seed, crc);
        crc = stateWork(crc);
        if (pass == 0)
            first = crc;
        else if (crc != first)
            ++mismatches;
    }
    puts_("verdict: ");
    puts_(count > 0 && first == EXPECTED_CRC && mismatches == 0 ? "pass" : "FAIL");
    puts_(" crc 0x");
    puthex(first, 4);
    puts_(" passes ");
    putdec(count);
    put('\n');
    return 0;
}
