/* The ARM7/ARM9 debug handler: it runs on the target, sends its identification word over the
   debug comms channel, then serves the host's requests there: memory in three widths, CRC-32,
   coprocessor instructions, a function call, and leaving (after which the host traps the next
   fetch). Registers: r0 and r1 carry the channel words, r4-r9 the requests, r11 the saved sp. */
  .syntax unified
  .arm
  .text
  .global _start
  .type _start, %function
_start:
  ldr r0, =0x4B445248
  bl put
serve:
  bl get
  cmp r0, #9
  bhi serve
  ldr pc, [pc, r0, lsl #2]
  nop
  .word read_words, read_halfwords, read_bytes, write_words, write_halfwords, write_bytes
  .word crc32, coprocessor, leave, call

/* r0 = the next word from the host */
get:
  mrc p14, 0, r1, c0, c0
  tst r1, #1
  beq get
  mrc p14, 0, r0, c1, c0
  bx lr

/* r0 to the host, once it took the previous word */
put:
  mrc p14, 0, r1, c0, c0
  tst r1, #2
  bne put
  mcr p14, 0, r0, c1, c0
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

write_words:
  bl address_count
1:
  subs r5, r5, #1
  bmi serve
  bl get
  str r0, [r4], #4
  b 1b

write_halfwords:
  bl address_count
1:
  cmp r5, #0
  beq serve
  bl get
  strh r0, [r4], #2
  subs r5, r5, #1
  beq serve
  mov r0, r0, lsr #16
  strh r0, [r4], #2
  subs r5, r5, #1
  b 1b

write_bytes:
  bl address_count
1:
  cmp r5, #0
  beq serve
  bl get
  mov r7, #4
2:
  strb r0, [r4], #1
  mov r0, r0, lsr #8
  subs r5, r5, #1
  beq serve
  subs r7, r7, #1
  bne 2b
  b 1b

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

/* operation (1 MCR, 0x100 MRC, 2 MCRR, 0x200 MRRC), the instruction (over r0 and r1), its data */
coprocessor:
  bl get
  mov r4, r0
  bl get
  ldr r5, =slot
  str r0, [r5]
  cmp r4, #1
  beq 1f
  cmp r4, #2
  beq 2f
  bl run_slot
  mov r5, r1
  bl put
  cmp r4, #0x200
  moveq r0, r5
  bleq put
  b serve
1:
  bl get
  bl run_slot
  b serve
2:
  bl get
  mov r5, r0
  bl get
  mov r1, r0
  mov r0, r5
  bl run_slot
  b serve

run_slot:
  mov r9, lr
  mov lr, pc
  ldr pc, =slot
  bx r9

leave:
  mov r0, #0
  bl put
1:
  b 1b

/* r0-r3, sp, the function's address: r0 after it returns */
call:
  bl get
  mov r4, r0
  bl get
  mov r5, r0
  bl get
  mov r6, r0
  bl get
  mov r7, r0
  bl get
  mov r8, r0
  bl get
  mov r12, r0
  mov r11, sp
  mov sp, r8
  mov r0, r4
  mov r1, r5
  mov r2, r6
  mov r3, r7
  mov lr, pc
  bx r12
  mov sp, r11
  bl put
  b serve
  .pool

  .align 2
/* the coprocessor instruction is written here and run */
slot:
  .word 0
  bx lr
