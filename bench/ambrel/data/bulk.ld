/* Code at 0, the bulk bytes above it: SDRAM of the simulator's ARM9 board, RAM of the emulator's board. */
ENTRY(_start)
SECTIONS
{
  .text 0x00000000 : { *(.vectors) *(.text*) }
  .bulk 0x00010000 : { *(.bulk) }
}
