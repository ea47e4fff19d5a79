// A memory library for the simulator server's tests: one block of RAM (parameters "base=ADDRESS" and
// "size=BYTES", default 4 MiB at 0) in the board's byte order; every other address refuses. The
// parameter "refuse" makes init fail; with "irq" the board asks for an IRQ whenever it is asked.
#include "target/sim/include/QuellinMemoryInterface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class FlatMemory final : public QuellinMemoryInterface
{
public:
    bool init(bool littleEndian, int count, const char *const *parameters) override
    {
        m_little = littleEndian;
        uint32_t size = 4u << 20;
        for (int i = 0; i < count; ++i) {
            const char *p = parameters[i];
            if (std::strncmp(p, "base=", 5) == 0)
                m_base = uint32_t(std::strtoul(p + 5, nullptr, 0));
            else if (std::strncmp(p, "size=", 5) == 0)
                size = uint32_t(std::strtoul(p + 5, nullptr, 0));
            else if (std::strcmp(p, "refuse") == 0)
                return false;
            else if (std::strcmp(p, "irq") == 0)
                m_irq = true;
        }
        m_ram.assign(size, 0);
        return true;
    }
    void reset() override {}
    void erase(uint32_t address, uint32_t size) override
    {
        for (uint32_t i = 0; i < size; ++i)
            if (uint8_t *b = at(address + i, 1))
                *b = 0xFF;
    }
    void eraseAll() override { std::memset(m_ram.data(), 0xFF, m_ram.size()); }
    bool write8(uint32_t a, uint32_t v) override { return put(a, v, 1); }
    bool write16(uint32_t a, uint32_t v) override { return put(a, v, 2); }
    bool write32(uint32_t a, uint32_t v) override { return put(a, v, 4); }
    bool read8(uint32_t a, uint8_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 1))
            return false;
        *v = uint8_t(w);
        return true;
    }
    bool read16(uint32_t a, uint16_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 2))
            return false;
        *v = uint16_t(w);
        return true;
    }
    bool read32(uint32_t a, uint32_t *v) override { return get(a, *v, 4); }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < count; ++i)
            if (uint8_t *b = at(address + i, 1))
                *b = bytes[i];
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < count; ++i)
            if (uint8_t *b = at(address + i, 1))
                bytes[i] = *b;
    }
    uint32_t queryInterrupt(uint32_t) override { return m_irq ? 1 : 0; }

private:
    uint8_t *at(uint32_t address, uint32_t size)
    {
        const uint64_t offset = uint64_t(address) - m_base;
        if (address < m_base || offset + size > m_ram.size())
            return nullptr;
        return m_ram.data() + offset;
    }
    bool put(uint32_t address, uint32_t value, uint32_t size)
    {
        uint8_t *b = at(address, size);
        if (!b)
            return false;
        for (uint32_t i = 0; i < size; ++i)
            b[m_little ? i : size - 1 - i] = uint8_t(value >> (8 * i));
        return true;
    }
    bool get(uint32_t address, uint32_t &value, uint32_t size)
    {
        const uint8_t *b = at(address, size);
        if (!b)
            return false;
        value = 0;
        for (uint32_t i = 0; i < size; ++i)
            value |= uint32_t(b[m_little ? i : size - 1 - i]) << (8 * i);
        return true;
    }

    bool m_little = true;
    bool m_irq = false;
    uint32_t m_base = 0;
    std::vector<uint8_t> m_ram;
};

} // namespace

extern "C" QuellinMemoryInterface *AllocateQuellinMemoryInterface()
{
    return new FlatMemory;
}

extern "C" void ReleaseQuellinMemoryInterface(QuellinMemoryInterface *memory)
{
    delete static_cast<FlatMemory *>(memory);
}
