#pragma once

#include "target/jtag/ARMDebugInterface.h"

#include <cstdint>

// The debug port of XScale cores.
class ARMXScaleDebugInterface : public ARMDebugInterface
{
public:
    using ARMDebugInterface::ARMDebugInterface;

    // Debug register numbers of writeDebugRegister.
    enum DebugRegister { IBCR0 = 0, IBCR1 = 1, DBR0 = 2, DBR1 = 3, DBCON = 4 };

    // Writes debug register 0-5; throws "Cannot set debug register".
    virtual void writeDebugRegister(int reg, std::uint32_t value) = 0;
};
