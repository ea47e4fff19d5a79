/* Spans a 64 KiB boundary of flash so that Intel hex needs a second extended address record. */
const unsigned char filler[0x10040] = {1, 2, 3, 4, [0xFFF0] = 0x55, [0x10030] = 0xAA};
void _start(void) { for (;;) { } }
