#pragma once

#include "debugger/base/ARMBreakpointSet.h"
#include "debugger/base/ARMRegisters.h"
#include "target/sim/BreakpointSetHooks.h"
#include "target/sim/DirectMemory.h"
#include "target/sim/InstructionSetSimulatorMemoryInterface.h"
#include "target/sim/SimulatorRun.h"

#include <cstdint>

class QuellinMemoryInterface;
class QuellinBreakpoint2;

// The memory side of the server's simulator and the controls the command loop drives: the user's
// memory library, the breakpoints checked against every data access, and the register record.
class InstructionSetSimulatorMemory : public InstructionSetSimulatorMemoryInterface
{
public:
    explicit InstructionSetSimulatorMemory(QuellinMemoryInterface *memory) : memory(memory)
    {
        hooks.refresh(runControl);
    }

    virtual void reset() = 0;
    virtual void step() = 0;
    // Steps until a stop, with the breakpoints' rules (SimulatorRun.h).
    virtual RunStop run(const RunLimits &limits) = 0;
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() = 0;
    virtual void setAuxiliaryFlag(std::uint8_t value) = 0;
    virtual std::uint8_t auxiliaryFlag() = 0;
    virtual void setVectorCatch(std::uint8_t mask) = 0;
    virtual std::uint8_t vectorCatch() = 0;
    virtual std::uint8_t vectorCatchCause() = 0;
    // 0 IRQ, 1 FIQ; other kinds do nothing.
    virtual void raiseInterrupt(std::uint32_t kind) = 0;

    // A new breakpoint from the client's 24-byte record, owned by the set; identifiers count up from 1.
    QuellinBreakpoint2 *createBreakpoint(const std::uint32_t record[6]);
    // Removes the first breakpoint with that identifier; nothing when there is none.
    void removeBreakpoint(std::uint32_t identifier);
    // The identifier of the first breakpoint hit, 0 when none was.
    std::uint32_t hitIdentifier() const;

    ARMBreakpointSet breakpoints;
    BreakpointSetHooks hooks{breakpoints, BreakpointSetHooks::AlsoAtBreakpointStarts};
    RunControl runControl;
    // The library's regions, when it offers them.
    DirectMemory direct;
    bool bigEndian = false;
    std::uint32_t nextIdentifier = 1;
    QuellinMemoryInterface *memory;   // owned by the library
    ARMRegisters registerRecord;
};
