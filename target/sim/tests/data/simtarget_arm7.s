@ Run-control fixture of the simulator target tests (ARM state, linked at 0).
    .arm
    .text
    .global _start
_start:
    mov r0, #1              @ 0x00
    mov r1, #2              @ 0x04
    add r2, r0, r1          @ 0x08
    ldr r3, =0x40000000     @ 0x0C
    str r2, [r3]            @ 0x10
    .word 0xDFFFDFFF        @ 0x14: the simulator halts
@ Echo over the debug comms channel: each word from the host comes back plus one.
    .global dcc_echo
dcc_echo:                   @ 0x18
    mrc p14, 0, r4, c0, c0
    tst r4, #1
    beq dcc_echo
    mrc p14, 0, r5, c1, c0
    add r5, r5, #1
dcc_wait:
    mrc p14, 0, r4, c0, c0
    tst r4, #2
    bne dcc_wait
    mcr p14, 0, r5, c1, c0
    b dcc_echo
@ Functions for executeFunction: one returns r0 + r1, one never returns.
    .global add_function
add_function:
    add r0, r0, r1
    bx lr
    .global spin_function
spin_function:
    b spin_function
    .pool
