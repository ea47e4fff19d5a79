@ A program that is only its entry: the tests give it the debug I/O symbols they need by --defsym.
        .text
        .global _start
_start:
        b       _start
