/* A program run to a breakpoint on the modelled cores and on the reference emulator: the
   registers and the results there are compared. */
#define COUNT 8

unsigned results[COUNT];

static const unsigned table[COUNT] = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0x4B5A6978u,
                                      0x87654321u, 0xFEDCBA98u, 0x13579BDFu, 0x2468ACE0u};

__attribute__((noinline)) unsigned mix(unsigned a, unsigned b)
{
    const unsigned r = a ^ (b << 3) ^ (b >> 7);
    return r * 2654435761u + (a >> 5);
}

unsigned compare_main(void);

unsigned compare_main(void)
{
    unsigned acc = 0x811C9DC5u;
    for (int i = 0; i < COUNT; ++i) {
        acc = mix(acc, table[i]);
        results[i] = acc;
    }
    return acc;
}
