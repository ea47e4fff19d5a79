@ A straight run of ARM and Thumb instructions of the v4T architecture, stepped one by one on the
@ simulator server and on the emulator and compared register by register.
        .syntax unified
        .arch armv4t
        .section .text
        .global _start
        .arm
_start:
        mov     r0, #0
        mov     r1, #1
        mov     r2, #2
        mov     r3, #3
        mov     r4, #0x40000000
        mov     r5, #0
        mov     r6, #0
        mov     r7, #0
        mov     r8, #0
        mov     r9, #0
        mov     r10, #0
        mov     r11, #0
        mov     r12, #0
        ldr     sp, =stack_top
        mov     lr, #0
        msr     cpsr_f, #0              @ flags clear on both
        adds    r5, r4, r4              @ overflow into the sign: N V
        subs    r6, r1, r2              @ borrow: N, C clear
        rsbs    r7, r1, #0
        adcs    r8, r3, r4, lsl #1
        sbc     r9, r3, r1
        eor     r10, r5, r6, ror #3
        orr     r11, r2, r3, lsr #31
        bic     r12, r6, #0xFF
        movs    r0, r6, asr #4
        mvn     r1, r0
        cmp     r1, r2
        cmn     r1, r2
        tst     r6, #0x80000000
        teq     r6, r7
        mov     r2, #5
        movs    r3, r2, lsl r2
        mov     r0, #0x12
        mul     r1, r0, r2
        mla     r3, r0, r2, r1
        umull   r4, r5, r6, r0
        smull   r7, r8, r6, r0
        umlal   r4, r5, r0, r0
        smlals  r7, r8, r6, r6
        ldr     r9, =data
        str     r6, [r9]
        str     r7, [r9, #4]!
        ldr     r10, [r9], #-4
        ldrb    r11, [r9, #1]
        strb    r11, [r9, #9]
        ldrh    r12, [r9, #2]
        strh    r12, [r9, #12]
        ldrsb   r0, [r9, #3]
        ldrsh   r1, [r9, #2]
        ldr     r2, [r9, #4]
        stmia   r9, {r0-r3}
        ldmdb   sp!, {r4-r7}
        stmfd   sp!, {r0-r7, lr}
        ldmfd   sp!, {r0-r7, lr}
        swp     r3, r2, [r9]
        swpb    r4, r2, [r9]
        bl      subroutine
        adr     r0, thumb_part + 1
        bx      r0
subroutine:
        add     r6, r6, #1
        movs    r7, r6, lsl #1
        mov     pc, lr

        .thumb
        .thumb_func
thumb_part:
        movs    r0, #7
        movs    r1, #200
        adds    r2, r0, r1
        subs    r3, r0, r1
        lsls    r4, r1, #24
        lsrs    r5, r4, #3
        asrs    r6, r4, #7
        muls    r6, r0
        ands    r6, r1
        eors    r6, r2
        orrs    r6, r3
        bics    r6, r0
        negs    r7, r6
        cmp     r7, r6
        mvns    r7, r7
        ldr     r1, =data
        str     r2, [r1, #8]
        ldr     r3, [r1, #8]
        strh    r2, [r1, #2]
        ldrh    r4, [r1, #2]
        strb    r0, [r1, #1]
        ldrb    r5, [r1, #1]
        ldrsb   r6, [r1, r0]
        push    {r0-r3, lr}
        pop     {r0-r3}
        pop     {r4}
        add     r7, sp, #8
        adds    r7, #100
        beq     1f
        bl      thumb_sub
1:      adr     r0, arm_again
        bx      r0
thumb_sub:
        adds    r0, r0, #1
        bx      lr
        .align  2
        .arm
arm_again:
        mov     r0, #0x1F
        movs    r0, r0, lsr #1
        addcs   r1, r0, #1
        addcc   r1, r0, #2
        b       .
        .ltorg

        .section .bss
        .align  3
data:   .space  64
stack:  .space  256
stack_top:
        .space  64
