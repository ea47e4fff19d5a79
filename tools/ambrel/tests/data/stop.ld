/* The ARM9 board's SDRAM from 0. */
ENTRY(_start)
SECTIONS
{
  .text 0x00000000 : { *(.text*) }
}
