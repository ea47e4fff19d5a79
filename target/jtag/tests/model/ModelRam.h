#pragma once

#include <cstdint>
#include <vector>

// A RAM region the model answers in front of a board's memory (for tests that need more RAM than
// the sample boards have, such as large downloads). Little-endian; an empty region answers nothing.
class ModelRam
{
public:
    void map(std::uint32_t base, std::uint32_t size)
    {
        m_base = base;
        m_bytes.assign(size, 0);
    }
    bool contains(std::uint32_t address, unsigned size) const
    {
        return !m_bytes.empty() && address >= m_base && address - m_base <= m_bytes.size() - size;
    }
    std::uint32_t read(std::uint32_t address, unsigned size) const
    {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < size; ++i)
            v |= std::uint32_t(m_bytes[address - m_base + i]) << (8 * i);
        return v;
    }
    void write(std::uint32_t address, unsigned size, std::uint32_t value)
    {
        for (unsigned i = 0; i < size; ++i)
            m_bytes[address - m_base + i] = std::uint8_t(value >> (8 * i));
    }
    std::uint32_t base() const { return m_base; }
    std::vector<std::uint8_t> &bytes() { return m_bytes; }

private:
    std::uint32_t m_base = 0;
    std::vector<std::uint8_t> m_bytes;
};
