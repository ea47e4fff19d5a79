/* Cortex-M3: code in flash at 0, data in SRAM at 0x20000000 (the sample board and the emulated one). */
ENTRY(_start)
MEMORY { FLASH : ORIGIN = 0, LENGTH = 256K  SRAM : ORIGIN = 0x20000000, LENGTH = 64K }
SECTIONS
{
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH
    .data : { *(.data*) } > SRAM
    .bss : { __bss_start = .; *(.bss*) *(COMMON) . = ALIGN(4); __bss_end = .; } > SRAM
    __stack_top = 0x20010000;
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
