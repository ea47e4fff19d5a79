    .syntax unified
    .thumb
    .section .vectors, "a"
    .word 0x8000
    .word _start + 1
    .text
    .global _start
    .thumb_func
_start:
    bl main
    bkpt 0
