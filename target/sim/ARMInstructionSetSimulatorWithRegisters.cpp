#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"

#include <cstdio>

namespace {
constexpr std::uint32_t flagBitN = 0x80000000u;
constexpr std::uint32_t flagBitZ = 0x40000000u;
constexpr std::uint32_t flagBitC = 0x20000000u;
constexpr std::uint32_t flagBitV = 0x10000000u;
constexpr std::uint32_t flagBitQ = 0x08000000u;
} // namespace

ARMInstructionSetSimulatorWithRegisters::ARMInstructionSetSimulatorWithRegisters(ARMRegisters *registers,
                                                                                 unsigned architecture,
                                                                                 unsigned core)
    : ARMInstructionSetSimulator(architecture, core), registers(registers)
{
}

void ARMInstructionSetSimulatorWithRegisters::fill(CachedInstruction &c, ARMInstructionSet set,
                                                   std::uint32_t encoding)
{
    if (set == ARMInstructionSet::ARM)
        classifyARM(encoding, c.record);
    else if (set == ARMInstructionSet::Thumb)
        classifyThumb16(encoding, c.record);
    else
        classifyThumb32(encoding >> 16, encoding & 0xFFFF, c.record);
    c.filled = true;
}

bool ARMInstructionSetSimulatorWithRegisters::conditionPassed(unsigned cond)
{
    if (cond == 14)
        return true;
    const std::uint32_t psr = cpsr();
    const bool n = psr & flagBitN, z = psr & flagBitZ, c = psr & flagBitC, v = psr & flagBitV;
    switch (cond) {
    case 0: return z;
    case 1: return !z;
    case 2: return c;
    case 3: return !c;
    case 4: return n;
    case 5: return !n;
    case 6: return v;
    case 7: return !v;
    case 8: return c && !z;
    case 9: return !c || z;
    case 10: return n == v;
    case 11: return n != v;
    case 12: return !z && n == v;
    case 13: return z || n != v;
    case 14: return true;
    default: return hasV5T;
    }
}

__attribute__((noinline)) void ARMInstructionSetSimulatorWithRegisters::fillBank(std::uint32_t key)
{
    for (int i = 0; i < 7; ++i)
        m_bank[i] = registers->currentRegisterIndex(8 + i);
    m_bankKey = key;
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::readRegister(std::uint32_t n, bool currentMode)
{
    if (n < 8)
        return registers->words[n];   // never banked
    if (n == 15)
        return currentAddress + (inThumbState() ? 4 : 8);
    if (currentMode)
        return n < 15 ? registers->words[bankedIndex(n)] : registers->currentRegister(int(n));
    return registers->words[n];
}

void ARMInstructionSetSimulatorWithRegisters::writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode)
{
    if (currentMode && n >= 8 && n < 15)
        registers->words[bankedIndex(n)] = value;
    else if (currentMode && n >= 8)
        registers->setCurrentRegister(int(n), value);
    else
        registers->words[n] = value;
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::readCPSR()
{
    return cpsr();
}

void ARMInstructionSetSimulatorWithRegisters::writeCPSR(std::uint32_t value)
{
    setCpsr(value);
}

void ARMInstructionSetSimulatorWithRegisters::restoreCPSR()
{
    setCpsr(readSPSR(mode()));
}

void ARMInstructionSetSimulatorWithRegisters::alignPC()
{
    registers->words[ARMRegisterNumber::PC] &= isThumb() ? ~1u : ~3u;
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::mode()
{
    return notCortexM ? (cpsr() & 0x1F) : ARMMode::User;
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::readSPSR(std::uint32_t mode)
{
    return registers->spsr(mode);
}

void ARMInstructionSetSimulatorWithRegisters::writeSPSR(std::uint32_t mode, std::uint32_t value)
{
    registers->setSpsr(mode, value);
}

bool ARMInstructionSetSimulatorWithRegisters::flagN() { return cpsr() & flagBitN; }
bool ARMInstructionSetSimulatorWithRegisters::flagZ() { return cpsr() & flagBitZ; }
bool ARMInstructionSetSimulatorWithRegisters::flagC() { return cpsr() & flagBitC; }
bool ARMInstructionSetSimulatorWithRegisters::flagV() { return cpsr() & flagBitV; }
bool ARMInstructionSetSimulatorWithRegisters::isThumb() { return cpsr() & thumbBit(); }
bool ARMInstructionSetSimulatorWithRegisters::flagQ() { return cpsr() & flagBitQ; }

void ARMInstructionSetSimulatorWithRegisters::setNZ(std::uint32_t result)
{
    std::uint32_t psr = cpsr() & ~(flagBitN | flagBitZ);
    psr |= result & flagBitN;
    if (result == 0)
        psr |= flagBitZ;
    setCpsr(psr);
}

void ARMInstructionSetSimulatorWithRegisters::setBit(std::uint32_t bit, std::uint32_t condition)
{
    std::uint32_t psr = cpsr();
    setCpsr(condition ? (psr | bit) : (psr & ~bit));
}

void ARMInstructionSetSimulatorWithRegisters::setN(std::uint32_t c) { setBit(flagBitN, c); }
void ARMInstructionSetSimulatorWithRegisters::setZ(std::uint32_t c) { setBit(flagBitZ, c); }
void ARMInstructionSetSimulatorWithRegisters::setC(std::uint32_t c) { setBit(flagBitC, c); }
void ARMInstructionSetSimulatorWithRegisters::setV(std::uint32_t c) { setBit(flagBitV, c); }
void ARMInstructionSetSimulatorWithRegisters::setThumb(std::uint32_t c) { setBit(thumbBit(), c); }
void ARMInstructionSetSimulatorWithRegisters::setQ(std::uint32_t c) { setBit(flagBitQ, c); }

unsigned ARMInstructionSetSimulatorWithRegisters::thumbCondition()
{
    // As the base's, on the record directly.
    const std::uint32_t psr = cpsr();
    const std::uint32_t it = ((psr >> 25) & 3) | (((psr >> 10) & 0x3F) << 2);
    if (it == 0) {
        inITBlock = false;
        return 14;
    }
    inITBlock = true;
    const unsigned cond = it >> 4;
    const std::uint32_t next = (it & 0xF) == 8 ? 0 : ((it & 0xE0) | ((it << 1) & 0x1F));
    setCpsr((psr & 0xF9FF03FFu) | ((next & 3) << 25) | ((next >> 2) << 10));
    return cond;
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::nextInstructionAddress()
{
    return registers->words[ARMRegisterNumber::PC];
}

void ARMInstructionSetSimulatorWithRegisters::unsupportedInstruction(const char *mnemonic)
{
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", unsigned(currentAddress));
    unsupportedMessage = std::string("Unsupported instruction \"") + mnemonic + "\" at " + address;
    halt();
}

