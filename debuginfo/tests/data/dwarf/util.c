#include "util.h"

int util_table[4] = {1, 2, 3, 4};

int util_sum(int a, int b)
{
    int s = a;
    for (int k = 0; k < b && k < 4; ++k)
        s += util_table[k];
    return s;
}

typedef char *label_t;
typedef int triple_t[3];
label_t util_label = "ready";
triple_t util_triple = {7, 8, 9};
