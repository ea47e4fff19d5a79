#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

// A breakpoint of the simulator target. Nothing is planted: the run loop asks the breakpoint set
// after every step, so inserting, suspending and removing do nothing.
class QuellinBreakpoint : public ARMRangedBreakpoint
{
public:
    using ARMRangedBreakpoint::ARMRangedBreakpoint;

    void remove() override {}
    void insert(std::uint32_t) override {}
    void suspend() override {}
    // The run stops at exactly the start address.
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
    void chain(ARMBreakpoint *) override {}
};
