@ A program for running under the simulator server: a counting loop, data accesses to watch, an
@ echo and an endless stream over the debug channel, an interrupt handler, an access the memory refuses and a SWI.
        .syntax unified
        .arch armv4t
        .section .vectors, "ax"
        .arm
        b       _start
        b       .
        b       .
        b       .
        b       .
        nop
        b       irq_handler
        b       .

        .text
        .global _start
_start:
        ldr     sp, =stack_top
        mov     r0, #0
        ldr     r1, =counter
count_loop:
        add     r0, r0, #1
        str     r0, [r1]
        cmp     r0, #100
        bne     count_loop
        .global after_count
after_count:
        ldr     r2, =flag
        ldr     r3, [r2]
        str     r3, [r2, #4]
        .global after_store
after_store:
        mrs     r4, cpsr
        bic     r4, r4, #0x80
        msr     cpsr_c, r4
        .global echo
echo:
        mrc     p14, 0, r5, c0, c0
        tst     r5, #1
        beq     echo
        mrc     p14, 0, r6, c1, c0
        add     r6, r6, #1
wait_out:
        mrc     p14, 0, r5, c0, c0
        tst     r5, #2
        bne     wait_out
        mcr     p14, 0, r6, c1, c0
        b       echo

@ Sends 0, 1, 2, ... over the debug channel for as long as the host takes them.
        .global stream
stream:
        mov     r6, #0
stream_out:
        mrc     p14, 0, r5, c0, c0
        tst     r5, #2
        bne     stream_out
        mcr     p14, 0, r6, c1, c0
        add     r6, r6, #1
        b       stream_out

irq_handler:
        ldr     r7, =irqs
        ldr     r8, [r7]
        add     r8, r8, #1
        str     r8, [r7]
        subs    pc, lr, #4

        .global abort_test
abort_test:
        ldr     r0, =0x20000000
        ldr     r1, [r0]
        b       .
        .global swi_test
swi_test:
        swi     0x12
        b       .
        .ltorg

        .data
        .global counter, flag, irqs
counter: .word  0
flag:   .word   0x5A5A, 0
irqs:   .word   0
        .bss
        .align  3
stack:  .space  256
stack_top:
