/* Thumb-2 code in unified syntax: labels, one run of white space before the mnemonic,
   register operands in both spellings, immediates and comments. */
.syntax unified
.thumb
.text
.global copy_words
.thumb_func
copy_words: push {r4, r5, lr}       // saves the work registers
    movs r3, #0
loop:
    cmp r3, r2
    bge done                         /* all words copied */
    ldr r4, [R1, r3, lsl #2]
    str r4, [r0, r3, LSL #2]
    adds r3, r3, #1
    b loop
done:	mov r0, r3
    pop {r4, r5, pc}
.thumb_func
.global sum
sum:
    mov r12, sp
    ldr r0, [sp, #0x4]
    add.w r0, r0, R12
    sub sp, sp, #8
    add SP, SP, #8
    bx lr
.align 2
table: .word 0x1F, 10
.ascii "a \"quoted\" //text\\"
.byte 'a', '/'
