/* Stops with r0-r3 as the report; lr holds where the host continues (its Thumb bit cleared). */
  .syntax unified
  .text
  .global loader_report
  .type loader_report, %function
#ifdef __thumb__
  .thumb
  .thumb_func
loader_report:
  bic lr, lr, #1
#else
  .arm
loader_report:
#endif
#if defined(LOADER_STOP_BKPT)
  bkpt #0
  nop
  nop
  nop
#else
  .word 0xDFFFDFFF
  nop
  nop
#endif
  /* never continued here: the host sets the PC to lr */
  b loader_report
  .size loader_report, . - loader_report
