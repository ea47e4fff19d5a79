#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdint>

class TargetMemoryInterface;

// A breakpoint that replaces the instruction at its address by a breakpoint pattern while the target
// runs and puts the instruction back while it is stopped. Memory is the current target's (the target
// that owns the breakpoint) unless one is given.
class ARMSoftwareBreakpoint : public ARMRangedBreakpoint
{
public:
    // Throws DebuggerBreakpointFailure for a length above 1; reads the instruction to be replaced.
    ARMSoftwareBreakpoint(std::uint32_t start, std::uint32_t length, std::uint32_t dataValue, std::uint32_t dataMask,
                          std::uint32_t count, std::uint32_t flags, TargetMemoryInterface *memory = nullptr);

    void insert(std::uint32_t pc) override;
    void suspend() override { restore(); }
    void remove() override { restore(); }
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
    void chain(ARMBreakpoint *other) override;

    virtual std::uint32_t armPattern() const = 0;
    virtual std::uint16_t thumbPattern() const = 0;

    bool isARMCode() const { return (flags & BreakpointFlag::ARMCode) != 0; }
    bool isInserted() const { return m_inserted; }
    // The instruction the pattern replaces (a Thumb halfword in the low 16 bits).
    std::uint32_t savedInstruction() const { return m_saved; }

protected:
    // Writes the pattern, saving what it replaces.
    void plant();
    // Puts the saved instruction back, unless the program there was replaced meanwhile.
    void restore();

private:
    TargetMemoryInterface &memory() const;
    std::uint32_t readCode() const;
    void writeCode(std::uint32_t value) const;
    std::uint32_t pattern() const { return isARMCode() ? armPattern() : thumbPattern(); }

    TargetMemoryInterface *m_memory;
    std::uint32_t m_saved = 0;
    bool m_inserted = false;
};

// The BKPT instruction of ARMv5 and later cores (XScale, Cortex-M).
class ARMArch5SoftwareBreakpoint : public ARMSoftwareBreakpoint
{
public:
    using ARMSoftwareBreakpoint::ARMSoftwareBreakpoint;

    std::uint32_t armPattern() const override { return 0xE1200070; }
    std::uint16_t thumbPattern() const override { return 0xBE00; }
};
