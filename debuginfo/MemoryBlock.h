/*
 * Declares two interchangeable variable images behind one cursor interface: one works on its own
 * buffer, the other goes to the target on every access. Code that decodes or encodes a variable
 * can use either through MemoryBlockInterface. With the buffered one, changes stay local until
 * someone takes data() and writes it out.
 */
#pragma once

#include "debuginfo/MemoryBlockInterface.h"

#include <cstdint>
#include <vector>

class DebugExpressionParser;

// A copy of a variable's bytes, filled by its maker and written back as a whole. Reads and writes past
// the end of the block read zeros and write nothing.
class MemoryBlock : public MemoryBlockInterface
{
public:
    // The buffer starts as zeros. start is just the first cursor position; rewind goes to 0, not
    // back to start.
    MemoryBlock(std::uint32_t size, std::uint32_t start, bool bigEndian);

    std::uint32_t size() const { return static_cast<std::uint32_t>(m_data.size()); }
    std::uint8_t *data() { return m_data.data(); }
    bool isBigEndian() const { return m_bigEndian; }

    std::uint32_t position() const override { return m_cursor; }
    void seek(std::uint32_t position) override { m_cursor = position; }
    void rewind() override { m_cursor = 0; }
    // A negative count works through unsigned wraparound: skip(-4) at 12 adds 0xFFFFFFFC and gives
    // 8.
    void skip(std::int32_t count) override { m_cursor += static_cast<std::uint32_t>(count); }
    std::uint64_t readValue(int n) override;
    void writeValue(std::uint64_t value, int n) override;
    void read(std::uint32_t n, std::uint8_t *destination) override;
    void write(std::uint32_t n, const std::uint8_t *source) override;
    void readString(std::uint32_t n, char *destination) override;
    std::uint64_t readBits(std::uint32_t offset, int size, int bitOffset, int bitSize) override;
    void writeBits(std::uint64_t value, std::uint32_t offset, int size, int bitOffset, int bitSize) override;

private:
    // Takes 64-bit arguments so that at + n cannot wrap for 32-bit positions. An access ending
    // exactly at the block's end fits.
    bool fits(std::uint64_t at, std::uint64_t n) const { return at + n <= m_data.size(); }

    std::vector<std::uint8_t> m_data;
    // May lie beyond the end; the accessors check it, seek and skip do not.
    std::uint32_t m_cursor;
    bool m_bigEndian;
};

// A block that holds nothing: every access reads or writes target memory through the parser.
class LazyMemoryBlock : public MemoryBlockInterface
{
public:
    LazyMemoryBlock(DebugExpressionParser *owner, int memoryKind, std::uint32_t baseAddress, bool bigEndian)
        : m_owner(owner), m_bigEndian(bigEndian), m_kind(memoryKind), m_base(baseAddress) {}

    std::uint32_t position() const override { return m_position; }
    void seek(std::uint32_t position) override { m_position = position; }
    void rewind() override { m_position = 0; }
    void skip(std::int32_t count) override { m_position += static_cast<std::uint32_t>(count); }
    std::uint64_t readValue(int n) override;
    void writeValue(std::uint64_t value, int n) override;
    void read(std::uint32_t n, std::uint8_t *destination) override;
    void write(std::uint32_t n, const std::uint8_t *source) override;
    void readString(std::uint32_t n, char *destination) override;
    std::uint64_t readBits(std::uint32_t offset, int size, int bitOffset, int bitSize) override;
    void writeBits(std::uint64_t value, std::uint32_t offset, int size, int bitOffset, int bitSize) override;

private:
    std::uint32_t address() const { return m_base + m_position; }

    // Not owned; it must outlive the block, as each access goes through it.
    DebugExpressionParser *m_owner;
    bool m_bigEndian;
    int m_kind;
    std::uint32_t m_base;
    // Relative to m_base, so seek and position use the same offsets as in a MemoryBlock.
    std::uint32_t m_position = 0;
};
