#pragma once

// A simulator over 64 KiB of RAM at address 0 for the handler tests: steps by the core contract
// (currentAddress, r15 advanced before the decoder runs), records halts, exceptions and aborts.

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"

#include <cstdint>
#include <vector>

enum class TestCoreKind { ARM7TDMI, ARM946, ARMv6, CortexM3 };

class SimulatorTestCore : public ARMInstructionSetSimulatorWithRegisters
{
public:
    explicit SimulatorTestCore(TestCoreKind kind);
    ~SimulatorTestCore() override;

    // Runs one instruction (both halves of a 32-bit Thumb-2 one).
    void step();

    void write8(std::uint32_t address, std::uint32_t value) override;
    void write16(std::uint32_t address, std::uint32_t value) override;
    void write32(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t read8(std::uint32_t address) override;
    std::uint32_t read16(std::uint32_t address) override;
    std::uint32_t read32(std::uint32_t address) override;

    void halt() override { halted = true; }
    void undefinedInstructionException() override { ++undefinedCount; }
    void softwareInterruptException() override { ++softwareInterruptCount; }
    void divisionByZero() override { ++divisionByZeroCount; }
    std::uint32_t moveFromCoprocessor(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t) override
    {
        return coprocessorValue;
    }
    void unsupportedInstruction(const char *mnemonic) override
    {
        unsupported = mnemonic;
        ARMInstructionSetSimulatorWithRegisters::unsupportedInstruction(mnemonic);
    }
    std::uint32_t psrMask() override { return mask; }

    ARMRegisters record;
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    std::uint32_t mask;
    bool halted = false;
    bool aborted = false;
    unsigned undefinedCount = 0;
    unsigned softwareInterruptCount = 0;
    unsigned divisionByZeroCount = 0;
    std::uint32_t coprocessorValue = 0;
    std::string unsupported;

private:
    std::uint8_t &byte(std::uint32_t address, bool write);
    bool savedNotCortexM;
};
