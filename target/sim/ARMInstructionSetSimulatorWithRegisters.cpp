/*
 * Slow paths behind the header's inline accessors: a decode cache miss refills its entry, a
 * changed mode key remaps r8 to r14, and an unsupported instruction leaves a message and halts.
 */
#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"

#include <cstdio>

// psrMask is still pure virtual here, so m_mask stays all ones until a derived constructor calls
// takePsrMask.
ARMInstructionSetSimulatorWithRegisters::ARMInstructionSetSimulatorWithRegisters(ARMRegisters *registers,
                                                                                 unsigned architecture,
                                                                                 unsigned core)
    : ARMInstructionSetSimulator(architecture, core), registers(registers)
{
}

void ARMInstructionSetSimulatorWithRegisters::fill(CachedInstruction &c, ARMInstructionSet set,
                                                   std::uint32_t encoding)
{
    // A 32-bit Thumb encoding holds its first halfword in the upper 16 bits.
    if (set == ARMInstructionSet::ARM)
        classifyARM(encoding, c.record);
    else if (set == ARMInstructionSet::Thumb)
        classifyThumb16(encoding, c.record);
    else
        classifyThumb32(encoding >> 16, encoding & 0xFFFF, c.record);
    c.filled = true;
}

__attribute__((noinline)) void ARMInstructionSetSimulatorWithRegisters::fillBank(std::uint32_t key)
{
    // Slot 0 is r8 and slot 6 is r14, as bankedIndex expects.
    for (int i = 0; i < 7; ++i)
        m_bank[i] = registers->currentRegisterIndex(8 + i);
    m_bankKey = key;
}

void ARMInstructionSetSimulatorWithRegisters::unsupportedInstruction(const char *mnemonic)
{
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", unsigned(currentAddress));
    unsupportedMessage = std::string("Unsupported instruction \"") + mnemonic + "\" at " + address;
    halt();
}

std::uint32_t ARMInstructionSetSimulatorWithRegisters::readOtherRegister(std::uint32_t n, bool currentMode)
{
    // Derived from currentAddress because r15 already holds the next address: at 0x100, ARM reads
    // 0x108 and Thumb 0x104.
    if (n == 15)
        return currentAddress + (inThumbState() ? 4 : 8);
    return currentMode ? registers->currentRegister(int(n)) : registers->words[n];
}
