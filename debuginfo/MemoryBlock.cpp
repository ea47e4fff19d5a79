/*
 * Gives a debugger variable's bytes cursor-based access, either in a local buffer or straight in
 * target memory. Value, byte and bit calls on the buffered block go to m_data; the lazy block
 * sends the same calls to its owner at base plus position, passing the memory kind along.
 * Sequential reads and writes move the cursor by the requested count even when nothing is
 * transferred, so a caller walking a structure stays in step. String and bit accesses leave the
 * cursor where it was.
 */
#include "debuginfo/MemoryBlock.h"

#include "debuginfo/DebugExpressionParser.h"
#include "foundation/Numbers.h"

#include <algorithm>
#include <cstring>

MemoryBlock::MemoryBlock(std::uint32_t size, std::uint32_t start, bool bigEndian)
    : m_data(size), m_cursor(start), m_bigEndian(bigEndian)
{
}

std::uint64_t MemoryBlock::readValue(int n)
{
    // All or nothing: with 4 bytes and the cursor at 2, readValue(4) gives 0, not the two bytes
    // left, and the cursor goes to 6.
    std::uint64_t v = n >= 1 && n <= 8 && fits(m_cursor, n) ? getUInt(m_data.data(), m_cursor, n, m_bigEndian) : 0;
    m_cursor += static_cast<std::uint32_t>(n);
    return v;
}

void MemoryBlock::writeValue(std::uint64_t value, int n)
{
    if (n >= 1 && n <= 8 && fits(m_cursor, n))
        putUInt(m_data.data(), m_cursor, value, n, m_bigEndian);
    m_cursor += static_cast<std::uint32_t>(n);
}

void MemoryBlock::read(std::uint32_t n, std::uint8_t *destination)
{
    // Zeroed first because the copy below may cover just the front part, or nothing when the
    // cursor is past the end.
    std::memset(destination, 0, n);
    if (m_cursor < m_data.size())
        std::memcpy(destination, m_data.data() + m_cursor, std::min<std::uint64_t>(n, m_data.size() - m_cursor));
    m_cursor += n;
}

void MemoryBlock::write(std::uint32_t n, const std::uint8_t *source)
{
    if (m_cursor < m_data.size())
        std::memcpy(m_data.data() + m_cursor, source, std::min<std::uint64_t>(n, m_data.size() - m_cursor));
    m_cursor += n;
}

void MemoryBlock::readString(std::uint32_t n, char *destination)
{
    // With n of 0 the terminator index n - 1 would wrap around.
    if (n == 0)
        return;
    std::uint32_t saved = m_cursor;
    read(n, reinterpret_cast<std::uint8_t *>(destination));
    m_cursor = saved;
    if (!std::memchr(destination, 0, n))
        destination[n - 1] = 0;
}

std::uint64_t MemoryBlock::readBits(std::uint32_t offset, int size, int bitOffset, int bitSize)
{
    // The sum is taken in 64 bits, so a large offset cannot wrap back into the block.
    if (size < 1 || size > 8 || !fits(std::uint64_t(m_cursor) + offset, size))
        return 0;
    return getBitField(m_data.data() + m_cursor, offset, size, bitOffset, bitSize, m_bigEndian, false);
}

void MemoryBlock::writeBits(std::uint64_t value, std::uint32_t offset, int size, int bitOffset, int bitSize)
{
    if (size < 1 || size > 8 || !fits(std::uint64_t(m_cursor) + offset, size))
        return;
    putBitField(m_data.data() + m_cursor, offset, value, size, bitOffset, bitSize, m_bigEndian, false);
}

std::uint64_t LazyMemoryBlock::readValue(int n)
{
    std::uint8_t buffer[8] = {};
    int count = std::clamp(n, 0, 8);
    read(static_cast<std::uint32_t>(count), buffer);
    // read has moved the position by count already; this adds the rest. For n = 12 it reads 8
    // bytes and still moves 12.
    m_position += static_cast<std::uint32_t>(n - count);
    return getUInt(buffer, 0, count, m_bigEndian);
}

void LazyMemoryBlock::writeValue(std::uint64_t value, int n)
{
    std::uint8_t buffer[8] = {};
    int count = std::clamp(n, 0, 8);
    putUInt(buffer, 0, value, count, m_bigEndian);
    write(static_cast<std::uint32_t>(count), buffer);
    m_position += static_cast<std::uint32_t>(n - count);
}

void LazyMemoryBlock::read(std::uint32_t n, std::uint8_t *destination)
{
    m_owner->readMemoryOfKind(m_kind, address(), n, destination);
    m_position += n;
}

void LazyMemoryBlock::write(std::uint32_t n, const std::uint8_t *source)
{
    m_owner->writeMemoryOfKind(m_kind, address(), n, source);
    m_position += n;
}

void LazyMemoryBlock::readString(std::uint32_t n, char *destination)
{
    if (n == 0)
        return;
    std::memset(destination, 0, n);
    read(n, reinterpret_cast<std::uint8_t *>(destination));
    // Undoes the advance made by read.
    m_position -= n;
    if (!std::memchr(destination, 0, n))
        destination[n - 1] = 0;
}

std::uint64_t LazyMemoryBlock::readBits(std::uint32_t offset, int size, int bitOffset, int bitSize)
{
    if (size < 1 || size > 8)
        return 0;
    std::uint8_t buffer[8] = {};
    m_owner->readMemoryOfKind(m_kind, address() + offset, static_cast<std::uint32_t>(size), buffer);
    return getBitField(buffer, 0, size, bitOffset, bitSize, m_bigEndian, false);
}

void LazyMemoryBlock::writeBits(std::uint64_t value, std::uint32_t offset, int size, int bitOffset, int bitSize)
{
    if (size < 1 || size > 8)
        return;
    std::uint8_t buffer[8] = {};
    // A field shares its storage unit with others, so the unit is fetched, changed and written
    // back whole; starting from zeros would clear the neighbours.
    m_owner->readMemoryOfKind(m_kind, address() + offset, static_cast<std::uint32_t>(size), buffer);
    putBitField(buffer, 0, value, size, bitOffset, bitSize, m_bigEndian, false);
    m_owner->writeMemoryOfKind(m_kind, address() + offset, static_cast<std::uint32_t>(size), buffer);
}
