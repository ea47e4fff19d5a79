/* RPC loader: the host calls the dorrat_ functions by their addresses, with the core stopped
   between calls, and moves data through the buffer announced at start-up. */
#include "dorrat.h"
#include "loader_memory.h"
#include "loader_stop.h"

/* Stops with the report in r0-r3; the host resumes at the return address in lr to end the loader. */
void loader_report(uint32_t r0, uint32_t r1, uint32_t kind, uint32_t tag);

int dorrat_rpc_loader_exit(void)
{
    return LOADER_OK;
}

void dorrat_rpc_loader_start(uint32_t has_parameter, uint32_t parameter);

void loader_main(uint32_t has_parameter, uint32_t parameter)
{
    dorrat_rpc_loader_start(has_parameter, parameter);
}

void dorrat_rpc_loader_start(uint32_t has_parameter, uint32_t parameter)
{
    if (has_parameter)
        memory_set_parameter(0, parameter);
    memory_init();
    loader_report((uint32_t)dorrat_buffer, (uint32_t)dorrat_buffer + BUFFER_SIZE - 1, 0, LOADER_TAG);
    loader_report((uint32_t)dorrat_rpc_loader_exit(), 0, 1, LOADER_TAG);
    for (;;)
        LOADER_STOP();
}
