/* Start-up code for Cortex-M3 cores: vector table, initialised and zeroed data, constructors, main
   and exit. The symbols come from the generated linker script (stack, data, bss and init_array
   sections of the section placement). */
  .syntax unified
  .thumb

  .macro exception name
  .word \name
  .weak \name
  .thumb_set \name, default_handler
  .endm

  .macro irq n
  exception irq\n\()_handler
  .endm

  .section .vectors, "a"
  .align 2
  .global _vectors
_vectors:
  .word __stack_end__
  .word reset_handler
  exception nmi_handler
  exception hardfault_handler
  exception memmanage_handler
  exception busfault_handler
  exception usagefault_handler
  .word 0
  .word 0
  .word 0
  .word 0
  exception svc_handler
  exception debugmon_handler
  .word 0
  exception pendsv_handler
  exception systick_handler
  .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
  irq \n
  .endr
  .irp n, 32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63
  irq \n
  .endr

  .section .init, "ax"
  .align 2
  .global reset_handler
  .type reset_handler, %function
  .thumb_func
reset_handler:
  /* Also when the debugger starts the program here rather than through the vector table. */
  ldr r0, =__stack_end__
  msr msp, r0

  /* Initialised data from its load image, unless it already runs where it was loaded. */
  ldr r0, =__data_load_start__
  ldr r1, =__data_start__
  ldr r2, =__data_end__
  cmp r0, r1
  beq 2f
1:
  cmp r1, r2
  itt lo
  ldrblo r3, [r0], #1
  strblo r3, [r1], #1
  blo 1b
2:
  /* Zeroed data. */
  ldr r1, =__bss_start__
  ldr r2, =__bss_end__
  movs r3, #0
3:
  cmp r1, r2
  it lo
  strblo r3, [r1], #1
  blo 3b

  /* Constructors. */
  ldr r4, =__init_array_start__
  ldr r5, =__init_array_end__
4:
  cmp r4, r5
  bhs 5f
  ldr r3, [r4], #4
  blx r3
  b 4b
5:
  /* Arguments for main, when the I/O library can ask for them. */
  movs r0, #0
  movs r1, #0
  ldr r3, =__get_program_args
  cbz r3, 6f
  sub sp, sp, #8
  mov r0, sp
  blx r3
  ldr r1, [sp]
  add sp, sp, #8
6:
  bl main
  bl exit

  .weak __get_program_args

/* Default exception handler: stop where the debugger can see it. */
  .type default_handler, %function
  .thumb_func
default_handler:
  b default_handler

  .ltorg
