/* The library functions of the RPC loaders over the board's memory operations. */
#include "dorrat.h"
#include "loader_memory.h"

uint8_t dorrat_buffer[BUFFER_SIZE] __attribute__((aligned(4)));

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
