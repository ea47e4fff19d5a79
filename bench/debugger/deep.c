/* A recursion 50 calls deep with a local in every frame; the benchmark stops at its bottom. */
volatile int sink;

__attribute__((noinline)) int deep(int n)
{
    int local = n * 3;
    if (n == 0) {
        sink = local; /* BOTTOM */
        sink += 1;    /* NEXT */
        return sink;
    }
    return deep(n - 1) + local;
}

int main(void)
{
    int result = deep(49);
    sink = result;
    for (;;)
        ;
}
