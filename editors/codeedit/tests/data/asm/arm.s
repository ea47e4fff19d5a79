// ARM state code with conditions, shifts and a literal.
.syntax unified
.arm
.text
.global scale
scale:
    add r2, r0, r0, lsl #3
    subs r1, r1, #1
    addne r2, r2, r1
    mul r3, r2, r1
    orr r3, r3, #0xFF00
    and r0, r3, #255
    ldr r1, =0x12345678
    str r1, [r15, #-8]
    bl helper
    mov pc, lr
helper:
    /* a block comment
       over two lines */
    eor r0, r0, r0
    bx r14
