#pragma once

#include <cstdint>

// The debug port through which a hardware target controls an ARM core. So far only what the
// debugger's hardware breakpoints program through it; failures are HException.
class ARMDebugInterface
{
public:
    virtual ~ARMDebugInterface() = default;

    // count 32-bit writes from address on; throws "Error writing to memory" or "Memory write
    // operation timed out".
    virtual void write32(std::uint32_t address, std::uint32_t count, const std::uint32_t *words) = 0;
    // One 32-bit write.
    virtual void writeSingle32(std::uint32_t address, std::uint32_t value) = 0;
};
