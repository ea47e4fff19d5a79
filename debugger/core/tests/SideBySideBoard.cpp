// Memory simulation of the board the ARM7 programs run on beside gdb: RAM from 0 as on the emulated
// board, and of its interrupt controller the part those programs use: an enable mask and software
// requests, whose enabled lines raise IRQ.
#include "QuellinMemoryInterface.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t ramSize = 0x200000u;
constexpr uint32_t vicBase = 0x10140000u, vicSize = 0x1000u;
enum : uint32_t { IrqStatus = 0x00, RawIntr = 0x08, IntEnable = 0x10, IntEnClear = 0x14, SoftInt = 0x18,
                  SoftIntClear = 0x1C };

class SideBySideBoard final : public QuellinMemoryInterface
{
public:
    SideBySideBoard() : m_ram(ramSize) {}

    // Keeps the byte order that store and load apply. The board takes no arguments, so a count
    // other than 0 returns false.
    bool init(bool littleEndian, int count, const char *const *) override
    {
        m_littleEndian = littleEndian;
        return count == 0;
    }
    // Clears the interrupt controller only; RAM keeps its contents, so a program already loaded
    // survives a reset.
    void reset() override { m_enable = m_soft = 0; }
    void erase(uint32_t, uint32_t) override {}
    void eraseAll() override {}
    bool write8(uint32_t address, uint32_t value) override { return store(address, value, 1); }
    bool write16(uint32_t address, uint32_t value) override { return store(address, value, 2); }
    bool write32(uint32_t address, uint32_t value) override { return store(address, value, 4); }
    bool read8(uint32_t address, uint8_t *value) override
    {
        // load sets v to 0 before it checks the address, so a failed read still hands the caller 0
        // along with false.
        uint32_t v = 0;
        const bool ok = load(address, v, 1);
        *value = uint8_t(v);
        return ok;
    }
    bool read16(uint32_t address, uint16_t *value) override
    {
        uint32_t v = 0;
        const bool ok = load(address, v, 2);
        *value = uint16_t(v);
        return ok;
    }
    bool read32(uint32_t address, uint32_t *value) override { return load(address, *value, 4); }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t *bytes) override
    {
        // Block copies reach RAM only, never the controller's registers, and ignore the byte
        // order. Bytes outside RAM are dropped here and read back as 0 in readBytes, with no error
        // reported.
        for (uint32_t i = 0; i < count; ++i)
            if (address + i < ramSize)
                m_ram[address + i] = bytes[i];
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = address + i < ramSize ? m_ram[address + i] : 0;
    }
    // Computed afresh on each call, so the request stays up until the program clears the line
    // through SoftIntClear or IntEnClear.
    uint32_t queryInterrupt(uint32_t) override { return (m_soft & m_enable) ? 1 : 0; }

private:
    bool store(uint32_t address, uint32_t value, uint32_t size)
    {
        // The first test keeps the sum from wrapping: without it, address 0xFFFFFFFF with size 1
        // would give 0 and pass as RAM.
        if (address < ramSize && address + size <= ramSize) {
            // Lowest address first: 0x11223344 stored as a word puts 0x44 at address when
            // little-endian (shift 0) and 0x11 when big-endian (shift 24). load uses the same
            // shifts.
            for (uint32_t i = 0; i < size; ++i)
                m_ram[address + i] = uint8_t(value >> (8 * (m_littleEndian ? i : size - 1 - i)));
            return true;
        }
        // For an address below vicBase the unsigned difference wraps to a huge value, so one
        // comparison checks both ends. The controller answers word accesses only.
        if (address - vicBase >= vicSize || size != 4)
            return false;
        switch (address - vicBase) {
        // Writes set or clear just the bits that are 1: with m_enable at 5, writing 1 to
        // IntEnClear leaves 4.
        case IntEnable: m_enable |= value; break;
        case IntEnClear: m_enable &= ~value; break;
        case SoftInt: m_soft |= value; break;
        case SoftIntClear: m_soft &= ~value; break;
        default: break;
        }
        return true;
    }
    bool load(uint32_t address, uint32_t &value, uint32_t size)
    {
        value = 0;
        if (address < ramSize && address + size <= ramSize) {
            for (uint32_t i = 0; i < size; ++i)
                value |= uint32_t(m_ram[address + i]) << (8 * (m_littleEndian ? i : size - 1 - i));
            return true;
        }
        if (address - vicBase >= vicSize || size != 4)
            return false;
        switch (address - vicBase) {
        case IrqStatus: value = m_soft & m_enable; break;
        case RawIntr: value = m_soft; break;
        case IntEnable: value = m_enable; break;
        case SoftInt: value = m_soft; break;
        // Other offsets, IntEnClear and SoftIntClear among them, read as the 0 set at the top, and
        // the access still succeeds.
        default: break;
        }
        return true;
    }

    std::vector<uint8_t> m_ram;
    bool m_littleEndian = true;
    uint32_t m_enable = 0;
    uint32_t m_soft = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) QuellinMemoryInterface *AllocateQuellinMemoryInterface()
{
    return new SideBySideBoard;
}

extern "C" __attribute__((visibility("default"))) void ReleaseQuellinMemoryInterface(QuellinMemoryInterface *memory)
{
    // Deleting through the concrete type frees the RAM vector whatever destructor the interface
    // declares, so memory must come from AllocateQuellinMemoryInterface.
    delete static_cast<SideBySideBoard *>(memory);
}
