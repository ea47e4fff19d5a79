#pragma once

#include "target/sim/CM3Simulator.h"
#include "target/sim/ThreadedSimulator.h"

// The Cortex-M3 core of the simulator target; the library answers the system control block.
class CM3ThreadedSimulator : public ThreadedSimulator, public CM3Simulator
{
public:
    CM3ThreadedSimulator(QuellinMemoryInterface &memory, ARMRegisters *registers);

    THREADED_SIMULATOR_MEMORY_ACCESSES

    void unsupportedInstruction(const char *mnemonic) override;

    void setRegisters(ARMRegisters *record) override { CM3Simulator::setRegisters(record); }
    void reset() override { CM3Simulator::reset(); }
    void step() override { CM3Simulator::step(); }
    RunStop run(const RunLimits &limits) override
    {
        return m_run.run(static_cast<CM3Simulator &>(*this), [this] { CM3Simulator::step(); }, limits);
    }
    void setRunning(bool run) override { running = run; }
    bool isRunning() override { return running; }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return false; }
    void setVectorCatch(std::uint32_t mask) override { vectorCatchMask = mask; }
    std::uint32_t vectorCatch() override { return vectorCatchMask; }
    std::uint32_t caughtException() override { return caughtVector; }

    bool isARM() const override { return false; }
    void raiseInterrupt(int number) override { pendingException = std::uint32_t(number); }
    ARMInstructionSetSimulatorWithRegisters &core() override { return *this; }
};
