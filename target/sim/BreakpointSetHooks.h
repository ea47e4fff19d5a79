#pragma once

#include "target/sim/SimulatorRun.h"

#include <cstdint>
#include <vector>

class ARMBreakpointSet;

// A run's hooks over a debugger's breakpoint set: after a step, a data access hit stops the run;
// otherwise the PC is recorded as an execution hit and the run stops when a breakpoint fired there
// (an internal one too); a breakpoint still counting down its ignore count lets the run go on. The
// simulator server's protocol also stops wherever a breakpoint starts at the PC, whatever its flags
// (its breakpoints have no ignore count). refresh fills the run's filter and data-hook switch from
// the set's current breakpoints; call it whenever the set may have changed.
class BreakpointSetHooks : public SimulatorHooks
{
public:
    enum Stops { AtFiringBreakpoints, AlsoAtBreakpointStarts };
    explicit BreakpointSetHooks(ARMBreakpointSet &set, Stops stops = AtFiringBreakpoints)
        : m_set(set), m_stopsAtStarts(stops == AlsoAtBreakpointStarts)
    {
    }

    void refresh(RunControl &control);

    bool executionStop(std::uint32_t pc) override;
    bool dataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead) override;

private:
    struct Range
    {
        std::uint32_t start;
        std::uint64_t length;
        bool operator==(const Range &o) const { return start == o.start && length == o.length; }
        bool operator!=(const Range &o) const { return !(*this == o); }
    };
    static constexpr std::uint64_t allAddresses = ~std::uint64_t(0);

    ARMBreakpointSet &m_set;
    const bool m_stopsAtStarts;
    std::vector<Range> m_ranges;
    unsigned m_filterVersion = ~0u;
};
