    .syntax unified
    .thumb
    .section .vectors, "a"
    .word __stack_top
    .word _start + 1
    .text
    .global _start
    .thumb_func
_start:
    @ A loader may start here rather than through the vector table.
    ldr r0, =__stack_top
    mov sp, r0
    ldr r0, =__bss_start
    ldr r1, =__bss_end
    movs r2, #0
1:  cmp r0, r1
    bhs 2f
    str r2, [r0], #4
    b 1b
2:  bl main
    @ Reached after the verdict line.
    .global done
    .thumb_func
done:
    b done
    .pool
