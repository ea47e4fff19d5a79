@ Control transfers of ARM and Thumb code on an ARMv5TE core, run from the reset vector at 0.
    .syntax unified
    .arm
    .section .text
    .global _start
_start:
    b       reset
    b       .                   @ undefined instruction
    b       swi_handler
    b       .
    b       .
    b       .
    b       .
    b       .

reset:
    ldr     sp, =0x8000
    mov     r0, #0
    cmp     r0, #0
    bne     done                @ not taken
    beq     1f                  @ taken
    nop
1:  bl      arm_leaf            @ call, returns with BX LR
    adr     r2, arm_mov_return
    blx     r2                  @ call through a register, ARM target
    ldr     r3, =thumb_code
    blx     r3                  @ call through a register into Thumb
    blx     thumb_leaf          @ immediate call into Thumb
    bl      arm_ldm_return
    adr     r4, 2f
    push    {r4}
    ldr     pc, [sp], #4        @ load the PC from the stack
2:  ldr     pc, =3f             @ load the PC from the literal pool
3:  mov     r0, #1
    swi     0x10                @ returns with MOVS PC, LR
    mov     r0, #2
    swi     0x11                @ returns with SUBS PC, LR, #0
    cmp     r0, #2
    addeq   pc, pc, #4          @ taken: skips two instructions
    nop
    nop
    movne   pc, #0              @ not taken
    adr     r5, 4f
    mov     r6, #1
    ldr     pc, [r5, r6, lsl #2] @ a jump table
    .ltorg
4:  .word   done, 5f
5:  adr     r7, done
    bx      r7                  @ BX of a plain register
    nop
done:
    nop
    b       done                @ 0xEAFFFFFD: the final loop (the vectors trap with 0xEAFFFFFE)

arm_leaf:
    bx      lr
arm_mov_return:
    mov     pc, lr
arm_ldm_return:
    push    {r4, lr}
    pop     {r4, pc}

swi_handler:
    cmp     r0, #1
    movseq  pc, lr
    subs    pc, lr, #0

    .thumb
    .thumb_func
thumb_code:
    push    {r4, lr}
    movs    r0, #0
    cmp     r0, #1
    beq     9f                  @ not taken
    bne     1f                  @ taken
9:  nop
1:  bl      thumb_leaf
    ldr     r2, =thumb_mov_return
    blx     r2
    movs    r1, #1
    svc     5                   @ Thumb SWI: back in Thumb state
    adr     r3, 2f
    adds    r3, r3, #1
    bx      r3
    .balign 4
2:  add     r1, pc              @ r1 = 1 + pc: not a transfer
    mov     r2, pc
    adds    r2, r2, #5
    mov     pc, r2              @ the high-register move into the PC
    nop
    pop     {r4, pc}            @ back to ARM through the popped link register

    .thumb_func
thumb_leaf:
    bx      lr
    .thumb_func
thumb_mov_return:
    mov     pc, lr
    .ltorg
