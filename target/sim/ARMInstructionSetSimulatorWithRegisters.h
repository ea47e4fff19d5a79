#pragma once

#include "target/sim/ARMInstructionSetSimulator.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The simulator over a banked register record, with the bookkeeping the cores share. The record
// is not owned; the cores replace it with setRegisters.
class ARMInstructionSetSimulatorWithRegisters : public ARMInstructionSetSimulator
{
public:
    ARMInstructionSetSimulatorWithRegisters(ARMRegisters *registers, unsigned architecture, unsigned core);

    std::uint32_t readRegister(std::uint32_t n, bool currentMode) override;
    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) override;
    std::uint32_t readCPSR() override;
    void writeCPSR(std::uint32_t value) override;
    void restoreCPSR() override;
    void alignPC() override;
    std::uint32_t mode() override;
    std::uint32_t readSPSR(std::uint32_t mode) override;
    void writeSPSR(std::uint32_t mode, std::uint32_t value) override;
    bool flagN() override;
    bool flagZ() override;
    bool flagC() override;
    bool flagV() override;
    bool isThumb() override;
    bool flagQ() override;
    void setNZ(std::uint32_t result) override;
    void setN(std::uint32_t condition) override;
    void setZ(std::uint32_t condition) override;
    void setC(std::uint32_t condition) override;
    void setV(std::uint32_t condition) override;
    void setThumb(std::uint32_t condition) override;
    void setQ(std::uint32_t condition) override;
    std::uint32_t nextInstructionAddress() override;
    std::uint32_t currentInstructionAddress() override { return currentAddress; }

    // Execute-only entries for a caller that fetched the instruction and set currentAddress and r15
    // itself (the step simulator): decoded, counted and recorded; no fetch, nothing caught. A Thumb-2
    // pair takes two calls; the address is moved back to the first half before the second.
    void executeThumbHalfword(std::uint16_t halfword);
    void executeARMWord(std::uint32_t word);
    // Trace and execution count of an executed instruction (key: address, plus 1 for Thumb).
    void recordInstruction(std::uint32_t key);
    // True while the first half of a 32-bit Thumb-2 instruction waits for its second.
    bool holdsFirstHalf() const { return pendingFirstHalf; }

    // Halts: the run stops with the PC past the instruction; unsupportedMessage names the instruction
    // and its address for the user.
    void unsupportedInstruction(const char *mnemonic) override;
    // The CPSR bits the core implements.
    virtual std::uint32_t psrMask() = 0;

    ARMRegisters *registers = nullptr;
    std::uint32_t currentAddress = 0;      // of the instruction being executed (first halfword)
    std::uint32_t instructionCount = 0;
    bool traceEnabled = false;
    bool traceWrap = false;
    std::uint32_t traceCapacity = 0;
    std::vector<std::uint32_t> trace;
    bool countingEnabled = false;
    std::map<std::uint32_t, std::uint32_t> executionCounts;
    // Why the last run stopped at an instruction the core does not execute; empty otherwise.
    std::string unsupportedMessage;

private:
    void setBit(std::uint32_t bit, std::uint32_t condition);
    std::uint32_t thumbBit() const;
};
