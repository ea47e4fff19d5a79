MEMORY { flash (rx) : ORIGIN = 0x00000000, LENGTH = 256K  ram (rwx) : ORIGIN = 0x20000000, LENGTH = 64K }
ENTRY(reset_handler)
SECTIONS
{
    .vectors : { KEEP(*(.vectors)) } > flash
    .text : { *(.text*) *(.rodata*) } > flash
    .data : { *(.data*) } > ram AT > flash
    .bss : { *(.bss*) *(COMMON) } > ram
    /* A label high in the address space: it sorts after every address above. */
    peripheral_base = 0xE0000000;
}
