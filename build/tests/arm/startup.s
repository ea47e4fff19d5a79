  .syntax unified
  .section .vectors, "ax"
  .global _vectors
_vectors:
  b reset_handler
  .text
  .global reset_handler
reset_handler:
  ldr r0, =counter
  ldr r1, [r0]
  b reset_handler
  .data
  .global counter
counter:
  .word 0x12345678
  .bss
buffer:
  .space 64
