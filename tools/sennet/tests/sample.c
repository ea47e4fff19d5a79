/* A sample of the constructs the colouring knows:
   a block comment over two lines. */
#include <stdio.h>
#define LIMIT 0x40u

// A line comment with "quotes" & <angle brackets>.
static const char *names[] = { "a<b>", "x & y", 'q' == 'q' ? "t" : "f" };

struct point { int x, y; };

int main(void)
{
    unsigned long total = 0;
    for (int i = 0; i < LIMIT; ++i) {
        if (i % 3 == 0 && i != 12)
            total += i * 2.5e1;
        else
            continue;
    }
    printf("%lu\n", total);   /* trailing comment */
    return 0;
}
