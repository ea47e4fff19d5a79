#pragma once

// The two cores over test memories: RAM at 0-0xFFFF (and, for the Cortex-M3, the system control
// space as plain bytes); every other address refuses.

#include "target/sim/CM3Simulator.h"
#include "target/sim/Quellin.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A memory-simulation library's object over bytes that the subclass places (byte: null where nothing
// answers), in the byte order bigEndian says, with no interrupts.
class ByteLibrary : public QuellinMemoryInterface
{
public:
    bool init(bool, int, const char *const *) override { return true; }
    void reset() override {}
    void erase(uint32_t, uint32_t) override {}
    void eraseAll() override {}
    bool write8(uint32_t a, uint32_t v) override { return put(a, v, 1); }
    bool write16(uint32_t a, uint32_t v) override { return put(a, v, 2); }
    bool write32(uint32_t a, uint32_t v) override { return put(a, v, 4); }
    bool read8(uint32_t a, uint8_t *v) override
    {
        std::uint32_t w = 0;
        const bool ok = get(a, w, 1);
        *v = std::uint8_t(w);
        return ok;
    }
    bool read16(uint32_t a, uint16_t *v) override
    {
        std::uint32_t w = 0;
        const bool ok = get(a, w, 2);
        *v = std::uint16_t(w);
        return ok;
    }
    bool read32(uint32_t a, uint32_t *v) override { return get(a, *v, 4); }
    void writeBytes(uint32_t a, uint32_t n, const uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < n; ++i)
            put(a + i, bytes[i], 1);
    }
    void readBytes(uint32_t a, uint32_t n, uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < n; ++i) {
            std::uint32_t w = 0;
            get(a + i, w, 1);
            bytes[i] = std::uint8_t(w);
        }
    }
    uint32_t queryInterrupt(uint32_t) override { return 0; }

    virtual std::uint8_t *byte(std::uint32_t a) = 0;
    virtual bool put(std::uint32_t a, std::uint32_t v, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i) {
            std::uint8_t *p = byte(a + i);
            if (!p)
                return false;
            *p = std::uint8_t(v >> (8 * (bigEndian ? n - 1 - i : i)));
        }
        return true;
    }
    virtual bool get(std::uint32_t a, std::uint32_t &v, unsigned n)
    {
        v = 0;
        for (unsigned i = 0; i < n; ++i) {
            const std::uint8_t *p = byte(a + i);
            if (!p)
                return false;
            v |= std::uint32_t(*p) << (8 * (bigEndian ? n - 1 - i : i));
        }
        return true;
    }

    bool bigEndian = false;

protected:
    ~ByteLibrary() = default;
};

// The register record's words in hex, eight a line.
inline std::string registerText(const ARMRegisters &r)
{
    std::ostringstream s;
    for (int i = 0; i < ARMRegisterNumber::Count; ++i)
        s << std::hex << std::setw(8) << std::setfill('0') << r.words[i] << (i % 8 == 7 ? "\n" : " ");
    return s.str();
}

// 64 KiB of RAM at 0; everything else refuses.
class RamQuellin : public Quellin
{
public:
    explicit RamQuellin(unsigned architecture = 1, unsigned core = 3) : Quellin(&record, architecture, core)
    {
        notCortexM = true;
        reset();
        running = true;
    }

    void put32(std::uint32_t a, std::uint32_t v)
    {
        for (unsigned i = 0; i < 4; ++i)
            ram[a + i] = std::uint8_t(v >> (8 * i));
    }
    void put16(std::uint32_t a, std::uint32_t v)
    {
        ram[a] = std::uint8_t(v);
        ram[a + 1] = std::uint8_t(v >> 8);
    }

    std::uint8_t &at(std::uint32_t a, bool write)
    {
        if (a >= ram.size())
            throw MemoryError{a, write};
        return ram[a];
    }
    void write8(std::uint32_t a, std::uint32_t v) override { at(a, true) = std::uint8_t(v); }
    void write16(std::uint32_t a, std::uint32_t v) override
    {
        at(a + 1, true);
        put16(a, v);
    }
    void write32(std::uint32_t a, std::uint32_t v) override
    {
        at((a & ~3u) + 3, true);
        put32(a & ~3u, v);
    }
    std::uint32_t read8(std::uint32_t a) override { return at(a, false); }
    std::uint32_t read16(std::uint32_t a) override { return at(a, false) | (std::uint32_t(at(a + 1, false)) << 8); }
    std::uint32_t read32(std::uint32_t a) override
    {
        a &= ~3u;
        at(a + 3, false);
        return ram[a] | (ram[a + 1] << 8) | (ram[a + 2] << 16) | (std::uint32_t(ram[a + 3]) << 24);
    }
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override
    {
        if (a + 3 >= ram.size())
            return false;
        w = read32(a);
        return true;
    }
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override
    {
        if (a + 1 >= ram.size())
            return false;
        h = std::uint16_t(read16(a));
        return true;
    }
    std::uint32_t queryInterrupt(std::uint32_t) override
    {
        std::uint32_t v = interrupt;
        interrupt = 0;
        return v;
    }

    ARMRegisters record;
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    std::uint32_t interrupt = 0;
};

// RAM at 0-0xFFFF, the system control block as plain words; everything else refuses.
class RamCM3 : public CM3Simulator
{
public:
    RamCM3() : CM3Simulator(&record)
    {
        notCortexM = false;
        put32(0, 0x8000);
        put32(4, 0x101);
        for (std::uint32_t v = 2; v < 48; ++v)
            put32(4 * v, 0x2000 + 0x10 * v + 1);   // handler of exception v at 0x2000 + 0x10 v
        reset();
        running = true;
    }
    ~RamCM3() override { notCortexM = true; }

    // Both halves of a 32-bit instruction.
    void stepInstruction()
    {
        do
            step();
        while (holdsFirstHalf());
    }

    bool mapped(std::uint32_t a) const { return a < 0x10000 || (a >= 0xE000E000 && a < 0xE000F000); }
    std::uint8_t &at(std::uint32_t a, bool write)
    {
        if (!mapped(a))
            throw MemoryError{a, write};
        return a < 0x10000 ? ram[a] : scb[a];
    }
    void put32(std::uint32_t a, std::uint32_t v)
    {
        for (unsigned i = 0; i < 4; ++i)
            at(a + i, true) = std::uint8_t(v >> (8 * i));
    }
    void put16(std::uint32_t a, std::uint32_t v)
    {
        at(a, true) = std::uint8_t(v);
        at(a + 1, true) = std::uint8_t(v >> 8);
    }
    void write8(std::uint32_t a, std::uint32_t v) override { at(a, true) = std::uint8_t(v); }
    void write16(std::uint32_t a, std::uint32_t v) override { put16(a, v); }
    void write32(std::uint32_t a, std::uint32_t v) override { put32(a, v); }
    std::uint32_t read8(std::uint32_t a) override { return at(a, false); }
    std::uint32_t read16(std::uint32_t a) override { return at(a, false) | (std::uint32_t(at(a + 1, false)) << 8); }
    std::uint32_t read32(std::uint32_t a) override { return read16(a) | (read16(a + 2) << 16); }
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override
    {
        if (!mapped(a))
            return false;
        w = read32(a);
        return true;
    }
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override
    {
        if (!mapped(a))
            return false;
        h = std::uint16_t(read16(a));
        return true;
    }

    ARMRegisters record;
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    std::map<std::uint32_t, std::uint8_t> scb;
};

// Sets the process's core kind for one test and restores it after.
struct CoreKind
{
    explicit CoreKind(bool cortexM) : saved(notCortexM) { notCortexM = !cortexM; }
    ~CoreKind() { notCortexM = saved; }
    bool saved;
};
