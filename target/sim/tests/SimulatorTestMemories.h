#pragma once

// The two cores over test memories: RAM at 0-0xFFFF (and, for the Cortex-M3, the system control
// space as plain bytes); every other address refuses.

#include "target/sim/CM3Simulator.h"
#include "target/sim/Quellin.h"

#include <cstdint>
#include <map>
#include <vector>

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
