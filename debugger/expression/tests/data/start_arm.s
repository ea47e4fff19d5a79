@ Entry of the ARM926 test program: a stack in RAM, then main.
    .global _start
    .text
_start:
    ldr sp, =0x80000
    bl main
1:  b 1b
