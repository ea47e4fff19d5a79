#include "loader_memory.h"

#ifdef FLASH_CONTROLLER
#define FMA (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x0))
#define FMD (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x4))
#define FMC (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x8))
#define FCRIS (*(volatile uint32_t *)(FLASH_CONTROLLER + 0xC))
#define FMC_KEY 0xA4420000u
#define FMC_WRITE 0x1u
#define FMC_ERASE 0x2u
#define FMC_MERASE 0x4u
#endif

static uint32_t crc_table[256];

void memory_init(void)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        crc_table[i] = c;
    }
}

static int in_flash(uint32_t address)
{
#ifdef FLASH_SIZE
    return address < FLASH_SIZE;
#else
    (void)address;
    return 0;
#endif
}

#ifdef FLASH_CONTROLLER
static void flash_command(uint32_t address, uint32_t command)
{
    FMA = address;
    FMC = FMC_KEY | command;
    while (FMC & command)
        ;
}

/* Programming only clears bits: bytes outside the ones given are programmed as 0xFF. */
static void flash_program(uint32_t address, uint32_t word)
{
    FMD = word;
    flash_command(address, FMC_WRITE);
}
#endif

int memory_write(uint32_t address, const uint8_t *data, uint32_t count)
{
    while (count) {
#ifdef FLASH_CONTROLLER
        if (in_flash(address)) {
            const uint32_t base = address & ~3u;
            uint32_t word = 0xFFFFFFFFu;
            for (uint32_t lane = address & 3u; lane < 4 && count; ++lane, ++address, --count)
                word = (word & ~(0xFFu << (8 * lane))) | ((uint32_t)*data++ << (8 * lane));
            flash_program(base, word);
            continue;
        }
#endif
        *(volatile uint8_t *)address = *data++;
        ++address;
        --count;
    }
    return LOADER_OK;
}

void memory_read(uint32_t address, uint8_t *data, uint32_t count)
{
    while (count--)
        *data++ = *(volatile const uint8_t *)address++;
}

int memory_fill(uint32_t address, uint8_t value, uint32_t count)
{
    while (count) {
        const uint32_t step = count < 64 ? count : 64;
        uint8_t bytes[64];
        for (uint32_t i = 0; i < step; ++i)
            bytes[i] = value;
        memory_write(address, bytes, step);
        address += step;
        count -= step;
    }
    return LOADER_OK;
}

int memory_erase(uint32_t address, uint32_t count, uint32_t *start, uint32_t *size)
{
    if (!in_flash(address) || count == 0)
        return 1;
#ifdef FLASH_CONTROLLER
    uint64_t end = (uint64_t)address + count;
    if (end > FLASH_SIZE)
        end = FLASH_SIZE;
    const uint32_t first = address & ~(FLASH_PAGE_SIZE - 1);
    uint32_t page = first;
    while (page < end) {
        flash_command(page, FMC_ERASE);
        page += FLASH_PAGE_SIZE;
    }
    *start = first;
    *size = page - first;
    return 2;
#else
    (void)start;
    (void)size;
    return 1;
#endif
}

int memory_erase_all(void)
{
#ifdef FLASH_CONTROLLER
    flash_command(0, FMC_MERASE);
#endif
    return LOADER_OK;
}

uint32_t memory_crc32(uint32_t address, uint32_t count, uint32_t crc)
{
    const volatile uint8_t *p = (const volatile uint8_t *)address;
    while (count--)
        crc = (crc << 8) ^ crc_table[(crc >> 24) ^ *p++];
    return crc;
}

int memory_set_parameter(uint32_t number, uint32_t value)
{
    (void)number;
    (void)value;
    return LOADER_OK;
}
