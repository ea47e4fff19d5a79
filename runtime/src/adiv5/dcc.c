/* Cores behind an ADIv5 debug port (Cortex-M) have no debug comms channel: the debugger serves
   their requests by breakpoint or memory poll. */
#include "../debugio/dbgio_internal.h"

int __dbgio_dcc_available(void)
{
  return 0;
}

void __dbgio_dcc_write(uint32_t word)
{
  (void)word;
}

uint32_t __dbgio_dcc_read(void)
{
  return 0;
}
