#define STACK_SIZE 0x400
#ifndef NO_VECTORS
    .section .vectors, "a"
    .word stack_top
    .word reset + 1
#endif
    .bss
    .balign 8
stack: .space STACK_SIZE
stack_top:
    .text
    .thumb
    .syntax unified
    .thumb_func
reset:
    ldr r0, =stack_top // through the literal pool
    mov sp, r0
    movs r1, #STACK_SIZE >> 8
    b reset
    .ltorg
