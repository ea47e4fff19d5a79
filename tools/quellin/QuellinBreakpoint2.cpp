#include "tools/quellin/QuellinBreakpoint2.h"

QuellinBreakpoint2::QuellinBreakpoint2(const std::uint32_t record[6], std::uint32_t identifier)
    // The hit count stays 0: the breakpoint fires on every match. The condition words are kept only,
    // so the range has no data condition (clients send anything there, zeros above all).
    : ARMRangedBreakpoint(record[0], record[1], 0, 0xFFFFFFFF, 0, record[4]), m_identifier(identifier),
      m_conditionWords{record[2], record[3]}
{
}
