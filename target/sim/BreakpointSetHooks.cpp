#include "target/sim/BreakpointSetHooks.h"

#include "debugger/base/ARMBreakpointSet.h"

void BreakpointSetHooks::refresh(RunControl &control)
{
    AddressFilter &filter = control.executionFilter();
    filter.clear();
    bool data = false;
    for (int i = 0; i < m_set.count(); ++i) {
        ARMBreakpoint *b = m_set.at(i);
        auto *ranged = dynamic_cast<ARMRangedBreakpoint *>(b);
        if (!ranged) {
            // Nothing known of its addresses: asked everywhere.
            filter.addAll();
            data = true;
            continue;
        }
        // The address test answers at the start, whatever the flags.
        filter.addRange(ranged->start(), 1);
        if (b->flags & BreakpointFlag::Execute) {
            if (b->flags & BreakpointFlag::Invert)
                filter.addAll();
            else
                filter.addRange(ranged->start(), ranged->length());
        }
        if (b->flags & (BreakpointFlag::DataRead | BreakpointFlag::DataWrite))
            data = true;
    }
    control.setHooks(this);
    control.setDataHooks(data);
}

bool BreakpointSetHooks::executionStop(std::uint32_t pc)
{
    m_set.recordExecutionHits(pc);
    return !m_set.hits().empty() || m_set.containsAddress(pc);
}

bool BreakpointSetHooks::dataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead)
{
    m_set.recordDataAccessHits(address, value, size, isRead);
    return !m_set.hits().empty();
}
