/* Everything in the ARM7TDMI test board's SRAM. */
MEMORY
{
  RAM (rwx) : ORIGIN = 0x40000000, LENGTH = 64K
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text*) . = ALIGN(4); } > RAM
  .rodata : { *(.rodata*) . = ALIGN(4); } > RAM
  .data : { *(.data*) . = ALIGN(4); } > RAM
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.bss*) *(COMMON) }
}
