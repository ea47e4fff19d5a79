/* The handler file: the vector line, a line not loaded, then the code (at any address). */
ENTRY(_start)
SECTIONS
{
  . = 0;
  .text : { *(.text*) }
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.attributes) *(.data*) *(.bss*) }
}
