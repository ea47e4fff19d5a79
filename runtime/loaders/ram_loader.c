/* RAM-mailbox loader: the host writes a command into the mailbox and lets the loader continue from
   its stop; the loader answers in the same mailbox and stops again. */
#include "loader_memory.h"
#include "loader_stop.h"

enum { OP_WRITE = 0, OP_READ = 1, OP_FILL = 2, OP_ERASE = 3, OP_ERASE_ALL = 4, OP_TERMINATE = 5,
       OP_SET_PARAMETER = 7, OP_CRC32 = 8 };

extern uint32_t __comm_buffer_start__[];
extern uint32_t __comm_buffer_end__[];

static void command(volatile uint32_t *mailbox)
{
    const uint32_t word = mailbox[0];
    const uint32_t count = word >> 4;
    const uint32_t capacity = (uint32_t)((uintptr_t)__comm_buffer_end__ - (uintptr_t)__comm_buffer_start__);
    switch (word & 15) {
    case OP_WRITE:
        mailbox[0] = (uint32_t)(count > capacity - 8 ? LOADER_INVALID_PARAMETER
                                                     : memory_write(mailbox[1], (const uint8_t *)&mailbox[2], count));
        break;
    case OP_READ: {
        if (count > capacity - 4) {
            mailbox[0] = (uint32_t)LOADER_INVALID_PARAMETER;
            break;
        }
        const uint32_t address = mailbox[1];
        const uint32_t words = (count + 3) / 4;
        if (words)
            mailbox[words - 1] = 0;
        memory_read(address, (uint8_t *)mailbox, count);
        mailbox[words] = LOADER_OK;
        break;
    }
    case OP_FILL:
        mailbox[0] = (uint32_t)memory_fill(mailbox[1], (uint8_t)mailbox[2], count);
        break;
    case OP_ERASE: {
        uint32_t start = 0, size = 0;
        const int first = memory_erase(mailbox[1], count, &start, &size);
        mailbox[0] = (uint32_t)first;
        mailbox[1] = LOADER_OK;
        mailbox[2] = start;
        mailbox[3] = size;
        break;
    }
    case OP_ERASE_ALL:
        mailbox[0] = (uint32_t)memory_erase_all();
        break;
    case OP_TERMINATE:
        mailbox[0] = LOADER_OK;
        break;
    case OP_SET_PARAMETER:
        mailbox[0] = (uint32_t)memory_set_parameter(mailbox[1], mailbox[2]);
        break;
    case OP_CRC32:
        mailbox[0] = ~memory_crc32(mailbox[1], count, 0xFFFFFFFFu);
        break;
    default:
        mailbox[0] = LOADER_FAILED;
        break;
    }
}

void loader_main(void);

void loader_main(void)
{
    memory_init();
    for (;;) {
        LOADER_STOP();
        command((volatile uint32_t *)__comm_buffer_start__);
    }
}
