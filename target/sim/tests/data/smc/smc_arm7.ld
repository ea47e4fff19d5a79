ENTRY(_start)
SECTIONS
{
    .text 0x0 : { KEEP(*(.vectors)) *(.text*) }
    .ramcode 0x40000000 : { *(.ramcode) }
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
