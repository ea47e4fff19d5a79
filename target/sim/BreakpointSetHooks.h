#pragma once

#include "target/sim/SimulatorRun.h"

#include <cstdint>
#include <vector>

class ARMBreakpointSet;

// A run's hooks over a debugger's breakpoint set, with the rules the simulator has always had: after
// a step, a data access hit stops the run; otherwise the PC is recorded as an execution hit and the
// run stops when a hit was recorded or a breakpoint sits at the PC. refresh fills the run's filter
// and data-hook switch from the set's current breakpoints; call it whenever the set may have changed.
class BreakpointSetHooks : public SimulatorHooks
{
public:
    explicit BreakpointSetHooks(ARMBreakpointSet &set) : m_set(set) {}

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
    std::vector<Range> m_ranges;
    unsigned m_filterVersion = ~0u;

};
