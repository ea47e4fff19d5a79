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
    // The record's words 2 and 3, kept as the client sent them; the server's checks use neither.
    std::uint32_t conditionWord(int index) const { return m_conditionWords[index & 1]; }

    void remove() override {}
    void insert(std::uint32_t) override {}
    void suspend() override {}
    bool isAt(std::uint32_t pc) override { return pc == m_start; }
    void chain(ARMBreakpoint *) override {}

private:
    std::uint32_t m_identifier;
    std::uint32_t m_conditionWords[2];
};
