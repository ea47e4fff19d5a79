#pragma once

#include <cstdint>

// The byte image of one variable while the debugger reads or writes it, with a cursor. Bit offsets are
// DWARF 2's: bits from the most significant bit of the storage unit to that of the field.
class MemoryBlockInterface
{
public:
    virtual ~MemoryBlockInterface() = default;
    virtual std::uint32_t position() const = 0;
    virtual void seek(std::uint32_t position) = 0;
    virtual void rewind() = 0;
    virtual void skip(std::int32_t count) = 0;
    virtual std::uint64_t readValue(int n) = 0;
    virtual void writeValue(std::uint64_t value, int n) = 0;
    virtual void read(std::uint32_t n, std::uint8_t *destination) = 0;
    virtual void write(std::uint32_t n, const std::uint8_t *source) = 0;
    // Copies n bytes and makes sure they hold a NUL; the cursor stays.
    virtual void readString(std::uint32_t n, char *destination) = 0;
    virtual std::uint64_t readBits(std::uint32_t offset, int size, int bitOffset, int bitSize) = 0;
    virtual void writeBits(std::uint64_t value, std::uint32_t offset, int size, int bitOffset, int bitSize) = 0;
};
