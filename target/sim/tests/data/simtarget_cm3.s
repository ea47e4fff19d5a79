@ SysTick fixture of the simulator target tests (Cortex-M3, linked at 0): counts ten SysTick
@ interrupts, sums the counter values it sees, stores the results in RAM and stops at a breakpoint.
    .syntax unified
    .cpu cortex-m3
    .thumb
    .text
    .global _start
vectors:
    .word 0x20010000
    .word reset + 1
    .rept 13
    .word fault + 1
    .endr
    .word systick + 1

    .equ RESULTS, 0x20000000        @ ticks, sum, done, pendsv
    .equ SYST_CSR, 0xE000E010

    .thumb_func
reset:
_start:
    ldr r0, =RESULTS
    movs r1, #0
    str r1, [r0]
    str r1, [r0, #4]
    str r1, [r0, #8]
    str r1, [r0, #12]
    ldr r2, =SYST_CSR
    ldr r3, =999
    str r3, [r2, #4]                @ LOAD
    str r1, [r2, #8]                @ VAL
    movs r3, #7                     @ ENABLE | TICKINT | CLKSOURCE
    str r3, [r2]
    movs r4, #0
wait:
    ldr r1, [r0]
    adds r4, r4, r1
    cmp r1, #10
    blt wait
    movs r3, #0
    str r3, [r2]                    @ SysTick off
    movs r3, #1
    str r3, [r0, #8]
    .global done
done:
    bkpt 0
    b done

    .thumb_func
systick:
    ldr r0, =RESULTS
    ldr r1, [r0]
    adds r1, r1, #1
    str r1, [r0]
    ldr r1, [r0, #4]
    adds r1, r1, #3
    str r1, [r0, #4]
    bx lr

    .thumb_func
fault:
    bkpt 1
    b fault
    .pool
