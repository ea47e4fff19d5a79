/* The loader command set over the debug comms channel (CP14): commands arrive as words in the
   receive register and the answers go back through the transmit register while the core runs. */
#ifndef DCC_SERVER_H
#define DCC_SERVER_H

#include <stdint.h>

static inline __attribute__((always_inline)) uint32_t dcc_control(void)
{
    uint32_t value;
    __asm__ volatile("mrc p14, 0, %0, c0, c0, 0" : "=r"(value));
    return value;
}

static inline __attribute__((always_inline)) uint32_t dcc_get(void)
{
    while (!(dcc_control() & 1))
        ;
    uint32_t value;
    __asm__ volatile("mrc p14, 0, %0, c1, c0, 0" : "=r"(value));
    return value;
}

static inline void dcc_put(uint32_t value)
{
    while (dcc_control() & 2)
        ;
    __asm__ volatile("mcr p14, 0, %0, c1, c0, 0" : : "r"(value));
}

/* Serves commands until the terminate command, which it acknowledges before it returns. */
void dcc_serve(void);

#endif
