/* Every register gets a value of its own, then the computation runs and the flags come from its
   result; stop_here is where both sides break. */
  .syntax unified
#ifdef __ARM_ARCH_7M__
  .section .vectors, "a"
  .word __stack_top
  .word _start + 1
  .text
  .thumb
  .thumb_func
#else
  .text
  .arm
#endif
  .global _start
  .type _start, %function
_start:
  ldr r0, =__stack_top
  mov sp, r0
  ldr r4, =0x44444444
  ldr r5, =0x55555555
  ldr r6, =0x66666666
  ldr r7, =0x77777777
  ldr r8, =0x88888888
  ldr r9, =0x99999999
  ldr r10, =0xAAAAAAAA
  ldr r11, =0xBBBBBBBB
  ldr r12, =0xCCCCCCCC
  bl compare_main
  ldr r1, =results
  ldr r2, [r1, #12]
  cmp r0, r2
  .global stop_here
  .type stop_here, %function
stop_here:
  adds r3, r0, r2
  b stop_here
  .pool
