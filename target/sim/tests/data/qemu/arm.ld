/* ARM boards: code and data in RAM from 0x10000, the stack below 0x80000. */
ENTRY(_start)
SECTIONS
{
    . = 0x10000;
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) }
    /* Data on pages of its own, so that stores never touch translated code. */
    . = ALIGN(0x10000);
    .data : { *(.data*) }
    .bss : { *(.bss*) *(COMMON) }
    end = .;
    __stack_top = 0x80000;
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
