/* The debugger windows' test program: values of every kind the variable views show, a recursion
   for the call stack, and lines marked for the breakpoints. */
typedef unsigned char u8;
typedef unsigned int u32;
typedef long long i64;
typedef unsigned long long u64;

struct point {
    int x;
    int y;
};

struct flags {
    unsigned ready : 1;
    unsigned mode : 3;
    signed level : 4;
    unsigned count : 8;
};

union word {
    u32 u;
    u8 bytes[4];
    float f;
};

struct node {
    int value;
    struct node *next;
};

struct record {
    struct point where;
    struct flags state;
    union word raw;
    i64 big;
    u64 ubig;
    double ratio;
    float scale;
    char name[8];
    int table[5];
    struct node *list;
};

struct node chain[3] = {{1, &chain[1]}, {2, &chain[2]}, {3, 0}};
struct record global_record = {
    {10, -20}, {1, 5, -3, 200}, {0x11223344u}, -1234567890123ll, 18446744073709551615ull,
    2.5, 0.75f, "kestrel", {1, -2, 3, -4, 5}, &chain[0],
};
int global_counter = 42;
i64 global_big = 81985529216486895ll;
double global_ratio = -0.125;
int global_many[300];
volatile int sink;

void systick_handler(void)
{
}

/* The ARM926 start-up's IRQ handler calls it; nothing raises one. */
void irq_work(void)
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

__attribute__((noinline)) int depth(int n, struct point *p)
{
    int local = n * 10;
    struct point here = {n, -n};
    if (n > 0)
        return depth(n - 1, &here) + local;
    sink = here.x + p->y + local; /* DEEPEST */
    return local;
}

__attribute__((noinline)) int examine(struct record *r, int counter)
{
    struct record copy = *r;
    struct flags f = copy.state;
    union word w = copy.raw;
    i64 big = copy.big;
    u64 ubig = copy.ubig;
    double ratio = copy.ratio;
    float scale = copy.scale;
    int *cursor = &copy.table[2];
    char *text = copy.name;
    sink = counter + f.mode + (int)w.bytes[0] + (int)big + (int)ubig + (int)ratio + (int)scale + *cursor
        + text[0]; /* EXAMINE */
    r->where.x = copy.where.x + counter;
    return r->where.x;
}

__attribute__((noinline)) int parity(int n)
{
    return n & 1;
}

/* Branches of every kind for the trace: taken and not, a call and its return, a switch, a loop. */
__attribute__((noinline)) int branches(int n)
{
    int steps = 0;
    while (n != 1) {
        if (parity(n))
            n = 3 * n + 1;
        else
            n = n / 2;
        switch (n & 3) {
        case 0:
            steps += 2;
            break;
        case 1:
            steps--;
            break;
        default:
            steps++;
        }
        ++steps;
    }
    sink = steps; /* BRANCHES */
    return steps;
}

int main(void)
{
    for (int i = 0; i < 300; ++i)
        global_many[i] = i * i; /* LOOP_BODY */
    int counter = 7;
    sink = examine(&global_record, counter);
    sink = depth(3, &global_record.where);
    sink = branches(27);
    for (;;) { /* MAIN_LOOP */
        sink++;
    }
    return 0;
}
