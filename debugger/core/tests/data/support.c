/* What the unoptimised debug I/O code calls of the C library. */
#include <stddef.h>

void *memcpy(void *to, const void *from, size_t n)
{
    unsigned char *d = to;
    const unsigned char *s = from;
    while (n--)
        *d++ = *s++;
    return to;
}
