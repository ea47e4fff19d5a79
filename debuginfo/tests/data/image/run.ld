/* The test image layout (image.ld) with run-time copies of two sections: ".data_run" at the address
   of ".data", ".bss_run" elsewhere; the linker is told not to check the overlap. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 256K
  RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 64K
}
ENTRY(_start)
SECTIONS
{
  __FLASH_segment_start__ = ORIGIN(FLASH);
  __FLASH_segment_end__ = ORIGIN(FLASH) + LENGTH(FLASH);
  __RAM_segment_start__ = ORIGIN(RAM);
  __RAM_segment_end__ = ORIGIN(RAM) + LENGTH(RAM);
  /* A segment without its used-end symbol is not listed. */
  __HALF_segment_start__ = 0x30000000;
  __HALF_segment_end__ = 0x30001000;

  .text : { KEEP(*(.vectors)) *(.text*) . = ALIGN(16); } > FLASH
  .rodata : { *(.rodata*) . = ALIGN(16); } > FLASH
  __FLASH_segment_used_end__ = .;
  .data : { __data_load_start__ = LOADADDR(.data); *(.data .data.*) . = ALIGN(16); } > RAM AT > FLASH
  __data_load_end__ = LOADADDR(.data) + SIZEOF(.data);
  .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) . = ALIGN(16); } > RAM
  __RAM_segment_used_end__ = .;
  /* Run-time copies of sections: ".data_run" at the address of ".data", ".bss_run" elsewhere. */
  .data_run 0x20000000 : { KEEP(*(.data_run)) }
  .bss_run 0x20001000 : { KEEP(*(.bss_run)) }
  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) }
}
