@ Stops at its first instruction, a breakpoint, so a run on the simulator ends at once; words after
@ it give the download some length.
    .text
    .global _start
_start:
    bkpt #0
    b _start
    .fill 16384, 4, 0xA55A5AA5
