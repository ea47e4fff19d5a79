#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Instruction trace and execution counts of a target that records them (the simulator), for the
// debugger's trace and execution-count views.
class ARMTargetTraceInterface
{
public:
    using ExecutionCounts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    virtual ~ARMTargetTraceInterface() = default;
    // (address, count) pairs in ascending address order; bit 0 of an address is set for Thumb.
    virtual const ExecutionCounts &executionCounts() = 0;
    virtual void clearTrace() = 0;
    virtual void setTraceEnabled(bool enabled) = 0;
    virtual bool traceEnabled() = 0;
    virtual void setTraceWrap(bool wrap) = 0;
    virtual bool traceWrap() = 0;
    // Addresses of the last instructions executed, oldest first; bit 0 set for Thumb.
    virtual std::vector<std::uint32_t> trace() = 0;
};
