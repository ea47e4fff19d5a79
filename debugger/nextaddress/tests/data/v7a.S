@ Exception returns and interworking of ARM and Thumb-2 code on an ARMv7-A core: RFE, SUBS PC, LR
@ in Thumb-2, 32-bit POP into ARM code.
    .syntax unified
    .arm
    .section .text
    .global _start
_start:
    b       reset
    b       .                   @ undefined instruction
    b       svc_vector
    b       .
    b       .
    b       .
    b       .
    b       .

reset:
    ldr     sp, =0x8000
    adr     r0, thumb_part
    mrs     r1, cpsr
    orr     r1, r1, #0x20       @ the frame returns to Thumb state
    push    {r0, r1}
    rfeia   sp!                 @ return from exception into Thumb code
back_in_arm:
    mov     r0, #1
    svc     #1                  @ an ARM SVC, returned from by Thumb-2 SUBS PC, LR
    mrs     r1, cpsr
    adr     r0, done
    push    {r0, r1}
    rfeia   sp!                 @ return from exception within ARM code
    nop
done:
    nop
    b       done                @ 0xEAFFFFFD: the final loop

svc_vector:
    adr     r12, svc_thumb + 1
    bx      r12

    .thumb
    .thumb_func
svc_thumb:
    subs    pc, lr, #0          @ Thumb-2 exception return

    .thumb_func
thumb_part:
    movs    r0, #0
    svc     #2                  @ a Thumb SVC
    push    {r4, r8, lr}
    adr     r2, back_to_arm
    str     r2, [sp, #8]        @ the popped PC goes to ARM code
    pop.w   {r4, r8, pc}        @ 32-bit POP, interworking to ARM
    .arm
back_to_arm:
    b       back_in_arm
    .ltorg
