#include "debugger/base/ARMBreakpointSet.h"

#include "debugger/base/ARMRegisters.h"

#include <algorithm>
#include <exception>

ARMBreakpointSet::~ARMBreakpointSet()
{
    try {
        removeAll(false);
    } catch (...) {
        // the target may already be gone; the breakpoints are deleted either way
    }
}

bool ARMBreakpointSet::add(ARMBreakpoint *breakpoint)
{
    if (breakpoint && !contains(breakpoint))
        m_all.emplace_back(breakpoint);
    return true;
}

bool ARMBreakpointSet::contains(const ARMBreakpoint *breakpoint) const
{
    return std::any_of(m_all.begin(), m_all.end(), [&](const auto &b) { return b.get() == breakpoint; });
}

std::unique_ptr<ARMBreakpoint> ARMBreakpointSet::take(ARMBreakpoint *breakpoint)
{
    auto it = std::find_if(m_all.begin(), m_all.end(), [&](const auto &b) { return b.get() == breakpoint; });
    if (it == m_all.end())
        return nullptr;
    std::unique_ptr<ARMBreakpoint> out = std::move(*it);
    m_all.erase(it);
    dropHit(breakpoint);
    return out;
}

bool ARMBreakpointSet::remove(ARMBreakpoint *breakpoint)
{
    std::unique_ptr<ARMBreakpoint> taken = take(breakpoint);
    if (!taken)
        return false;
    taken.release(); // the caller owns it again
    return true;
}

void ARMBreakpointSet::removeAll(bool internalOnly)
{
    std::exception_ptr failure;
    for (auto &b : m_all) {
        if (internalOnly && !b->isInternal())
            continue;
        try {
            b->remove();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    for (auto it = m_all.begin(); it != m_all.end();) {
        if (!internalOnly || (*it)->isInternal()) {
            dropHit(it->get());
            it = m_all.erase(it);
        } else {
            ++it;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ARMBreakpointSet::discardAll()
{
    m_hits.clear();
    m_all.clear();
}

bool ARMBreakpointSet::containsAddress(std::uint32_t pc) const
{
    return std::any_of(m_all.begin(), m_all.end(), [&](const auto &b) { return b->isAt(pc); });
}

void ARMBreakpointSet::applyAll(std::uint32_t pc)
{
    for (auto &b : m_all)
        b->insert(pc);
}

void ARMBreakpointSet::suspendAll()
{
    for (auto &b : m_all)
        b->suspend();
}

void ARMBreakpointSet::addHit(ARMBreakpoint *breakpoint)
{
    if (std::find(m_hits.begin(), m_hits.end(), breakpoint) == m_hits.end())
        m_hits.push_back(breakpoint);
}

void ARMBreakpointSet::dropHit(const ARMBreakpoint *breakpoint)
{
    m_hits.erase(std::remove(m_hits.begin(), m_hits.end(), breakpoint), m_hits.end());
}

bool ARMBreakpointSet::recordExecutionHits(std::uint32_t pc)
{
    bool any = false;
    for (auto &b : m_all) {
        std::uint8_t counted = 0;
        if (!b->matchesExecution(pc, &counted))
            continue;
        any = true;
        if (!b->isInternal())
            addHit(b.get());
    }
    return any;
}

bool ARMBreakpointSet::checkHitsAt(const ARMRegisters &registers, std::uint8_t *counted)
{
    const std::uint32_t pc = registers.currentRegister(ARMRegisterNumber::PC);
    m_hits.clear();
    bool any = false;
    for (auto &b : m_all) {
        if (b->matchesExecution(pc, counted)) {
            any = true;
            if (!b->isInternal())
                addHit(b.get());
        }
    }
    return any;
}

void ARMBreakpointSet::recordDataAccessHits(std::uint32_t address, std::uint32_t value, std::uint32_t size,
                                            bool isRead)
{
    for (auto &b : m_all)
        if (b->matchesDataAccess(address, value, size, isRead))
            addHit(b.get());
}

bool ARMBreakpointSet::collectHardwareHits(const ValueReader &read)
{
    m_hits.clear();
    bool passedOver = false;
    for (auto &b : m_all) {
        if (!b->isHardwareDataBreakpoint())
            continue;
        // The units compare addresses only; a valued breakpoint's value is tested here.
        const auto *ranged = dynamic_cast<const ARMRangedBreakpoint *>(b.get());
        std::uint32_t value = 0;
        if (ranged && ranged->hasDataCondition() && read && read(ranged->start(), ranged->watchedSize(), value)
            && !ranged->dataMatches(value, ranged->watchedSize())) {
            passedOver = true;
            continue;
        }
        addHit(b.get());
    }
    return passedOver;
}

ARMBreakpoint *ARMBreakpointSet::find(std::uint32_t address, bool includeInternal) const
{
    for (const auto &b : m_all)
        if (b->contains(address) && (includeInternal || !b->isInternal()))
            return b.get();
    return nullptr;
}
