ENTRY(reset)
SECTIONS
{
    .text 0x0 : { KEEP(*(.vectors)) *(.text*) }
    .ramcode 0x20000000 : { *(.ramcode) }
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
