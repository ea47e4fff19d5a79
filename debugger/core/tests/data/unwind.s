@ Handlers and leaf functions without call-frame information: the unwinder's exception-handler and
@ link-register steps are all that can find their callers.
        .text
        .arm
        .global _start
        .type   _start, %function
_start:
        b       _start
        .global irq_handler
        .type   irq_handler, %function
irq_handler:
        nop
        subs    pc, lr, #4
        .global pabort_handler
        .type   pabort_handler, %function
pabort_handler:
        nop
        subs    pc, lr, #4
        .global dabort_handler
        .type   dabort_handler, %function
dabort_handler:
        nop
        subs    pc, lr, #8
        .global arm_leaf
        .type   arm_leaf, %function
arm_leaf:
        nop
        bx      lr
        .thumb
        .global thumb_leaf
        .type   thumb_leaf, %function
        .thumb_func
thumb_leaf:
        nop
        bx      lr
