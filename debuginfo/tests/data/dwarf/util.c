#include "util.h"

int util_table[4] = {1, 2, 3, 4};

int util_sum(int a, int b)
{
    int s = a;
    for (int k = 0; k < b && k < 4; ++k)
        s += util_table[k];
    return s;
}
