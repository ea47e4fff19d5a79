#pragma once

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"

#include <cstdint>

class ARMXScaleDebugInterface;

// What the XScale breakpoint kinds share: the debug port and one claimed unit. Length 1, no data
// condition; programmed at each resume and cleared at each stop.
class ARMXScaleBreakpoint : public ARMRangedBreakpoint
{
public:
    int unit() const { return m_unit.number(); }
    void remove() override {}
    void chain(ARMBreakpoint *other) override;

protected:
    ARMXScaleBreakpoint(ARMXScaleDebugInterface *debugInterface, std::uint32_t start, std::uint32_t count,
                        std::uint32_t flags, HardwareUnit::Kind kind, const char *noUnitMessage);

    ARMXScaleDebugInterface *m_debugInterface;
    HardwareUnit m_unit;
};

// An instruction breakpoint register IBCR0/IBCR1.
class ARMXScaleInstructionBreakpoint : public ARMXScaleBreakpoint
{
public:
    ARMXScaleInstructionBreakpoint(ARMXScaleDebugInterface *debugInterface, std::uint32_t start,
                                   std::uint32_t count, std::uint32_t flags);
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
};

// A data breakpoint register DBR0/DBR1 with its access code in DBCON.
class ARMXScaleDataBreakpoint : public ARMXScaleBreakpoint
{
public:
    ARMXScaleDataBreakpoint(ARMXScaleDebugInterface *debugInterface, std::uint32_t start, std::uint32_t count,
                            std::uint32_t flags);
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool isAt(std::uint32_t) override { return false; }
    bool isHardwareDataBreakpoint() const override { return true; }

    std::uint32_t accessCode() const { return m_accessCode; }
    // The process-wide copy of DBCON: the two-bit access code of data unit u in bits 2u, 2u + 1.
    static std::uint32_t controlShadow();

private:
    void writeControl(std::uint32_t code);

    std::uint32_t m_accessCode;
};
