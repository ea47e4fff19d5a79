MEMORY { flash (rx) : ORIGIN = 0x00000000, LENGTH = 256K  ram (rwx) : ORIGIN = 0x20000000, LENGTH = 64K }
ENTRY(reset_handler)
SECTIONS
{
    .vectors : { KEEP(*(.vectors)) } > flash
    .text : { *(.text*) *(.rodata*) } > flash
    .data : { *(.data*) } > ram AT > flash
    .bss : { *(.bss*) *(COMMON) } > ram
    __flash_segment_start__ = ORIGIN(flash);
    __flash_segment_end__ = ORIGIN(flash) + LENGTH(flash);
    __flash_segment_used_end__ = LOADADDR(.data) + SIZEOF(.data);
    __ram_segment_start__ = ORIGIN(ram);
    __ram_segment_end__ = ORIGIN(ram) + LENGTH(ram);
    __ram_segment_used_end__ = ADDR(.bss) + SIZEOF(.bss);
}
