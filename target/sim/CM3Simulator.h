#pragma once

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/ARMPrefetchSimulator.h"

#include <cstdint>
#include <vector>

// The Cortex-M3 simulator core (v7-M, Thumb only): reset from the vector table, exception entry with
// the eight-word frame and EXC_RETURN, main and process stacks, the special registers, fault escalation
// and the divide-by-zero trap. The system control block registers live in simulated memory and are
// read and written through the memory interface. An exception preempts only with a priority higher
// than the execution priority (active exceptions, PRIMASK, FAULTMASK, BASEPRI); a held-off one stays
// pending, a held-off SVC or fault escalates to HardFault.
class CM3Simulator : public ARMInstructionSetSimulatorWithRegisters, public ARMPrefetchSimulator
{
public:
    static constexpr std::uint32_t ICSR = 0xE000ED04u;
    static constexpr std::uint32_t VTOR = 0xE000ED08u;
    static constexpr std::uint32_t CCR = 0xE000ED14u;
    static constexpr std::uint32_t SHPR1 = 0xE000ED18u;
    static constexpr std::uint32_t SHCSR = 0xE000ED24u;
    static constexpr std::uint32_t CFSR = 0xE000ED28u;
    static constexpr std::uint32_t NVIC_IPR = 0xE000E400u;

    explicit CM3Simulator(ARMRegisters *registers);

    // May throw MemoryError (the vector-table reads).
    void reset();
    // May throw MemoryError from accesses made outside an instruction (pending entries, ICSR).
    void step() { stepAs(*this); }
    // The step with Self's operations and handlers (Self: this class or a final class below it);
    // with `whole`, both halves of a 32-bit instruction in one step, as two steps would run them.
    template <class Self, bool whole = false> __attribute__((always_inline)) void stepAs(Self &self)
    {
        if (!pendingFirstHalf) {
            if (std::uint32_t n = self.queryInterrupt(instructionCount))
                pendingException = n;
            if (pendingException && !masked(pendingException)) {
                const std::uint32_t n = pendingException;
                pendingException = 0;
                enterException(n);
            }
        }
        std::uint32_t *w = registers->words;
        do {
            const std::uint32_t pc = w[ARMRegisterNumber::PC] & ~1u;
            currentAddress = pc;
            try {
                if constexpr (Self::checkedRecords) {
                    // A pair in one go only where the step takes whole instructions.
                    if (const ARMDecodedInstruction *d = pendingFirstHalf ? nullptr : self.checkedRecord(pc, false);
                        d && (whole || d->set == ARMInstructionSet::Thumb)) {
                        w[ARMRegisterNumber::PC] = pc + d->size;
                        self.deliveredUnfetched(pc, d->size, false);
                        dispatchThumbAs(self, *d);
                        ++instructionCount;
                        recordInstruction(pc + 1, 1);
                        continue;
                    }
                }
                std::uint32_t halfword = 0;
                w[ARMRegisterNumber::PC] = pc + 2;
                if (!self.fetch(false, pc, halfword))
                    throw MemoryError{pc, false};
                executeThumbHalfwordAs(self, std::uint16_t(halfword));
            } catch (const MemoryError &) {
                pendingFirstHalf = false;
                enterException(5);
            } catch (const ExceptionRaised &) {
            }
        } while (whole && pendingFirstHalf);
        // The first half of a pair leaves r13 alone.
        if (!pendingFirstHalf)
            finishInstruction(self);
    }
    // What follows every whole instruction, or its fault: PendSV and SysTick from ICSR, then r13 into the
    // stack pointer in use.
    template <class Self> void finishInstruction(Self &self)
    {
        const std::uint32_t icsr = self.readSystemControl(ICSR);
        if ((icsr & pendSVSet) && !masked(14))
            enterException(14);
        else if ((icsr & pendSTSet) && !masked(15))
            enterException(15);
        std::uint32_t *w = registers->words;
        w[stackInUse()] = w[ARMRegisterNumber::SP];
    }
    // The record's word of the stack pointer in use (MSP or PSP).
    unsigned stackInUse() { return spsel() && !handlerMode ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain; }
    static constexpr std::uint32_t pendingBits = (1u << 28) | (1u << 26);
    // The run's step: a whole instruction.
    template <class Self> __attribute__((always_inline)) void runStepAs(Self &self) { stepAs<Self, true>(self); }
    void enterException(std::uint32_t number);
    void setRegisters(ARMRegisters *record) { registers = record; }

    static constexpr std::uint32_t psrBits = 0xFF00FDFFu;
    static constexpr bool cortexM = true;
    std::uint32_t psrMask() override { return psrBits; }
    void halt() override { running = false; }
    void undefinedInstructionException() override;
    void softwareInterruptException() override;
    void divisionByZero() override;
    // Unaligned LDM, STM, LDRD, STRD and exclusives fault always, the other word and halfword accesses
    // only with CCR.UNALIGN_TRP (UsageFault, CFSR.UNALIGNED).
    void unalignedAccess(std::uint32_t address, bool strict) override;

    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) override
    {
        if (n == 15 && handlerMode && (value & 0xFFFFFFF0u) == 0xFFFFFFF0u)
            exceptionReturn(value);
        else
            ARMInstructionSetSimulatorWithRegisters::writeRegister(n, value, currentMode);
    }
    // The system control block word read after every instruction (ICSR); Self may read it faster.
    std::uint32_t readSystemControl(std::uint32_t address) { return read32(address); }
    bool isThumb() override { return true; }
    void setThumb(std::uint32_t) override {}
    void restoreCPSR() override {}
    void alignPC() override {}

    void thumbChangeProcessorState(bool disable, bool A, bool I, bool F) override;
    void thumb2MoveToSpecialRegister(bool R, unsigned Rn, unsigned mask, unsigned SYSm) override;
    void thumb2MoveFromSpecialRegister(bool R, unsigned Rd, unsigned SYSm) override;

    // Whether exception `number` cannot preempt now: its priority is not higher than the execution
    // priority (the active exceptions, PRIMASK, FAULTMASK and BASEPRI).
    bool masked(std::uint32_t number);
    // Priority of exception `number`: -3 reset, -2 NMI, -1 HardFault, else its priority register.
    int exceptionPriority(std::uint32_t number);
    // The priority the core runs at (256 in thread mode with nothing masked).
    int executionPriority();

    bool running = false;
    std::uint32_t pendingException = 0;
    std::uint32_t vectorCatchMask = 0;
    std::uint32_t caughtVector = 0;
    bool handlerMode = false;
    // Exceptions entered and not yet returned from, innermost last.
    std::vector<std::uint32_t> activeExceptions;

private:
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    static constexpr std::uint32_t pendSVSet = 1u << 28, pendSTSet = 1u << 26;
    static constexpr std::uint32_t spselBit = 0x2000000;

    void exceptionReturn(std::uint32_t excReturn);
    std::uint32_t &cfbp() { return registers->words[ARMRegisterNumber::Cfbp]; }
    bool spsel() { return cfbp() & spselBit; }
    std::uint32_t priority(std::uint32_t number);
    void raiseUsageFault(std::uint32_t cfsrBit);
};
