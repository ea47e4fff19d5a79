    .syntax unified
    .arm
    .section .vectors, "ax"
    .global _start
_start:
    ldr sp, =__stack_top
    mov r0, #0
    mov r1, #0
    mov r2, #0
    mov r3, #0
    mov r4, #0
    mov r5, #0
    mov r6, #0
    mov r7, #0
    mov r8, #0
    mov r9, #0
    mov r10, #0
    mov r11, #0
    mov r12, #0
    ldr r3, =main
    mov lr, pc
    bx r3
    @ The stop symbol; past it the emulator's semihosting exit (when enabled) ends the run.
    .global done
done:
    mov r0, #0x18
    ldr r1, =0x20026
    svc 0x123456
1:  b 1b
    .pool
