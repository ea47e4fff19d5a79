/* RPC loader in comms-channel mode: the host calls the dorrat_ functions through the call command of
   the comms-channel server while the core runs, and moves data through the buffer announced at
   start-up with the server's write and read commands. The reports go out as four words each. */
#include "dcc_server.h"
#include "dorrat.h"
#include "loader_memory.h"
#include "loader_stop.h"

static void report(uint32_t status, uint32_t message, uint32_t kind)
{
    dcc_put(status);
    dcc_put(message);
    dcc_put(kind);
    dcc_put(LOADER_TAG);
}

int dorrat_dcc_rpc_loader_exit(void)
{
    return LOADER_OK;
}

void dorrat_dcc_rpc_loader_start(uint32_t has_parameter, uint32_t parameter);

void loader_main(uint32_t has_parameter, uint32_t parameter)
{
    dorrat_dcc_rpc_loader_start(has_parameter, parameter);
}

void dorrat_dcc_rpc_loader_start(uint32_t has_parameter, uint32_t parameter)
{
    if (has_parameter)
        memory_set_parameter(0, parameter);
    memory_init();
    /* as the comms-channel loader: the simulator halts here and its host steps the core from now on */
    LOADER_HALT_WORD();
    report((uint32_t)dorrat_buffer, (uint32_t)dorrat_buffer + BUFFER_SIZE - 1, 0);
    dcc_serve();
    report((uint32_t)dorrat_dcc_rpc_loader_exit(), 0, 1);
    LOADER_HALT_WORD();
    for (;;)
        ;
}
