/* Comms-channel transport: the request code and the address of the parameter word go to the host
   over the debug comms channel; the host then reads and writes the program's memory through the
   server below until it sends the terminate command. */
#include "dbgio_internal.h"

enum {
  CMD_WRITE = 0,
  CMD_READ = 1,
  CMD_FILL = 2,
  CMD_ERASE = 3,
  CMD_ERASE_ALL = 4,
  CMD_TERMINATE = 5,
  CMD_SET_PARAMETER = 7,
  CMD_CRC32 = 8,
  CMD_CALL = 9,
  CMD_RELEASE = 10
};

static uint32_t crc32_range(const unsigned char *p, uint32_t n)
{
  uint32_t crc = 0xFFFFFFFFu;
  while (n--) {
    crc ^= (uint32_t)*p++ << 24;
    for (int i = 0; i < 8; ++i)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return ~crc;
}

void libarm_run_dcc_port_server(void)
{
  for (;;) {
    uint32_t cmd = __dbgio_dcc_read();
    uint32_t count = cmd >> 4;
    switch (cmd & 15) {
    case CMD_WRITE: {
      unsigned char *p = (unsigned char *)(uintptr_t)__dbgio_dcc_read();
      while (count) {
        uint32_t w = __dbgio_dcc_read();
        for (int i = 0; i < 4 && count; ++i, --count)
          *p++ = (unsigned char)(w >> (8 * i));
      }
      __dbgio_dcc_write(1);
      break;
    }
    case CMD_READ: {
      const unsigned char *p = (const unsigned char *)(uintptr_t)__dbgio_dcc_read();
      while (count) {
        uint32_t w = 0;
        for (int i = 0; i < 4 && count; ++i, --count)
          w |= (uint32_t)*p++ << (8 * i);
        __dbgio_dcc_write(w);
      }
      __dbgio_dcc_write(1);
      break;
    }
    case CMD_FILL: {
      unsigned char *p = (unsigned char *)(uintptr_t)__dbgio_dcc_read();
      unsigned char v = (unsigned char)__dbgio_dcc_read();
      while (count--)
        *p++ = v;
      __dbgio_dcc_write(1);
      break;
    }
    case CMD_ERASE:
      (void)__dbgio_dcc_read();
      __dbgio_dcc_write(1); /* program memory needs no erasing */
      break;
    case CMD_ERASE_ALL:
      __dbgio_dcc_write(1);
      break;
    case CMD_TERMINATE:
      __dbgio_dcc_write(1);
      return;
    case CMD_SET_PARAMETER:
      (void)__dbgio_dcc_read();
      (void)__dbgio_dcc_read();
      __dbgio_dcc_write(1);
      break;
    case CMD_CRC32: {
      const unsigned char *p = (const unsigned char *)(uintptr_t)__dbgio_dcc_read();
      __dbgio_dcc_write(crc32_range(p, count));
      break;
    }
    case CMD_CALL: {
      typedef uint32_t (*fn4)(uint32_t, uint32_t, uint32_t, uint32_t);
      fn4 f = (fn4)(uintptr_t)__dbgio_dcc_read();
      uint32_t a0 = __dbgio_dcc_read(), a1 = __dbgio_dcc_read();
      uint32_t a2 = __dbgio_dcc_read(), a3 = __dbgio_dcc_read();
      __dbgio_dcc_write(f(a0, a1, a2, a3));
      break;
    }
    case CMD_RELEASE:
      return;
    default:
      break; /* unknown commands carry no operands */
    }
  }
}

int32_t __dbgio_request_dcc(uint32_t code, uint32_t param)
{
  volatile uint32_t word = param;
  if (!__dbgio_dcc_available() || !__dbgio_attached())
    return -1;
  __dbgio_dcc_write(code);
  __dbgio_dcc_write(DBGIO_PTR(&word));
  if (code == DBGIO_EXIT)
    for (;;)
      ;
  if (code == DBGIO_BREAK) {
    while (__dbgio_dcc_read() != CMD_RELEASE)
      ;
    return (int32_t)word;
  }
  libarm_run_dcc_port_server();
  return (int32_t)word;
}
