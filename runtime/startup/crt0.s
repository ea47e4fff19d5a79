/* Start-up code for ARM7 and ARM9 cores: exception vectors, a stack for each processor mode,
   initialised and zeroed data, constructors, main and exit. The symbols come from the generated
   linker script (stack, data, bss and init_array sections of the section placement). */

  .section .vectors, "ax"
  .code 32
  .align 0
  .global _vectors
_vectors:
  ldr pc, reset_handler_address
  ldr pc, undef_handler_address
  ldr pc, swi_handler_address
  ldr pc, pabort_handler_address
  ldr pc, dabort_handler_address
  nop
  ldr pc, irq_handler_address
  ldr pc, fiq_handler_address

reset_handler_address:
  .word reset_handler
undef_handler_address:
  .word undef_handler
swi_handler_address:
  .word swi_handler
pabort_handler_address:
  .word pabort_handler
dabort_handler_address:
  .word dabort_handler
irq_handler_address:
  .word irq_handler
fiq_handler_address:
  .word fiq_handler

  .section .init, "ax"
  .code 32
  .align 2

#define MODE_USR 0x10
#define MODE_FIQ 0x11
#define MODE_IRQ 0x12
#define MODE_SVC 0x13
#define MODE_ABT 0x17
#define MODE_UND 0x1B
#define MODE_SYS 0x1F
#define NO_INTERRUPTS 0xC0

  .global reset_handler
  .type reset_handler, %function
reset_handler:
  /* Each mode gets the end of its own stack; interrupts stay off until the program enables them. */
  msr cpsr_c, #(MODE_UND | NO_INTERRUPTS)
  ldr sp, =__stack_und_end__
  msr cpsr_c, #(MODE_ABT | NO_INTERRUPTS)
  ldr sp, =__stack_abt_end__
  msr cpsr_c, #(MODE_IRQ | NO_INTERRUPTS)
  ldr sp, =__stack_irq_end__
  msr cpsr_c, #(MODE_FIQ | NO_INTERRUPTS)
  ldr sp, =__stack_fiq_end__
  msr cpsr_c, #(MODE_SVC | NO_INTERRUPTS)
  ldr sp, =__stack_svc_end__
  msr cpsr_c, #(MODE_SYS | NO_INTERRUPTS)
  ldr sp, =__stack_end__

  /* Initialised data from its load image, unless it already runs where it was loaded. */
  ldr r0, =__data_load_start__
  ldr r1, =__data_start__
  ldr r2, =__data_end__
  cmp r0, r1
  beq 2f
1:
  cmp r1, r2
  ldrlob r3, [r0], #1
  strlob r3, [r1], #1
  blo 1b
2:
  /* Zeroed data. */
  ldr r1, =__bss_start__
  ldr r2, =__bss_end__
  mov r3, #0
3:
  cmp r1, r2
  strlob r3, [r1], #1
  blo 3b

  /* Constructors. */
  ldr r4, =__init_array_start__
  ldr r5, =__init_array_end__
4:
  cmp r4, r5
  bhs 5f
  ldr r3, [r4], #4
  mov lr, pc
  bx r3
  b 4b
5:
  /* Arguments for main, when the I/O library can ask for them. */
  mov r0, #0
  mov r1, #0
  ldr r3, =__get_program_args
  cmp r3, #0
  beq 6f
  sub sp, sp, #8
  mov r0, sp
  mov lr, pc
  bx r3
  ldr r1, [sp]
  add sp, sp, #8
6:
  ldr r3, =main
  mov lr, pc
  bx r3
  ldr r3, =exit
  bx r3

  .weak __get_program_args

/* Default exception handlers: stop where the debugger can see it. */
  .macro default_handler name
  .weak \name
  .type \name, %function
\name:
  b \name
  .endm

  default_handler undef_handler
  default_handler swi_handler
  default_handler pabort_handler
  default_handler dabort_handler
  default_handler irq_handler
  default_handler fiq_handler

  .ltorg
