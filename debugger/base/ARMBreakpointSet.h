#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ARMRegisters;

// The breakpoints given to one ARM target and those hit at its last stop. Both lists keep the order
// in which breakpoints were added (hits: the order they were recorded), so the breakpoint reported
// as hit is the same on every run. The set owns its breakpoints; the hit list only refers to them.
class ARMBreakpointSet
{
public:
    ARMBreakpointSet() = default;
    ARMBreakpointSet(const ARMBreakpointSet &) = delete;
    ARMBreakpointSet &operator=(const ARMBreakpointSet &) = delete;
    // Takes every breakpoint out of the target and deletes it; a failure to take one out is dropped.
    ~ARMBreakpointSet();

    // Takes ownership; a breakpoint already present is not added twice.
    bool add(ARMBreakpoint *breakpoint);
    // Erases it from the set without taking it out of the target; the caller owns it again. False
    // when it was not there.
    bool remove(ARMBreakpoint *breakpoint);
    // remove() with the ownership in the result; null when it was not there.
    std::unique_ptr<ARMBreakpoint> take(ARMBreakpoint *breakpoint);
    // Takes out of the target and deletes every breakpoint (with internalOnly, the internal ones).
    // A failure to take one out is thrown after all of them are deleted.
    void removeAll(bool internalOnly);
    // Deletes every breakpoint without taking it out of the target (the target is going away).
    void discardAll();

    void clearHits() { m_hits.clear(); }
    bool containsAddress(std::uint32_t pc) const;
    void applyAll(std::uint32_t pc);
    void suspendAll();
    // Records the non-internal breakpoints that fire at pc. Each counts down its own ignore count: one
    // still counting hides no other. True when any fired, internal ones included (a run stops then).
    bool recordExecutionHits(std::uint32_t pc);
    // Re-evaluates the hits at the record's current PC; true when any breakpoint fired, internal ones
    // included.
    bool checkHitsAt(const ARMRegisters &registers, std::uint8_t *counted);
    void recordDataAccessHits(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead);
    // What a watched location holds now: size bytes (1, 2 or 4) at the address as the target's byte
    // order gives them; false when it cannot be read.
    using ValueReader = std::function<bool(std::uint32_t address, std::uint32_t size, std::uint32_t &value)>;
    // The hardware stopped on a data watchpoint without saying which: every hardware data breakpoint is
    // hit, except one whose data condition the value it watches fails (read with the reader; without a
    // reader, or when the value cannot be read, it is hit). True when one was passed over for its
    // value: with no hit then, the stop was none the user asked for.
    bool collectHardwareHits(const ValueReader &read = {});
    ARMBreakpoint *find(std::uint32_t address, bool includeInternal) const;

    int count() const { return int(m_all.size()); }
    bool isEmpty() const { return m_all.empty(); }
    ARMBreakpoint *at(int i) const { return m_all[std::size_t(i)].get(); }
    bool contains(const ARMBreakpoint *breakpoint) const;
    const std::vector<ARMBreakpoint *> &hits() const { return m_hits; }
    ARMBreakpoint *firstHit() const { return m_hits.empty() ? nullptr : m_hits.front(); }

private:
    void addHit(ARMBreakpoint *breakpoint);
    void dropHit(const ARMBreakpoint *breakpoint);

    std::vector<std::unique_ptr<ARMBreakpoint>> m_all;
    std::vector<ARMBreakpoint *> m_hits;
};
