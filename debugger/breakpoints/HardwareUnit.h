#pragma once

#include <cstdint>

// The two process-wide allocation masks of hardware breakpoint units, one bit per unit, lowest free
// unit first: instruction units (EmbeddedICE watchpoint units, XScale instruction breakpoints, FPB
// comparators) and data units (XScale data breakpoints, DWT comparators).
//
// A claim is a HardwareUnit. Clearing the masks at the end of a debug session starts a new
// generation: units claimed before it are then no longer released by their holders, so a breakpoint
// that outlives the session (its target was disconnected and never took it out) cannot free a unit
// that a breakpoint of the next session holds. Every unit is released exactly once.
class HardwareUnit
{
public:
    enum Kind { Instruction, Data };

    HardwareUnit() = default;
    // Claims the lowest free unit below count; isValid() tells whether one was free.
    HardwareUnit(Kind kind, int count);
    ~HardwareUnit() { release(); }
    HardwareUnit(HardwareUnit &&other) noexcept;
    HardwareUnit &operator=(HardwareUnit &&other) noexcept;
    HardwareUnit(const HardwareUnit &) = delete;
    HardwareUnit &operator=(const HardwareUnit &) = delete;

    bool isValid() const { return m_unit >= 0; }
    // The unit number; -1 while none is held.
    int number() const { return m_unit; }
    // Gives the unit back (once; nothing when none is held or its session has ended).
    void release();
    // Two holders of the same kind exchange their units (chained EmbeddedICE units).
    void swap(HardwareUnit &other) noexcept;

    // The debugger's breakpoint reset: both masks cleared, a new generation begun.
    static void resetAll();
    static std::uint32_t mask(Kind kind);

private:
    Kind m_kind = Instruction;
    int m_unit = -1;
    std::uint32_t m_generation = 0;
};
