/* ARM7TDMI: code, data and stack in RAM from 0x10000 (the emulator's board has RAM at 0; the
   modelled board gets RAM there for the test). */
ENTRY(_start)
SECTIONS
{
  . = 0x10000;
  .text : { *(.text*) *(.rodata*) . = ALIGN(4); }
  .bss : { *(.bss*) *(COMMON) . = ALIGN(4); }
  __stack_top = 0x20000;
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.data*) *(.comment) }
}
