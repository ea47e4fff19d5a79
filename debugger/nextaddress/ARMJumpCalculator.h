#pragma once

#include "target/sim/ARMInstructionSetSimulator.h"

#include <cstdint>

class ARMRegisters;
class TargetMemoryInterface;

// Where an ARM, Thumb or Thumb-2 instruction sends the program, worked out before it runs: the
// stepping debugger plants its temporary breakpoints there, and the JTAG debug ports single-step with
// it. The decoder classifies the instruction; a table of the classes that can write the PC decides
// whether it is a control transfer; when the destination is wanted the simulator's own implementation
// of the instruction runs against the caller's register record, which it reads but never writes, and
// against target memory, which it reads only. The new PC and instruction set are all that is kept.
//
// One calculator serves the process; it is not reentrant, and the two calls for one 32-bit Thumb
// instruction must follow each other.
class ARMJumpCalculator : public ARMInstructionSetSimulator
{
public:
    static constexpr int ARMSet = 1;
    static constexpr int ThumbSet = 2;

    // registers: the record at the instruction. address: where the instruction is. instruction: an
    // ARM word or one Thumb halfword. evaluate: compute destinations and conditions from the record
    // and memory (only valid for the instruction at the PC). followCalls: branches with link count as
    // transfers. Out: taken (the destination is known), target (bit 0 clear), instructionSet (ARMSet or
    // ThumbSet at the destination). secondHalf: in, the halfword completes the 32-bit instruction whose
    // first half came in the previous call; out, the halfword was such a first half and the caller
    // must call again with the next halfword and the same address. Answers whether the instruction
    // transfers control (and, for a conditional one being evaluated, whether its condition passes).
    // Memory is the current target's.
    static bool calculateJump(const ARMRegisters &registers, std::uint32_t address, std::uint32_t instruction,
                              bool evaluate, bool followCalls, bool &taken, std::uint32_t &target,
                              int &instructionSet, bool &secondHalf);
    // The same over the given memory (null: the current target's).
    static bool calculateJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                              std::uint32_t instruction, bool evaluate, bool followCalls, bool &taken,
                              std::uint32_t &target, int &instructionSet, bool &secondHalf);

    // InstructionSetSimulatorRegisterInterface: reads from the record, writes captured or dropped.
    std::uint32_t readRegister(std::uint32_t n, bool currentMode) override;
    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) override;
    std::uint32_t readCPSR() override;
    void writeCPSR(std::uint32_t) override {}
    void restoreCPSR() override;
    void alignPC() override;
    std::uint32_t mode() override;
    std::uint32_t readSPSR(std::uint32_t mode) override;
    void writeSPSR(std::uint32_t, std::uint32_t) override {}
    bool flagN() override;
    bool flagZ() override;
    bool flagC() override;
    bool flagV() override;
    bool isThumb() override;
    bool flagQ() override;
    void setNZ(std::uint32_t) override {}
    void setN(std::uint32_t) override {}
    void setZ(std::uint32_t) override {}
    void setC(std::uint32_t) override {}
    void setV(std::uint32_t) override {}
    void setThumb(std::uint32_t condition) override { m_armState = condition == 0; }
    void setQ(std::uint32_t) override {}
    std::uint32_t nextInstructionAddress() override { return m_nextAddress; }
    std::uint32_t currentInstructionAddress() override { return m_address; }

    // InstructionSetSimulatorMemoryInterface: reads from target memory, writes dropped.
    void write8(std::uint32_t, std::uint32_t) override {}
    void write16(std::uint32_t, std::uint32_t) override {}
    void write32(std::uint32_t, std::uint32_t) override {}
    std::uint32_t read8(std::uint32_t address) override;
    std::uint32_t read16(std::uint32_t address) override;
    std::uint32_t read32(std::uint32_t address) override;

    void unsupportedInstruction(const char *) override {}

    ARMJumpCalculator();

private:
    static ARMJumpCalculator &instance();

    bool calculate(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                   std::uint32_t instruction, bool evaluate, bool followCalls, bool &taken,
                   std::uint32_t &target, int &instructionSet, bool &secondHalf);
    // Runs the simulator's implementation of the classified instruction; false when it could not
    // (memory refused), which leaves the destination unknown.
    bool simulate(const ARMDecodedInstruction &instruction);
    // Runs work; a memory failure leaves the destination unknown (false).
    template <class Work>
    bool guarded(Work work);
    void capturePC(std::uint32_t value);
    // On Cortex-M, a PC written with an exception-return value becomes the stacked return address
    // (unknown without evaluating). Throws when the frame cannot be read.
    void resolveExceptionReturn();
    TargetMemoryInterface *memory();

    const ARMRegisters *m_registers = nullptr;
    TargetMemoryInterface *m_memory = nullptr;
    std::uint32_t m_address = 0;
    std::uint32_t m_nextAddress = 0;
    std::uint32_t m_pcOffset = 8; // what reading the PC adds to the address: 8 ARM, 4 Thumb
    bool m_evaluate = false;
    bool m_followCalls = false;
    std::uint32_t m_target = 0;
    bool m_pcWritten = false;
    bool m_armState = true;
    std::uint32_t m_shadowSP = 0;
};
