/* The loader command set over the debug comms channel, shared by the comms-channel loader and the
   comms-channel mode of the RPC loader. */
#include "dcc_server.h"
#include "loader_memory.h"

/* These values travel in the low four bits of a command word, so the host must use the same ones.
   6 is unassigned and is ignored like any unknown code. */
enum { OP_WRITE = 0, OP_READ = 1, OP_FILL = 2, OP_ERASE = 3, OP_ERASE_ALL = 4, OP_TERMINATE = 5,
       OP_SET_PARAMETER = 7, OP_CRC32 = 8, OP_CALL = 9, OP_RELEASE = 10 };

/* The data words of a write; whole aligned words are stored as they arrive. */
static void receive_write(uint32_t address, uint32_t count)
{
    int status = LOADER_OK;
    /* With 10 bytes for an aligned address, two words are stored here and the last 2 bytes fall to
       the loop below. */
    if ((address & 3) == 0) {
        for (; count >= 4; count -= 4, address += 4)
            memory_write_word(address, dcc_get());
    }
    /* Keeps taking words after an error, otherwise the remaining data would be read as commands. */
    while (count) {
        const uint32_t word = dcc_get();
        const uint32_t step = count < 4 ? count : 4;
        const uint8_t bytes[4] = {(uint8_t)word, (uint8_t)(word >> 8), (uint8_t)(word >> 16), (uint8_t)(word >> 24)};
        if (status == LOADER_OK)
            status = memory_write(address, bytes, step);
        address += step;
        count -= step;
    }
    dcc_put((uint32_t)status);
}

static void send_read(uint32_t address, uint32_t count)
{
    while (count) {
        const uint32_t step = count < 4 ? count : 4;
        /* An aligned whole word is fetched in one access; other pieces are put together from
           bytes, lowest address in the lowest bits, with zeros filling a short last word. */
        if (step == 4 && (address & 3) == 0) {
            dcc_put(*(volatile const uint32_t *)address);
        } else {
            uint8_t bytes[4] = {0, 0, 0, 0};
            memory_read(address, bytes, step);
            dcc_put(bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24);
        }
        address += step;
        count -= step;
    }
    dcc_put(LOADER_OK);
}

typedef uint32_t (*function4)(uint32_t, uint32_t, uint32_t, uint32_t);

void dcc_serve(void)
{
    for (;;) {
        const uint32_t command = dcc_get();
        /* The upper 28 bits: reading 6 bytes is 0x61, count 6 and operation 1. */
        const uint32_t count = command >> 4;
        switch (command & 15) {
        case OP_WRITE:
            receive_write(dcc_get(), count);
            break;
        case OP_READ:
            send_read(dcc_get(), count);
            break;
        case OP_FILL: {
            const uint32_t address = dcc_get();
            const uint32_t value = dcc_get();
            dcc_put((uint32_t)memory_fill(address, (uint8_t)value, count));
            break;
        }
        case OP_ERASE: {
            uint32_t start = 0, size = 0;
            const int first = memory_erase(dcc_get(), count, &start, &size);
            dcc_put((uint32_t)first);
            /* Only a first answer above 1 is followed by three more words, so the host must look
               at it before reading on. */
            if (first > 1) {
                dcc_put(LOADER_OK);
                dcc_put(start);
                dcc_put(size);
            }
            break;
        }
        case OP_ERASE_ALL:
            dcc_put((uint32_t)memory_erase_all());
            break;
        case OP_TERMINATE:
            dcc_put(LOADER_OK);
            return;
        case OP_SET_PARAMETER: {
            /* Taken in its own statement, because C does not fix the order in which arguments are
               evaluated. */
            const uint32_t number = dcc_get();
            dcc_put((uint32_t)memory_set_parameter(number, dcc_get()));
            break;
        }
        case OP_CRC32: {
            const uint32_t address = dcc_get();
            /* Starting from all ones and inverting the result is the usual CRC-32 convention. */
            dcc_put(~memory_crc32(address, count, 0xFFFFFFFFu));
            break;
        }
        case OP_CALL: {
            const function4 function = (function4)dcc_get();
            uint32_t a[4];
            /* All four words must be sent, even for a function that takes fewer. */
            for (int i = 0; i < 4; ++i)
                a[i] = dcc_get();
            dcc_put(function(a[0], a[1], a[2], a[3]));
            break;
        }
        /* Nothing is sent back, so the host must not wait for an answer. */
        case OP_RELEASE:
        default:
            break;
        }
    }
}
