#pragma once

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"

#include <cstdint>

class ADIv5DebugInterface;

// What the Cortex-M breakpoint kinds share: the debug port and one claimed comparator.
class ADIv5Breakpoint : public ARMRangedBreakpoint
{
public:
    // Cortex-M system addresses of the comparators.
    static constexpr std::uint32_t FPBComparator0 = 0xE0002008;
    static constexpr std::uint32_t DWTComparator0 = 0xE0001020;
    static constexpr std::uint32_t DWTMask0 = 0xE0001024;
    static constexpr std::uint32_t DWTFunction0 = 0xE0001028;

    int unit() const { return m_unit.number(); }
    void chain(ARMBreakpoint *other) override;

protected:
    ADIv5Breakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start, std::uint32_t count,
                    std::uint32_t flags);

    ADIv5DebugInterface *m_debugInterface;
    HardwareUnit m_unit;
};

// An FPB comparator breaking on one instruction address.
class ADIv5InstructionBreakpoint : public ADIv5Breakpoint
{
public:
    ADIv5InstructionBreakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start, std::uint32_t count,
                               std::uint32_t flags);
    void remove() override;
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
};

// A DWT comparator watching a naturally aligned power-of-two range; the range of the breakpoint is
// its start, the watched size is in the size exponent.
class ADIv5DataBreakpoint : public ADIv5Breakpoint
{
public:
    ADIv5DataBreakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start, std::uint32_t length,
                        std::uint32_t count, std::uint32_t flags);
    void remove() override {}
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool isAt(std::uint32_t) override { return false; }
    bool isHardwareDataBreakpoint() const override { return true; }

    std::uint32_t sizeExponent() const { return m_sizeExponent; }
    std::uint32_t functionCode() const { return m_function; }

private:
    std::uint32_t m_sizeExponent = 0;
    std::uint32_t m_function = 0;
};
