/* One flash region at 0x1000: every load-file format carries the same bytes. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00001000, LENGTH = 4K
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text*) *(.rodata*) . = ALIGN(4); } > FLASH
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.data*) *(.bss*) *(.comment) }
}
