@ Bytes of the two run-time copies that run.ld places.
    .section .data_run,"aw"
    .incbin "run_blob.bin"
    .section .bss_run,"aw"
    .incbin "run_blob.bin"
