@ A program that stops at its first instruction, followed by the bulk bytes made at build time
@ (none when NO_BULK is defined).
    .section .vectors, "ax"
    .global _start
_start:
    bkpt #0
    b _start

#ifndef NO_BULK
    .section .bulk, "a"
    .incbin "bulk.bin"
#endif
