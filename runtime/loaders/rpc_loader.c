/* RPC loader: the host calls the dorrat_ functions below by their addresses, with the core stopped
   between calls, and moves data through the buffer announced at start-up. */
#include "loader_memory.h"
#include "loader_stop.h"

#define LOADER_TAG 0x52504C44u
#define BUFFER_SIZE 4096u

static uint8_t buffer[BUFFER_SIZE] __attribute__((aligned(4)));

/* Stops with the report in r0-r3; the host resumes at the return address in lr to end the loader. */
void loader_report(uint32_t r0, uint32_t r1, uint32_t kind, uint32_t tag);

int dorrat_write(uint32_t address, const uint8_t *data, uint32_t count, uint32_t unused)
{
    (void)unused;
    return memory_write(address, data, count);
}

int dorrat_read(uint8_t *data, uint32_t address, uint32_t count, uint32_t unused)
{
    (void)unused;
    memory_read(address, data, count);
    return LOADER_OK;
}

int dorrat_fill(uint32_t address, uint32_t value, uint32_t count, uint32_t unused)
{
    (void)unused;
    return memory_fill(address, (uint8_t)value, count);
}

int dorrat_erase(uint32_t address, uint32_t count, uint32_t *start, uint32_t *size)
{
    *start = address;
    *size = count;
    const int result = memory_erase(address, count, start, size);
    return result == 1 || result == 2 ? LOADER_OK : result;
}

int dorrat_erase_all(void)
{
    return memory_erase_all();
}

uint32_t dorrat_crc32(uint32_t address, uint32_t count, uint32_t crc, uint32_t unused)
{
    (void)unused;
    return memory_crc32(address, count, crc);
}

int dorrat_flush(void)
{
    return LOADER_OK;
}

int dorrat_rpc_loader_exit(void)
{
    return LOADER_OK;
}

void dorrat_rpc_loader_start(uint32_t has_parameter, uint32_t parameter);

void loader_main(uint32_t has_parameter, uint32_t parameter)
{
    dorrat_rpc_loader_start(has_parameter, parameter);
}

void dorrat_rpc_loader_start(uint32_t has_parameter, uint32_t parameter)
{
    if (has_parameter)
        memory_set_parameter(0, parameter);
    memory_init();
    loader_report((uint32_t)buffer, (uint32_t)buffer + BUFFER_SIZE - 1, 0, LOADER_TAG);
    loader_report((uint32_t)dorrat_rpc_loader_exit(), 0, 1, LOADER_TAG);
    for (;;)
        LOADER_STOP();
}
