#pragma once

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/SimulatorRun.h"

#include <cstdint>

// Memory of a live target as the step simulator reaches it (the hardware target's debug interface).
// Failures are thrown by the implementation and pass through simulateStep.
class StepSimulatorMemory
{
public:
    virtual ~StepSimulatorMemory() = default;
    virtual std::uint8_t readByte(std::uint32_t address) = 0;
    virtual std::uint16_t readHalfword(std::uint32_t address) = 0;
    virtual std::uint32_t readWord(std::uint32_t address) = 0;   // address aligned to 4
    virtual void writeByte(std::uint32_t address, std::uint8_t value) = 0;
    virtual void writeHalfword(std::uint32_t address, std::uint16_t value) = 0;
    virtual void writeWord(std::uint32_t address, std::uint32_t value) = 0;   // address aligned to 4
    // The target's byte order, in which unaligned Cortex-M accesses are assembled from bytes.
    virtual bool isBigEndian() const { return false; }
};

// Executes the one instruction under a breakpoint on the host, against the live target's memory and
// register set. Whatever the host cannot do faithfully (coprocessors, state changes, special
// registers, SWI/SVC, undefined encodings, breakpoints, Cortex-M exception returns) is reported as
// not simulated, with the PC back where it was, so the hardware runs it instead.
class StepSimulator final : public ARMInstructionSetSimulatorWithRegisters
{
public:
    explicit StepSimulator(unsigned architecture);

    // True when executed; false when the hardware must execute it (registers' PC unchanged).
    // One instance per architecture number, created on first use.
    static bool simulateStep(StepSimulatorMemory *memory, ARMRegisters *registers, unsigned architecture);
    bool step(StepSimulatorMemory *memory, ARMRegisters *registers);

    std::uint32_t psrMask() override { return 0xFFFFFFFFu; }
    void unsupportedInstruction(const char *) override { simulated = false; }
    void halt() override { simulated = false; }
    void undefinedInstructionException() override { simulated = false; }
    void softwareInterruptException() override { simulated = false; }
    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) override;

    void dataOperation(std::uint32_t) override { simulated = false; }
    void moveToCoprocessor(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t) override
    {
        simulated = false;
    }
    std::uint32_t moveFromCoprocessor(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t) override
    {
        simulated = false;
        return 0;
    }
    // LDC and STC go to the hardware untouched (no base write-back here).
    void coprocessorLoadStore(bool, bool, bool, bool, bool, bool, unsigned, unsigned, unsigned, unsigned) override
    {
        simulated = false;
    }
    // Cortex-M: an access that faults on the core (any strict one, the others with CCR.UNALIGN_TRP) is
    // left to the hardware, which takes the UsageFault.
    void unalignedAccess(std::uint32_t address, bool strict) override;
    bool loadCoprocessor(std::uint32_t, std::uint32_t) override { return simulated = false; }
    bool storeCoprocessor(std::uint32_t, std::uint32_t) override { return simulated = false; }

    void thumbChangeProcessorState(bool, bool, bool, bool) override { simulated = false; }
    void thumb2MoveFromSpecialRegister(bool, unsigned, unsigned) override { simulated = false; }
    void thumb2MoveToSpecialRegister(bool, unsigned, unsigned, unsigned) override { simulated = false; }
    void changeProcessorState(unsigned, bool, bool, bool, bool, unsigned) override { simulated = false; }

    void write8(std::uint32_t address, std::uint32_t value) override;
    void write16(std::uint32_t address, std::uint32_t value) override;
    void write32(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t read8(std::uint32_t address) override;
    std::uint32_t read16(std::uint32_t address) override;
    std::uint32_t read32(std::uint32_t address) override;

    bool simulated = true;
    // Read by the run entry: cleared once the instruction is left to the hardware.
    bool running = false;

private:
    // One core step of the run entry (a halfword in Thumb state).
    void stepOnce();

    StepSimulatorMemory *memory = nullptr;
};
