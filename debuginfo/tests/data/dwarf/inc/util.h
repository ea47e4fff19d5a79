#ifndef UTIL_H
#define UTIL_H

static inline int square_inline(int v)
{
    return v * v;
}

int util_sum(int a, int b);

#endif
