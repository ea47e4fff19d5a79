#pragma once

#include "target/jtag/ARMDebugInterface.h"

// The debug port of Cortex-M cores behind an ADIv5 debug port: the core's debug registers (FPB,
// DWT) are written with the port's 32-bit memory writes.
class ADIv5DebugInterface : public ARMDebugInterface
{
};
