#include "util.h"

int counter = 3;

struct point
{
    int x;
    int y;
};

struct point origin = {1, 2};
static int shadow = 7;

int scale(int v, int f)
{
    int r = v * f;
    {
        int shadow = r + 1;
        r = shadow * 2;
    }
    return r;
}

int main(void)
{
    int total = 0;
    for (int i = 0; i < counter; ++i) {
        int shadow = i + origin.x;
        total += scale(shadow, origin.y) + square_inline(i);
    }
    return total + shadow + util_sum(total, 4);
}
