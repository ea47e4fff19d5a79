/* The library functions of the RPC loaders, which the host calls by their symbol addresses, and the
   buffer through which it moves data; the start-up report and the exit differ by how the host calls
   (with the core stopped between calls, or over the comms channel). */
#ifndef DORRAT_H
#define DORRAT_H

#include <stdint.h>

/* The last word of the start-up and exit reports. */
#define LOADER_TAG 0x52504C44u
#define BUFFER_SIZE 4096u

extern uint8_t dorrat_buffer[BUFFER_SIZE];

int dorrat_write(uint32_t address, const uint8_t *data, uint32_t count, uint32_t unused);
int dorrat_read(uint8_t *data, uint32_t address, uint32_t count, uint32_t unused);
int dorrat_fill(uint32_t address, uint32_t value, uint32_t count, uint32_t unused);
int dorrat_erase(uint32_t address, uint32_t count, uint32_t *start, uint32_t *size);
int dorrat_erase_all(void);
uint32_t dorrat_crc32(uint32_t address, uint32_t count, uint32_t crc, uint32_t unused);
int dorrat_flush(void);

#endif
