#pragma once

#include "target/jtag/ARMDebugInterface.h"

#include <cstdint>

// The debug port of ARM7/ARM9 cores with EmbeddedICE logic.
class ARMDIDebugInterface : public ARMDebugInterface
{
public:
    // Programs EmbeddedICE watchpoint unit 0 or 1 (registers 8 + 8 * unit to 13 + 8 * unit); in every
    // mask a set bit is not compared. False for any other unit.
    virtual bool setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask,
                                   std::uint32_t dataValue, std::uint32_t dataMask, std::uint32_t controlValue,
                                   std::uint32_t controlMask) = 0;
};
