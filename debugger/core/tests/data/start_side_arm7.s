@ Start-up of the ARM7TDMI programs run beside gdb: vectors, a stack per mode, .data copied, .bss
@ cleared, main in System mode with interrupts masked; an IRQ handler that calls irq_work in IRQ mode.
        .cfi_sections .debug_frame
        .section .vectors, "ax"
        .arm
        .global _start
_start:
        b       reset_handler
        b       undef_handler
        b       swi_handler
        b       pabort_handler
        b       dabort_handler
        nop
        b       irq_handler
        b       fiq_handler

reset_handler:
        msr     cpsr_c, #0xD2
        ldr     sp, =_irq_stack
        msr     cpsr_c, #0xD3
        ldr     sp, =_svc_stack
        msr     cpsr_c, #0xDF
        ldr     sp, =_estack
        ldr     r0, =_sidata
        ldr     r1, =_sdata
        ldr     r2, =_edata
1:      cmp     r1, r2
        ldrlo   r3, [r0], #4
        strlo   r3, [r1], #4
        blo     1b
        ldr     r1, =_sbss
        ldr     r2, =_ebss
        mov     r3, #0
2:      cmp     r1, r2
        strlo   r3, [r1], #4
        blo     2b
        ldr     r0, =main
        mov     lr, pc
        bx      r0
3:      b       3b

        .global undef_handler, pabort_handler, dabort_handler, fiq_handler, swi_handler
        .type   undef_handler, %function
undef_handler:
        b       undef_handler
        .type   pabort_handler, %function
pabort_handler:
        b       pabort_handler
        .type   dabort_handler, %function
dabort_handler:
        b       dabort_handler
        .type   fiq_handler, %function
fiq_handler:
        b       fiq_handler
        .type   swi_handler, %function
swi_handler:
        movs    pc, lr

        .global irq_handler
        .type   irq_handler, %function
irq_handler:
        sub     lr, lr, #4
        stmfd   sp!, {r0-r3, r12, lr}
        ldr     r0, =irq_work
        mov     lr, pc
        bx      r0
        ldmfd   sp!, {r0-r3, r12, pc}^

@ Unmasks IRQ: a pending interrupt is taken right after the msr.
        .global enable_irq
        .type   enable_irq, %function
enable_irq:
        .cfi_startproc
        nop
        nop
        msr     cpsr_c, #0x5F
        nop
        bx      lr
        .cfi_endproc
        .size   enable_irq, . - enable_irq
