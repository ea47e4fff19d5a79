#include "target/sim/StepSimulator.h"

#include "target/sim/ARMExecution.h"
#include "target/sim/ARMSimulatorBits.h"

#include <memory>

StepSimulator::StepSimulator(unsigned architecture)
    : ARMInstructionSetSimulatorWithRegisters(nullptr, architecture, 0)
{
    takePsrMask();
    setHandlerSlots(ARMHandlerTable<StepSimulator>::entries);
}

bool StepSimulator::simulateStep(StepSimulatorMemory *memory, ARMRegisters *registers, unsigned architecture)
{
    static std::unique_ptr<StepSimulator> instances[8];
    std::unique_ptr<StepSimulator> &instance = instances[architecture < 8 ? architecture : 0];
    if (!instance)
        instance = std::make_unique<StepSimulator>(architecture < 8 ? architecture : 0);
    return instance->step(memory, registers);
}

bool StepSimulator::step(StepSimulatorMemory *target, ARMRegisters *record)
{
    memory = target;
    registers = record;
    setBigEndian(target->isBigEndian());
    simulated = true;
    running = true;
    pendingFirstHalf = false;
    const std::uint32_t pc = registers->words[ARMRegisterNumber::PC];
    // The run entry with one instruction: it never ends between the halves of a Thumb-2 pair.
    RunControl control;
    RunLimits one;
    one.steps = 1;
    control.run(*this, [this] { stepOnce(); }, one);
    if (!simulated)
        registers->words[ARMRegisterNumber::PC] = pc;
    return simulated;
}

void StepSimulator::stepOnce()
{
    std::uint32_t *w = registers->words;
    const std::uint32_t pc = w[ARMRegisterNumber::PC];
    currentAddress = pc;
    try {
        if (!isThumb()) {
            w[ARMRegisterNumber::PC] = pc + 4;
            executeARMWordAs(*this, read32(pc));
        } else {
            w[ARMRegisterNumber::PC] = pc + 2;
            executeThumbHalfwordAs(*this, std::uint16_t(read16(pc)));
        }
    } catch (const ExceptionRaised &) {
        simulated = false;
    }
    if (!simulated)
        running = false;
}

void StepSimulator::writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode)
{
    // A Cortex-M exception return is the hardware's.
    if (n == 15 && !notCortexM && (value & 0xF0000000u) == 0xF0000000u) {
        simulated = false;
        return;
    }
    ARMInstructionSetSimulatorWithRegisters::writeRegister(n, value, currentMode);
}

void StepSimulator::unalignedAccess(std::uint32_t, bool strict)
{
    constexpr std::uint32_t ccr = 0xE000ED14u, unalignTrap = 0x8;
    if (strict || (memory->readWord(ccr) & unalignTrap)) {
        simulated = false;
        throw ExceptionRaised{};
    }
}

// Cortex-M accesses unaligned words and halfwords at their exact address; ARM cores align words.
void StepSimulator::write8(std::uint32_t a, std::uint32_t v)
{
    memory->writeByte(a, std::uint8_t(v));
}

void StepSimulator::write16(std::uint32_t a, std::uint32_t v)
{
    if (!notCortexM && (a & 1)) {
        for (unsigned i = 0; i < 2; ++i)
            memory->writeByte(a + i, std::uint8_t(v >> armsim::byteShift(i, 2, m_bigEndian)));
        return;
    }
    memory->writeHalfword(a, std::uint16_t(v));
}

void StepSimulator::write32(std::uint32_t a, std::uint32_t v)
{
    if (!notCortexM && (a & 3)) {
        for (unsigned i = 0; i < 4; ++i)
            memory->writeByte(a + i, std::uint8_t(v >> armsim::byteShift(i, 4, m_bigEndian)));
        return;
    }
    memory->writeWord(a & ~3u, v);
}

std::uint32_t StepSimulator::read8(std::uint32_t a)
{
    return memory->readByte(a);
}

std::uint32_t StepSimulator::read16(std::uint32_t a)
{
    if (!notCortexM && (a & 1))
        return (std::uint32_t(memory->readByte(a)) << armsim::byteShift(0, 2, m_bigEndian))
               | (std::uint32_t(memory->readByte(a + 1)) << armsim::byteShift(1, 2, m_bigEndian));
    return memory->readHalfword(a);
}

std::uint32_t StepSimulator::read32(std::uint32_t a)
{
    if (!notCortexM && (a & 3)) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < 4; ++i)
            v |= std::uint32_t(memory->readByte(a + i)) << armsim::byteShift(i, 4, m_bigEndian);
        return v;
    }
    return memory->readWord(a & ~3u);
}
