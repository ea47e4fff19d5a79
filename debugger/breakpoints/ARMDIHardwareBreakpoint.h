#pragma once

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"

#include <cstdint>

class ARMDIDebugInterface;

// A breakpoint or watchpoint in one of the two EmbeddedICE watchpoint units of an ARM7/ARM9 core.
// The unit is claimed when the breakpoint is made, programmed at every resume and stays programmed
// while the core is stopped; removing it programs zeros. In every mask a set bit is not compared.
class ARMDIHardwareBreakpoint : public ARMRangedBreakpoint
{
public:
    // Control bits of a watchpoint unit.
    static constexpr std::uint32_t Enable = 0x100;
    static constexpr std::uint32_t Chain = 0x40;
    static constexpr std::uint32_t DataAccess = 0x08;
    static constexpr std::uint32_t Write = 0x01;

    // A range of a power-of-two length aligned to it; throws DebuggerBreakpointFailure.
    ARMDIHardwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t start, std::uint32_t length,
                            std::uint32_t dataValue, std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags);
    // A unit with the address value and mask as given (count 0, length 1).
    ARMDIHardwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t addressValue,
                            std::uint32_t addressMask, std::uint32_t dataValue, std::uint32_t dataMask,
                            std::uint32_t flags);
    ~ARMDIHardwareBreakpoint() override;

    void remove() override;
    void insert(std::uint32_t pc) override;
    void suspend() override {}
    bool isAt(std::uint32_t pc) override;
    void chain(ARMBreakpoint *other) override;

    int unit() const { return m_unit.number(); }
    std::uint32_t controlValue() const { return m_controlValue; }
    std::uint32_t controlMask() const { return m_controlMask; }
    std::uint32_t addressValue() const { return m_addressValue; }
    std::uint32_t addressMask() const { return m_addressMask; }
    ARMDIHardwareBreakpoint *partner() const { return m_partner; }

private:
    void setUpUnit(std::uint32_t addressValue, std::uint32_t addressMask);
    void unchain();

    ARMDIDebugInterface *m_debugInterface;
    HardwareUnit m_unit;
    std::uint32_t m_controlValue = Enable;
    std::uint32_t m_controlMask = 0xFFFFFFFF;
    std::uint32_t m_addressValue = 0;
    std::uint32_t m_addressMask = 0;
    ARMDIHardwareBreakpoint *m_partner = nullptr;
    ARMDIHardwareBreakpoint *m_chainedBy = nullptr; // the breakpoint whose partner this one is
};
