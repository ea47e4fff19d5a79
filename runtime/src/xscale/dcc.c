/* Debug comms channel of the XScale debug unit: coprocessor 14, TXRXCTRL in c14 (bit 31: the host's
   word is waiting in RX, bit 28: our word in TX is not yet taken), TX in c8, RX in c9. */
#define DCC_CONTROL "mrc p14, 0, %0, c14, c0, 0"
#define DCC_WRITE "mcr p14, 0, %0, c8, c0, 0"
#define DCC_READ "mrc p14, 0, %0, c9, c0, 0"
#define DCC_TX_BUSY(c) ((c) & (1u << 28))
#define DCC_RX_READY(c) ((c) & (1u << 31))
#include "../debugio/dcc_channel.h"

/* The core cannot tell whether a debugger is connected; requests assume one is. */
int __dbgio_attached(void)
{
  return 1;
}
