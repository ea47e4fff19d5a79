/* The parameter word of the breakpoint and memory-poll transports, in a member of its own so that
   either transport can be linked alone. */
#include "dbgio_internal.h"

volatile uint32_t dbgCommWord;
