#include "tools/quellin/InstructionSetSimulatorMemory.h"

#include "tools/quellin/QuellinBreakpoint2.h"

QuellinBreakpoint2 *InstructionSetSimulatorMemory::createBreakpoint(const std::uint32_t record[6])
{
    auto *breakpoint = new QuellinBreakpoint2(record, nextIdentifier++);
    breakpoints.add(breakpoint);   // the set owns it
    hooks.refresh(runControl);
    return breakpoint;
}

void InstructionSetSimulatorMemory::removeBreakpoint(std::uint32_t identifier)
{
    for (int i = 0; i < breakpoints.count(); ++i) {
        auto *breakpoint = static_cast<QuellinBreakpoint2 *>(breakpoints.at(i));
        if (breakpoint->identifier() == identifier) {
            breakpoints.take(breakpoint);   // deleted here
            hooks.refresh(runControl);
            return;
        }
    }
}

std::uint32_t InstructionSetSimulatorMemory::hitIdentifier() const
{
    const ARMBreakpoint *hit = breakpoints.firstHit();
    return hit ? static_cast<const QuellinBreakpoint2 *>(hit)->identifier() : 0;
}
