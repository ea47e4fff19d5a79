/* The debug handler in the last 4 KiB of the ARM7TDMI test board's SRAM. */
MEMORY
{
  RAM (rwx) : ORIGIN = 0x4000F000, LENGTH = 4K
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text*) . = ALIGN(4); } > RAM
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.attributes) *(.data*) *(.bss*) }
}
