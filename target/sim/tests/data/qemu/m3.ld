/* Cortex-M3 board: code in flash at 0, data loaded straight into SRAM at 0x20000000. */
ENTRY(_start)
MEMORY { FLASH : ORIGIN = 0, LENGTH = 256K  SRAM : ORIGIN = 0x20000000, LENGTH = 64K }
SECTIONS
{
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH
    .data : { *(.data*) } > SRAM
    .bss : { *(.bss*) *(COMMON) } > SRAM
    end = .;
    __stack_top = 0x20010000;
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
