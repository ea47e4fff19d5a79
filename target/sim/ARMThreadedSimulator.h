#pragma once

#include "target/sim/Quellin.h"
#include "target/sim/BlockEngine.h"
#include "target/sim/ThreadedSimulator.h"

// The ARM7/ARM9 core of the simulator target; the library may request IRQ and FIQ.
class ARMThreadedSimulator final : public ThreadedCore<Quellin>
{
public:
    ARMThreadedSimulator(QuellinMemoryInterface &memory, ARMRegisters *registers, unsigned architecture,
                         unsigned core);

    std::uint32_t queryInterrupt(std::uint32_t instructionCount) override
    {
        return m_targetMemory.queryInterrupt(instructionCount);
    }
    void unsupportedInstruction(const char *mnemonic) override;

    void setInterruptsEnabled(bool enabled) override { Quellin::interruptsEnabled = enabled; }
    bool interruptsEnabled() override { return Quellin::interruptsEnabled; }
    void setVectorCatch(std::uint32_t mask) override { vectorCatchMask = std::uint8_t(mask); }
    std::uint32_t vectorCatch() override { return vectorCatchMask; }
    std::uint32_t caughtException() override { return caughtVector; }

    bool isARM() const override { return true; }
    void raiseInterrupt(int number) override;
    bool toTargetFull() override { return Quellin::toTargetFull; }
    void putToTarget(std::uint32_t word) override;
    bool toHostFull() override { return Quellin::toHostFull; }
    std::uint32_t takeToHost() override;
    bool readCP15(std::uint32_t crn, std::uint32_t opcode2, std::uint32_t &value) override;

    // Steps through this class: its handlers and operations called directly.
    void step() override { stepAs(*this); }
    // Straight-line code as blocks, the rest through this class's steps.
    RunStop run(const RunLimits &limits) override;
    std::uint64_t stepsInBlocks() const override { return m_blocks.steps(); }
    void setHostCode(bool on) override { m_blocks.setHostCode(on); }
    std::uint64_t blocksInHostCode() const override { return m_blocks.hostCodeBlocks(); }

private:
    BlockEngine<ARMThreadedSimulator> m_blocks{*this};
};
