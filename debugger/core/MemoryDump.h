#pragma once

#include <cstdint>

// Receiver of a memory read of the debugger (the memory window): the block's start, then one call
// per unit with the unit's address and value.
class MemoryDump
{
public:
    virtual ~MemoryDump() = default;
    // addressDigits is always 8 from the ARM debugger (32-bit addresses); count units of unitSize bytes follow.
    virtual void begin(std::uint32_t address, int addressDigits, int unitSize, std::uint32_t count) = 0;
    virtual void value(std::uint32_t address, std::uint32_t value) = 0;
};
