/* Debug comms channel of the ARM7 and ARM9 EmbeddedICE logic: coprocessor 14, register c0 holds
   the control bits (bit 0: a word from the host is waiting, bit 1: our word is not yet taken) and
   c1 the data. */
#define DCC_CONTROL "mrc p14, 0, %0, c0, c0, 0"
#define DCC_WRITE "mcr p14, 0, %0, c1, c0, 0"
#define DCC_READ "mrc p14, 0, %0, c1, c0, 0"
#define DCC_TX_BUSY(c) ((c) & 2u)
#define DCC_RX_READY(c) ((c) & 1u)
#include "../debugio/dcc_channel.h"

/* The core cannot tell whether a debugger is connected; requests assume one is. */
int __dbgio_attached(void)
{
  return 1;
}
