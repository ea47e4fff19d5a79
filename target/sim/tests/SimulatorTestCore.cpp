#include "SimulatorTestCore.h"

namespace {

unsigned architectureOf(TestCoreKind kind)
{
    switch (kind) {
    case TestCoreKind::ARM7TDMI: return 1;
    case TestCoreKind::ARM946: return 3;
    case TestCoreKind::ARMv6: return 4;
    default: return 6;
    }
}

} // namespace

SimulatorTestCore::SimulatorTestCore(TestCoreKind kind)
    : ARMInstructionSetSimulatorWithRegisters(&record, architectureOf(kind), 1),
      mask(kind == TestCoreKind::CortexM3 ? 0xFF00FDFFu : 0xF80000FFu),
      savedNotCortexM(notCortexM)
{
    notCortexM = kind != TestCoreKind::CortexM3;
    takePsrMask();
    record.words[ARMRegisterNumber::CPSR] = notCortexM ? ARMMode::System : 0x01000000u;
}

SimulatorTestCore::~SimulatorTestCore()
{
    notCortexM = savedNotCortexM;
}

std::uint8_t &SimulatorTestCore::byte(std::uint32_t address, bool write)
{
    if (address >= ram.size())
        throw MemoryError{address, write};
    return ram[address];
}

void SimulatorTestCore::write8(std::uint32_t a, std::uint32_t v)
{
    byte(a, true) = std::uint8_t(v);
}

void SimulatorTestCore::write16(std::uint32_t a, std::uint32_t v)
{
    byte(a + 1, true);
    byte(a, true) = std::uint8_t(v);
    byte(a + 1, true) = std::uint8_t(v >> 8);
}

void SimulatorTestCore::write32(std::uint32_t a, std::uint32_t v)
{
    a &= ~3u;
    byte(a + 3, true);
    for (unsigned i = 0; i < 4; ++i)
        byte(a + i, true) = std::uint8_t(v >> (8 * i));
}

std::uint32_t SimulatorTestCore::read8(std::uint32_t a)
{
    return byte(a, false);
}

std::uint32_t SimulatorTestCore::read16(std::uint32_t a)
{
    return byte(a, false) | (std::uint32_t(byte(a + 1, false)) << 8);
}

std::uint32_t SimulatorTestCore::read32(std::uint32_t a)
{
    a &= ~3u;
    std::uint32_t v = 0;
    for (unsigned i = 0; i < 4; ++i)
        v |= std::uint32_t(byte(a + i, false)) << (8 * i);
    return v;
}

void SimulatorTestCore::step()
{
    try {
        const std::uint32_t pc = record.words[ARMRegisterNumber::PC];
        currentAddress = pc;
        if (!isThumb()) {
            record.words[ARMRegisterNumber::PC] = pc + 4;
            decodeARM(read32(pc));
        } else {
            const std::uint32_t first = read16(pc);
            if (isThumb32FirstHalf(first)) {
                const std::uint32_t second = read16(pc + 2);
                record.words[ARMRegisterNumber::PC] = pc + 4;
                decodeThumb(first);
                decodeThumb(second);
            } else {
                record.words[ARMRegisterNumber::PC] = pc + 2;
                decodeThumb(first);
            }
        }
        ++instructionCount;
    } catch (const MemoryError &) {
        aborted = true;
    }
}
