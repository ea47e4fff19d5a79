/* unsigned checksum(const void *data, unsigned length): the bytes of data folded into one word;
   each step rotates the sum left by one bit and adds the next byte. The same source serves both
   instruction sets of the sample: ARM on the ARM7TDMI, Thumb-2 on the Cortex-M3. */
  .syntax unified
#ifdef __thumb__
  .thumb
#else
  .arm
#endif

  .text
  .align 2
  .global checksum
  .type checksum, %function
#ifdef __thumb__
  .thumb_func
#endif
checksum:
  movs r2, #0
  cmp r1, #0
  beq 2f
1:
  ldrb r3, [r0], #1
  add r2, r3, r2, ror #31
  subs r1, r1, #1
  bne 1b
2:
  mov r0, r2
  bx lr
  .size checksum, . - checksum
