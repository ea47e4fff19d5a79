/* Memory operations of the loader programs: RAM is written directly, flash through the board's
   flash controller in 1 KiB pages. The board is given on the command line: FLASH_SIZE (flash from
   address 0) and FLASH_CONTROLLER (its register base); without them the board has RAM only. */
#ifndef LOADER_MEMORY_H
#define LOADER_MEMORY_H

#include <stdint.h>

#define LOADER_OK 1
#define LOADER_FAILED 0
#define LOADER_INVALID_ADDRESS_RANGE (-7)
#define LOADER_INVALID_PARAMETER (-8)

#define FLASH_PAGE_SIZE 1024u

void memory_init(void);
int memory_write(uint32_t address, const uint8_t *data, uint32_t count);
/* One whole word at a word-aligned address, its first byte in bits 0-7. Inline: the comms-channel
   loader stores each word as it arrives. */
#ifdef FLASH_CONTROLLER
#define LOADER_FMA (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x0))
#define LOADER_FMD (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x4))
#define LOADER_FMC (*(volatile uint32_t *)(FLASH_CONTROLLER + 0x8))
#define LOADER_FMC_KEY 0xA4420000u
#define LOADER_FMC_WRITE 0x1u
#endif

static inline __attribute__((always_inline)) int memory_write_word(uint32_t address, uint32_t word)
{
#ifdef FLASH_CONTROLLER
    if (address < FLASH_SIZE) {
        LOADER_FMD = word;
        LOADER_FMA = address;
        LOADER_FMC = LOADER_FMC_KEY | LOADER_FMC_WRITE;
        while (LOADER_FMC & LOADER_FMC_WRITE)
            ;
        return LOADER_OK;
    }
#endif
    *(volatile uint32_t *)address = word;
    return LOADER_OK;
}
void memory_read(uint32_t address, uint8_t *data, uint32_t count);
int memory_fill(uint32_t address, uint8_t value, uint32_t count);
/* Erases the flash pages that hold [address, address + count) and tells which area it erased:
   1 when nothing needed erasing (RAM), 2 when *start and *size hold the erased pages, else a
   failure status. */
int memory_erase(uint32_t address, uint32_t count, uint32_t *start, uint32_t *size);
int memory_erase_all(void);
/* The CRC-32 register (polynomial 0x04C11DB7, first bit the top one) after the bytes, from crc;
   the finished CRC is its complement with crc starting at 0xFFFFFFFF. */
uint32_t memory_crc32(uint32_t address, uint32_t count, uint32_t crc);
int memory_set_parameter(uint32_t number, uint32_t value);

#endif
