#pragma once

#include "target/sim/CM3Simulator.h"
#include "target/sim/BlockEngine.h"
#include "target/sim/ThreadedSimulator.h"

// The Cortex-M3 core of the simulator target; the library answers the system control block.
class CM3ThreadedSimulator final : public ThreadedCore<CM3Simulator>
{
public:
    CM3ThreadedSimulator(QuellinMemoryInterface &memory, ARMRegisters *registers);

    void unsupportedInstruction(const char *mnemonic) override;

    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return false; }
    void setVectorCatch(std::uint32_t mask) override { vectorCatchMask = mask; }
    std::uint32_t vectorCatch() override { return vectorCatchMask; }
    std::uint32_t caughtException() override { return caughtVector; }

    bool isARM() const override { return false; }
    std::uint32_t readSystemControl(std::uint32_t address) { return m_targetMemory.readSystemControl(address); }
    void raiseInterrupt(int number) override { pendingException = std::uint32_t(number); }

    // Steps through this class: its handlers and operations called directly.
    void step() override { stepAs(*this); }
    // Straight-line code as blocks, the rest through this class's steps.
    RunStop run(const RunLimits &limits) override;
    std::uint64_t stepsInBlocks() const override { return m_blocks.steps(); }
    void setHostCode(bool on) override { m_blocks.setHostCode(on); }
    std::uint64_t blocksInHostCode() const override { return m_blocks.hostCodeBlocks(); }

private:
    BlockEngine<CM3ThreadedSimulator> m_blocks{*this};
};
