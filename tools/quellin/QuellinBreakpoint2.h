#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdint>

// A breakpoint of the simulator server: a range with the execution and data checks of the simulator,
// known to the client by a number. Nothing is planted; the server checks every step.
class QuellinBreakpoint2 : public ARMRangedBreakpoint
{
public:
    // The client's record: start, length, two condition words, flags, one unused word.
    QuellinBreakpoint2(const std::uint32_t record[6], std::uint32_t identifier);

    std::uint32_t identifier() const { return m_identifier; }

    void remove() override {}
    void insert(std::uint32_t) override {}
    void suspend() override {}
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
    void chain(ARMBreakpoint *) override {}

private:
    std::uint32_t m_identifier;
};
