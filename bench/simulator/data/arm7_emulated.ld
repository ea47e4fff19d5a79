/* The emulator's ARM7TDMI-class board: code and data in RAM from 0x10000, the stack below 0x80000. */
ENTRY(_start)
SECTIONS
{
    . = 0x10000;
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) }
    . = ALIGN(0x10000);
    .data : { *(.data*) }
    .bss : { __bss_start = .; *(.bss*) *(COMMON) . = ALIGN(4); __bss_end = .; }
    __stack_top = 0x80000;
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
