    .syntax unified
    .thumb
    .section .vectors, "a"
    .word __stack_top
    .word _start + 1
    .text
    .global _start
    .thumb_func
_start:
    bl main
    @ The stop symbol; past it the emulator's semihosting exit (when enabled) ends the run.
    .global done
    .thumb_func
done:
    movs r0, #0x18
    ldr r1, =0x20026
    bkpt 0xab
1:  b 1b
    .pool
