/* Everything in RAM at 0x1000, above the vectors (the XScale and ARM9 test boards). */
MEMORY
{
  RAM (rwx) : ORIGIN = 0x00001000, LENGTH = 48K
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text*) . = ALIGN(4); } > RAM
  .rodata : { *(.rodata*) . = ALIGN(4); } > RAM
  .data : { *(.data*) . = ALIGN(4); } > RAM
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.bss*) *(COMMON) }
}
