#pragma once

#include "target/sim/include/QuellinMemoryInterface.h"

#include <cstdint>
#include <cstring>
#include <string>

// The host regions a memory-simulation library hands the core (QuellinDirectRegions): accesses that
// lie wholly inside one are made in place; everything else goes to the library's operations.
class DirectMemory
{
public:
    static constexpr int maxRegions = 16;

    // Takes the library's list; the text of the refusal when the regions are too many, empty, overlap
    // or pass the top of the address space (nothing is taken then), else empty.
    std::string setRegions(const QuellinDirectRegion *regions, int count);
    void clear()
    {
        m_count = 0;
        ++m_version;
    }
    int count() const { return m_count; }
    // Moves on whenever the regions change.
    unsigned version() const { return m_version; }

    // Region i (0 to count - 1), in address order.
    struct View
    {
        std::uint32_t base;
        std::uint32_t size;
        std::uint8_t *bytes;
        bool writes;   // the program's stores go in place
    };
    View region(int i) const { return {m_regions[i].base, m_regions[i].size, m_regions[i].bytes, m_regions[i].writes}; }

    // The bytes of [address, address + size) when they lie inside one region, else null.
    const std::uint8_t *readable(std::uint32_t address, std::uint32_t size) const
    {
        if (address > m_top)
            return nullptr;
        for (int i = 0; i < m_count; ++i) {
            const Region &r = m_regions[i];
            const std::uint32_t offset = address - r.base;
            if (offset < r.size && r.size - offset >= size)
                return r.bytes + offset;
        }
        return nullptr;
    }
    // The same for the program's stores: only regions that take them in place.
    std::uint8_t *writable(std::uint32_t address, std::uint32_t size) const
    {
        if (address > m_top)
            return nullptr;
        for (int i = 0; i < m_count; ++i) {
            const Region &r = m_regions[i];
            const std::uint32_t offset = address - r.base;
            if (offset < r.size && r.size - offset >= size)
                return r.writes ? r.bytes + offset : nullptr;
        }
        return nullptr;
    }

    // The region holding address.
    bool regionOf(std::uint32_t address, std::uint32_t &base, std::uint32_t &size, std::uint8_t *&bytes) const
    {
        if (address > m_top)
            return false;
        for (int i = 0; i < m_count; ++i) {
            const Region &r = m_regions[i];
            if (address - r.base < r.size) {
                base = r.base;
                size = r.size;
                bytes = r.bytes;
                return true;
            }
        }
        return false;
    }

    static std::uint32_t load(const std::uint8_t *p, unsigned size, bool bigEndian)
    {
        if (size == 1)
            return *p;
        if (size == 2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return bigEndian == hostLittleEndian() ? swap16(v) : v;
        }
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return bigEndian == hostLittleEndian() ? swap32(v) : v;
    }
    static void store(std::uint8_t *p, std::uint32_t value, unsigned size, bool bigEndian)
    {
        if (size == 1) {
            *p = std::uint8_t(value);
        } else if (size == 2) {
            std::uint16_t v = std::uint16_t(value);
            if (bigEndian == hostLittleEndian())
                v = swap16(v);
            std::memcpy(p, &v, 2);
        } else {
            if (bigEndian == hostLittleEndian())
                value = swap32(value);
            std::memcpy(p, &value, 4);
        }
    }

private:
    struct Region
    {
        std::uint32_t base;
        std::uint32_t size;
        std::uint8_t *bytes;
        bool writes;
    };
    static constexpr bool hostLittleEndian()
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return false;
#else
        return true;
#endif
    }
    static std::uint16_t swap16(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }
    static std::uint32_t swap32(std::uint32_t v) { return __builtin_bswap32(v); }

    Region m_regions[maxRegions] = {};
    int m_count = 0;
    unsigned m_version = 0;
    // The last byte of the highest region: the peripherals above it cost one compare.
    std::uint32_t m_top = 0;
};
