@ Unaligned accesses of a big-endian Cortex-M3 (linked at 0, word-invariant code as the ARM build
@ system links it): two words stored aligned, then an unaligned word and halfword loaded from them and
@ an unaligned word and halfword stored; the results stay in RAM and the program stops at a breakpoint.
    .syntax unified
    .cpu cortex-m3
    .thumb
    .text
    .global _start
vectors:
    .word 0x20010000
    .word reset + 1

    .equ RESULTS, 0x20000000

    .thumb_func
reset:
_start:
    ldr r0, =RESULTS
    ldr r1, =0x11223344
    str r1, [r0]                    @ 0x00: 11 22 33 44
    ldr r2, =0x55667788
    str r2, [r0, #4]                @ 0x04: 55 66 77 88
    adds r3, r0, #1
    ldr r4, [r3]                    @ the word at 0x01
    str r4, [r0, #8]
    ldrh r5, [r3, #2]               @ the halfword at 0x03
    str r5, [r0, #12]
    adds r3, r0, #17
    str r1, [r3]                    @ 0x11 to 0x14
    strh r2, [r3, #6]               @ 0x17 and 0x18
    .global done
done:
    bkpt 0
    b done
    .pool
