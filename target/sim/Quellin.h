#pragma once

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/ARMPrefetchSimulator.h"

#include <cstdint>

// The ARM7/ARM9 simulator core (v4T, v5T, v5TE): reset, exception entry with banked registers and
// vector catch, IRQ and FIQ inputs, prefetch and data aborts, the debug channel on CP14, a CP15
// register file and the halt word 0xDFFFDFFF. Memory and fetches are the deriving class's.
class Quellin : public ARMInstructionSetSimulatorWithRegisters, public ARMPrefetchSimulator
{
public:
    // Vector offsets of the exceptions.
    enum Vector : std::uint32_t {
        ResetVector = 0x00,
        UndefinedVector = 0x04,
        SoftwareInterruptVector = 0x08,
        PrefetchAbortVector = 0x0C,
        DataAbortVector = 0x10,
        IRQVector = 0x18,
        FIQVector = 0x1C,
    };
    static constexpr std::uint32_t haltWord = 0xDFFFDFFFu;
    static constexpr std::uint32_t bitI = 0x80, bitF = 0x40;

    Quellin(ARMRegisters *registers, unsigned architecture, unsigned core);

    void reset();
    void step() { stepAs(*this); }
    // The run's step.
    template <class Self> __attribute__((always_inline)) void runStepAs(Self &self) { stepAs(self); }
    // The step with Self's operations and handlers (Self: this class or a final class below it).
    template <class Self> __attribute__((always_inline)) void stepAs(Self &self)
    {
        caughtVector = 0;
        // Interrupts wait while the first half of a 32-bit Thumb instruction is held.
        if (!pendingFirstHalf) {
            const std::uint32_t answer = self.queryInterrupt(instructionCount);
            if (answer == 1)
                irqRequest = !(readCPSR() & bitI);
            else if (answer == 2)
                fiqRequest = !(readCPSR() & bitF);
            if (fiqRequest) {
                fiqRequest = false;
                enterException(FIQVector, false);
            } else if (irqRequest) {
                irqRequest = false;
                enterException(IRQVector, false);
            }
            if (caughtVector)
                return;
        }
        const std::uint32_t pc = registers->words[ARMRegisterNumber::PC];
        currentAddress = pc;
        try {
            std::uint32_t instruction = 0;
            // Nothing below this core overrides isThumb.
            if (thumbBitSet()) {
                stepThumbAs(self, pc);
            } else {
                registers->words[ARMRegisterNumber::PC] = pc + 4;
                if constexpr (Self::checkedRecords) {
                    if (const ARMDecodedInstruction *d = self.checkedRecord(pc, true)) {
                        self.deliveredUnfetched(pc, 4, true);
                        dispatchARMAs(self, *d);
                        ++instructionCount;
                        recordInstruction(pc, 2);
                        return;
                    }
                }
                if (!self.fetch(true, pc, instruction)) {
                    enterException(PrefetchAbortVector, false);
                    return;
                }
                if (instruction == haltWord) {
                    running = false;
                    return;
                }
                executeARMWordAs(self, instruction);
            }
        } catch (const MemoryError &) {
            enterException(DataAbortVector, false);
        } catch (const ExceptionRaised &) {
        }
    }

    // The Thumb state's part of stepAs (apart: the ARM state's stays small).
    template <class Self> __attribute__((noinline)) void stepThumbAs(Self &self, std::uint32_t pc)
    {
        std::uint32_t instruction = 0;
        registers->words[ARMRegisterNumber::PC] = pc + 2;
        if constexpr (Self::checkedRecords) {
            // 16-bit instructions only: the halves of a pair stay steps of their own.
            if (const ARMDecodedInstruction *d = pendingFirstHalf ? nullptr : self.checkedRecord(pc, false);
                d && d->set == ARMInstructionSet::Thumb) {
                self.deliveredUnfetched(pc, 2, false);
                dispatchThumbAs(self, *d);
                ++instructionCount;
                recordInstruction(pc + 1, 1);
                return;
            }
        }
        if (!self.fetch(false, pc, instruction)) {
            pendingFirstHalf = false;
            enterException(PrefetchAbortVector, false);
            return;
        }
        executeThumbHalfwordAs(self, std::uint16_t(instruction));
    }

    // Makes the entry; with throwAfter it ends the current instruction with ExceptionRaised.
    void enterException(std::uint32_t offset, bool throwAfter);
    void setRegisters(ARMRegisters *record) { registers = record; }

    static constexpr std::uint32_t psrBits = 0xF80000FFu;
    static constexpr bool cortexM = false;
    std::uint32_t psrMask() override { return psrBits; }
    void halt() override { running = false; }
    void undefinedInstructionException() override { enterException(UndefinedVector, true); }
    void softwareInterruptException() override { enterException(SoftwareInterruptVector, true); }

    void undefinedARM() override { enterException(UndefinedVector, true); }
    void softwareInterrupt(unsigned) override { enterException(SoftwareInterruptVector, true); }

    void dataOperation(std::uint32_t) override { undefinedInstructionException(); }
    bool loadCoprocessor(std::uint32_t, std::uint32_t) override;
    bool storeCoprocessor(std::uint32_t, std::uint32_t) override;
    void moveToCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                           std::uint32_t opcode2, std::uint32_t CRm, std::uint32_t value) override;
    std::uint32_t moveFromCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                                      std::uint32_t opcode2, std::uint32_t CRm) override;
    // Runs after every debug-channel access.
    virtual void channelNotification() {}

    bool running = false;
    bool toHostFull = false;
    bool toTargetFull = false;
    std::uint32_t toHostWord = 0;
    std::uint32_t toTargetWord = 0;
    std::uint8_t vectorCatchMask = 0;
    std::uint8_t caughtVector = 0;
    bool interruptsEnabled = false;
    std::uint32_t vectorBase = 0;
    bool irqRequest = false;
    bool fiqRequest = false;
    std::uint32_t cp15[64] = {};

private:
    bool cp15Refused(std::uint32_t CRn) const;
};
