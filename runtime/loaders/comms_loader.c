/* Comms-channel loader: commands arrive as words in the debug comms channel (CP14) and the answers
   go back the same way, while the core runs. */
#include "dcc_server.h"
#include "loader_memory.h"
#include "loader_stop.h"

void loader_main(void);

void loader_main(void)
{
    memory_init();
    /* ready: the simulator halts on this word and its host drives the core from here on by stepping;
       a breakpoint would stop every step, and on hardware the word does nothing */
    LOADER_HALT_WORD();
    dcc_serve();
    LOADER_HALT_WORD();
    for (;;)
        ;
}
