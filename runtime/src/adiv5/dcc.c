/* Cores behind an ADIv5 debug port (Cortex-M) have no debug comms channel: the debugger serves
   their requests by breakpoint or memory poll. */
#include "../debugio/dcc_channel.h"
