@ Control transfers of Thumb-2 code on a Cortex-M3, run from the reset vector.
    .syntax unified
    .thumb
    .section .text
    .global _start
_start:
    .word   0x20001000          @ initial main stack pointer
    .word   reset
    .word   hang, hang, hang, hang, hang, 0, 0, 0, 0
    .word   svc_handler         @ exception 11

    .thumb_func
reset:
    movs    r0, #0
    cmp     r0, #0
    bne.w   hang                @ 32-bit conditional branch, not taken
    beq.w   1f                  @ taken
    nop
1:  cbz     r0, 2f              @ taken
    nop
2:  cbnz    r0, hang            @ not taken
    movs    r1, #3
    cmp     r1, #3
    ite     eq
    moveq   r2, #1
    movne   r2, #2
    it      ne
    bxne    lr                  @ in an IT block, condition fails
    adr     r3, 3f
    adds    r3, #1
    it      eq
    moveq   pc, r3              @ in an IT block, condition passes
    nop
3:  bl      leaf
    ldr     r3, =mov_return
    blx     r3
    movs    r0, #2
    tbb     [pc, r0]
4:  .byte   (5f - 4b) / 2, (5f - 4b) / 2, (6f - 4b) / 2, 0
5:  nop
6:  movs    r0, #1
    tbh     [pc, r0, lsl #1]
7:  .hword  (8f - 7b) / 2, (9f - 7b) / 2
8:  nop
9:  bl      pop_wide
    bl      load_pc
    bl      ldm_pc
    adr     r4, table
    movs    r5, #1
    ldr.w   pc, [r4, r5, lsl #2] @ a jump table
    .balign 4
table:
    .word   hang, 10f + 1
10: ldr.w   pc, =11f + 1        @ load the PC from the literal pool
11: svc     #1                  @ the handler returns through the exception frame
    movs    r6, #0
    cmp     r0, #1
    it      eq
    addeq   pc, r6              @ high-register add into the PC: skips the nop
    nop
    movs    r0, #2
    svc     #2                  @ this time the handler returns with a load that writes SP back
    mov.w   r7, #0
    b.w     done
    nop
done:
    b       done

    .thumb_func
hang:
    b.w     hang                @ (not the final loop's encoding)

    .thumb_func
leaf:
    bx      lr
    .thumb_func
mov_return:
    mov     pc, lr
    .thumb_func
pop_wide:
    push    {r4, r8, lr}
    pop     {r4, r8, pc}        @ 32-bit POP with the PC
    .thumb_func
load_pc:
    push    {lr}
    ldr.w   pc, [sp], #4
    .thumb_func
ldm_pc:
    push    {r4, lr}
    ldmia.w sp!, {r4, pc}

    .thumb_func
svc_handler:
    cmp     r0, #2
    beq.n   1f
    push    {r4, lr}
    pop     {r4, pc}            @ pops the exception return value
1:  push    {lr}
    ldr.w   pc, [sp], #4        @ the same, the frame lying above the write-back
    .ltorg
