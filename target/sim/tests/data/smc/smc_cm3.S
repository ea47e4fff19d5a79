@ Self-modifying Thumb-2 code on the Cortex-M3 board (flash at 0, RAM at 0x20000000). Registers at
@ "halt":
@   r7  FLASH_VALUE (an instruction in flash: a later download changes it)
@   r4  the call site's first value (SITE_VALUE), after fifty calls
@   r5  0x1234: the site after the program stored "movw r0, #0x1234" over it (then DSB and ISB,
@       where the simulator core stops: it does not simulate them)
@   r6  the site once more after the stop at "patched" (where a debugger may write over it)
@ "unmapped" branches to 0x30000000, where the board has no memory.
    .syntax unified
    .thumb
    .section .vectors, "a"
    .word 0x20008000
    .word reset
    .word nmi
    .word hardfault
    .text
    .global reset, nmi, hardfault
    .thumb_func
reset:
    movw r7, #FLASH_VALUE
    ldr r0, =main
    bx r0
    .thumb_func
nmi:
    b nmi
    .thumb_func
hardfault:
    b hardfault
    .pool

    .section .ramcode, "ax"
    .global main, patched, halt, site, unmapped
    .thumb_func
main:
    ldr r9, =site
    movs r10, #50
1:  blx r9
    subs r10, r10, #1
    bne 1b
    mov r4, r0
    ldr r1, =site
    bic r1, r1, #1
    ldr r2, =replacement
    ldr r2, [r2]
    str r2, [r1]
    dsb
    isb
    blx r9
    mov r5, r0
patched:
    nop
    blx r9
    mov r6, r0
halt:
    b halt

    .thumb_func
unmapped:
    ldr r0, =0x30000001
    bx r0
    .pool

    .align 2
    .thumb_func
site:
    movw r0, #SITE_VALUE
    bx lr

@ The instruction stored over the site, as the assembler encodes it.
    .align 2
replacement:
    movw r0, #0x1234
