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
    // The value last written to debug register 0-5 (0 for others).
    std::uint32_t debugRegister(int reg) const { return reg >= 0 && reg < 6 ? debugRegisters[reg] : 0; }

protected:
    std::uint32_t debugRegisters[6] = {};
};
