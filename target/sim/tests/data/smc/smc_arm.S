@ Self-modifying code on the ARM7TDMI board (flash at 0, RAM at 0x40000000; the core has no cache).
@ The vectors and the first instructions run from flash; the rest from RAM. Registers at "halt":
@   r7  FLASH_VALUE (an instruction in flash: a later download changes it)
@   r4  the call site's first value (SITE_VALUE), after fifty calls
@   r5  2: the site after the program stored "mov r0, #2" over it
@   r6  the site once more after the stop at "patched" (where a debugger may write over it)
@   r8  1: a store into the very next instruction is not seen by it (the prefetch queue)
@   r11 2: a store two instructions ahead is
@ "unmapped" branches to 0x30000000, where the board has no memory.
    .syntax unified
    .arm
    .section .vectors, "ax"
    .global _start
_start:
    b reset
    .global undefined_vector, swi_vector, pabort_vector, dabort_vector
undefined_vector: b .
swi_vector: b .
pabort_vector: b .
dabort_vector: b .
    b .
    b .
    b .
reset:
    ldr sp, =0x40008000
    mov r7, #FLASH_VALUE
    ldr pc, =main
    .pool

    .section .ramcode, "ax"
    .global main, patched, halt, site, unmapped
main:
    ldr r9, =site
    mov r10, #50
1:  mov lr, pc
    mov pc, r9
    subs r10, r10, #1
    bne 1b
    mov r4, r0
    ldr r2, replacement
    str r2, [r9]
    mov lr, pc
    mov pc, r9
    mov r5, r0
patched:
    mov r0, r0
    mov lr, pc
    mov pc, r9
    mov r6, r0
    adr r1, 2f
    ldr r2, next_replacement
    str r2, [r1]
2:  mov r8, #1
    adr r1, 3f
    ldr r2, later_replacement
    str r2, [r1]
    mov r0, r0
3:  mov r11, #1
halt:
    b halt

unmapped:
    ldr pc, =0x30000000
    .pool

    .align 2
site:
    mov r0, #SITE_VALUE
    mov pc, lr

@ The instructions stored over the code, as the assembler encodes them.
replacement:
    mov r0, #2
next_replacement:
    mov r8, #2
later_replacement:
    mov r11, #2
