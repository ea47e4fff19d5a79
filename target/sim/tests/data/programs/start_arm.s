    .syntax unified
    .arm
    .section .vectors, "ax"
    .global _start
_start:
    ldr sp, =0x8000
    ldr r0, =main
    mov lr, pc
    bx r0
    .word 0xdfffdfff
    .pool
