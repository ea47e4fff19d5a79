/* Entry of the loader programs: a stack of their own, zeroed .bss, then loader_main with the two
   start-up arguments of the host (r0: a parameter follows, r1: the parameter) untouched. */
  .syntax unified
  .section .init, "ax"
  .global _start
  .type _start, %function
#ifdef __thumb__
  .thumb
  .thumb_func
#else
  .arm
#endif
_start:
  ldr r2, =__stack_end__
  mov sp, r2
  ldr r2, =__bss_start__
  ldr r3, =__bss_end__
  movs r4, #0
1:
  cmp r2, r3
  bhs 2f
  str r4, [r2]
  adds r2, r2, #4
  b 1b
2:
  bl loader_main
3:
  b 3b
  .size _start, . - _start
  .pool
