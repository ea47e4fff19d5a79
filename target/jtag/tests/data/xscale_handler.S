/* Our XScale debug handler, run from the mini instruction cache. The file's first line becomes
   the vector line at 0 (the host puts a branch to the handler in its first word); the second line
   is not loaded; the code follows from file offset 64, at the handler address, and uses no data
   memory and no address of its own (it runs wherever it is loaded). On entry it sends the
   program's 37 register words, then serves the host's requests until a restore resumes the
   program. The model's CP14: c14 status, c9 receive, c8 transmit, c15 the program's registers
   (CRm 0 index, CRm 1 word, CRm 2 resume), c0-c5 the debug registers. */
  .syntax unified
  .arm
  .text
  .global _start
_start:
vectors:
  .rept 8
  b .
  .endr
  .space 32
entry:
  mov r4, #0
1:
  mcr p14, 0, r4, c15, c0, 0
  mrc p14, 0, r0, c15, c1, 0
  bl put
  add r4, r4, #1
  cmp r4, #37
  blt 1b
serve:
  bl get
  cmp r0, #14
  addls pc, pc, r0, lsl #2
  b serve
  b read_words
  b read_halfwords
  b read_bytes
  b write_words
  b write_halfwords
  b write_bytes
  b crc32
  b debug_register
  b debug_register
  b debug_register
  b debug_register
  b debug_register
  b debug_register
  b serve
  b restore

/* r0 = the next received word; r1 bit 30 = its flag */
get:
  mrc p14, 0, r1, c14, c0, 0
  tst r1, #0x80000000
  beq get
  mrc p14, 0, r0, c9, c0, 0
  bx lr

/* r0 out, once the previous word was taken */
put:
  mrc p14, 0, r1, c14, c0, 0
  tst r1, #0x10000000
  bne put
  mcr p14, 0, r0, c8, c0, 0
  bx lr

/* r4 = address, r5 = count */
address_count:
  mov r9, lr
  bl get
  mov r4, r0
  bl get
  mov r5, r0
  bx r9

read_words:
  bl address_count
1:
  subs r5, r5, #1
  bmi serve
  ldr r0, [r4], #4
  bl put
  b 1b

read_halfwords:
  bl address_count
1:
  cmp r5, #0
  beq serve
  ldrh r0, [r4], #2
  subs r5, r5, #1
  ldrhne r6, [r4], #2
  orrne r0, r0, r6, lsl #16
  subne r5, r5, #1
  bl put
  b 1b

read_bytes:
  bl address_count
1:
  cmp r5, #0
  beq serve
  mov r0, #0
  mov r7, #0
2:
  ldrb r6, [r4], #1
  orr r0, r0, r6, lsl r7
  add r7, r7, #8
  subs r5, r5, #1
  beq 3f
  cmp r7, #32
  bne 2b
3:
  bl put
  b 1b

/* address, then words until one without the more-words flag; the reply is the next address */
write_words:
  bl get
  mov r4, r0
1:
  bl get
  str r0, [r4], #4
  tst r1, #0x40000000
  bne 1b
  mov r0, r4
  bl put
  b serve

write_halfwords:
  bl address_count
1:
  cmp r5, #0
  beq 2f
  bl get
  strh r0, [r4], #2
  subs r5, r5, #1
  beq 2f
  mov r0, r0, lsr #16
  strh r0, [r4], #2
  subs r5, r5, #1
  b 1b
2:
  mov r0, r4
  bl put
  b serve

write_bytes:
  bl address_count
1:
  cmp r5, #0
  beq 3f
  bl get
  mov r7, #4
2:
  strb r0, [r4], #1
  mov r0, r0, lsr #8
  subs r5, r5, #1
  beq 3f
  subs r7, r7, #1
  bne 2b
  b 1b
3:
  mov r0, r4
  bl put
  b serve

/* address, count, initial value, polynomial: the CRC of the bytes, most significant bit first,
   complemented */
crc32:
  bl address_count
  bl get
  mov r6, r0
  bl get
  mov r8, r0
1:
  subs r5, r5, #1
  bmi 3f
  ldrb r7, [r4], #1
  eor r6, r6, r7, lsl #24
  mov r7, #8
2:
  movs r6, r6, lsl #1
  eorcs r6, r6, r8
  subs r7, r7, #1
  bne 2b
  b 1b
3:
  mvn r0, r6
  bl put
  b serve

/* commands 7 to 12: debug register (command - 7) = the next word */
debug_register:
  sub r5, r0, #7
  bl get
  add pc, pc, r5, lsl #3
  nop
  mcr p14, 0, r0, c0, c0, 0
  b serve
  mcr p14, 0, r0, c1, c0, 0
  b serve
  mcr p14, 0, r0, c2, c0, 0
  b serve
  mcr p14, 0, r0, c3, c0, 0
  b serve
  mcr p14, 0, r0, c4, c0, 0
  b serve
  mcr p14, 0, r0, c5, c0, 0
  b serve

/* the 37 register words, the last first, then back to the program */
restore:
  mov r4, #37
1:
  subs r4, r4, #1
  bmi 2f
  bl get
  mcr p14, 0, r4, c15, c0, 0
  mcr p14, 0, r0, c15, c1, 0
  b 1b
2:
  mcr p14, 0, r0, c15, c2, 0
  b serve
