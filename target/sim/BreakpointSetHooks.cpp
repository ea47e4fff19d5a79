#include "target/sim/BreakpointSetHooks.h"

#include "debugger/base/ARMBreakpointSet.h"

#include <algorithm>

void BreakpointSetHooks::refresh(RunControl &control)
{
    // The ranges the filter lets through; all = ~0 length. The filter is made again only when they
    // change, so that code cut into blocks at breakpoints stays cut while the set stays the same.
    std::vector<Range> ranges;
    bool data = false;
    for (int i = 0; i < m_set.count(); ++i) {
        ARMBreakpoint *b = m_set.at(i);
        auto *ranged = dynamic_cast<ARMRangedBreakpoint *>(b);
        if (!ranged) {
            // Nothing known of its addresses: asked everywhere.
            ranges.push_back({0, allAddresses});
            data = true;
            continue;
        }
        if (m_stopsAtStarts)
            ranges.push_back({ranged->start(), 1});
        if (b->flags & BreakpointFlag::Execute) {
            if (b->flags & BreakpointFlag::Invert)
                ranges.push_back({0, allAddresses});
            else
                ranges.push_back({ranged->start(), ranged->length()});
        }
        if (b->flags & (BreakpointFlag::DataRead | BreakpointFlag::DataWrite))
            data = true;
    }
    AddressFilter &filter = control.executionFilter();
    if (ranges != m_ranges || filter.version() != m_filterVersion) {
        // The set keeps the order of adding: a breakpoint added puts its ranges after the others', so
        // only those are added; a removal makes the filter again.
        std::size_t kept = 0;
        if (filter.version() == m_filterVersion && ranges.size() > m_ranges.size()
            && std::equal(m_ranges.begin(), m_ranges.end(), ranges.begin()))
            kept = m_ranges.size();
        else
            filter.clear();
        for (std::size_t i = kept; i < ranges.size(); ++i) {
            const Range &r = ranges[i];
            if (r.length == allAddresses)
                filter.addAll();
            else
                filter.addRange(r.start, std::uint32_t(r.length));
        }
        m_ranges = std::move(ranges);
        m_filterVersion = filter.version();
    }
    control.setHooks(this);
    control.setDataHooks(data);
}

bool BreakpointSetHooks::executionStop(std::uint32_t pc)
{
    const bool fired = m_set.recordExecutionHits(pc);
    return fired || (m_stopsAtStarts && m_set.containsAddress(pc));
}

bool BreakpointSetHooks::dataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead)
{
    m_set.recordDataAccessHits(address, value, size, isRead);
    return !m_set.hits().empty();
}
