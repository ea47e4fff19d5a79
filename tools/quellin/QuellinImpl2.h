#pragma once

#include "target/sim/Quellin.h"
#include "tools/quellin/InstructionSetSimulatorMemory.h"

#include <cstdint>

// The server's simulator: the ARM7/ARM9 core over the user's memory library. Data accesses go to
// the library and are checked against the breakpoints; fetches go to the library unchecked.
class QuellinImpl2 : public InstructionSetSimulatorMemory, public Quellin
{
public:
    // architecture 1 to 3 (v4T, v5T, v5TE), core 0 to 9.
    QuellinImpl2(QuellinMemoryInterface *memory, unsigned architecture, unsigned core);

    void write8(std::uint32_t address, std::uint32_t value) override;
    void write16(std::uint32_t address, std::uint32_t value) override;
    void write32(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t read8(std::uint32_t address) override;
    std::uint32_t read16(std::uint32_t address) override;
    std::uint32_t read32(std::uint32_t address) override;

    bool fetchWord(std::uint32_t address, std::uint32_t &word) override;
    bool fetchHalfword(std::uint32_t address, std::uint16_t &halfword) override;
    bool findFetchWindow(std::uint32_t address, FetchWindow &window) override
    {
        std::uint8_t *bytes = nullptr;
        if (!direct.regionOf(address, window.base, window.size, bytes))
            return false;
        window.bytes = bytes;
        window.bigEndian = bigEndian;
        return true;
    }
    // No interrupt source of its own: interrupts come only from the client's RaiseInterrupt.
    std::uint32_t queryInterrupt(std::uint32_t) override { return 0; }

    void reset() override;
    // One whole instruction: both halves of a Thumb BL pair or a 32-bit Thumb instruction.
    void step() override;
    RunStop run(const RunLimits &limits) override;
    void setRunning(bool value) override { running = value; }
    bool isRunning() override { return running; }
    void setAuxiliaryFlag(std::uint8_t value) override { m_auxiliary = value; }
    std::uint8_t auxiliaryFlag() override { return m_auxiliary; }
    void setVectorCatch(std::uint8_t mask) override { vectorCatchMask = mask; }
    std::uint8_t vectorCatch() override { return vectorCatchMask; }
    std::uint8_t vectorCatchCause() override { return caughtVector; }
    void raiseInterrupt(std::uint32_t kind) override;

    // Trace and counting on, both emptied, the instruction count 0.
    void resetStatistics();

private:
    void recorded(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead);

    std::uint8_t m_auxiliary = 0;
};
