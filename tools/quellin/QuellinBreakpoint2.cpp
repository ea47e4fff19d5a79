#include "tools/quellin/QuellinBreakpoint2.h"

QuellinBreakpoint2::QuellinBreakpoint2(const std::uint32_t record[6], std::uint32_t identifier)
    // the hit count stays 0: the breakpoint fires on every match; the condition words are kept only
    : ARMRangedBreakpoint(record[0], record[1], record[2], record[3], 0, record[4]), m_identifier(identifier)
{
}
