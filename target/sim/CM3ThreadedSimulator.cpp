/*
 * Binds the core to its instruction handler table and hands whole runs to the block engine.
 */
#include "target/sim/CM3ThreadedSimulator.h"

#include "target/sim/ARMExecution.h"
#include "target/sim/BlockEngineRun.h"

CM3ThreadedSimulator::CM3ThreadedSimulator(QuellinMemoryInterface &memory,
                                           ARMRegisters *registers)
    : ThreadedCore<CM3Simulator>(memory, registers)
{
    m_targetMemory.m_exactUnaligned = true;
    setHandlerSlots(ARMHandlerTable<CM3ThreadedSimulator>::entries);
}

void CM3ThreadedSimulator::unsupportedInstruction(const char *mnemonic)
{
    noteUnsupported(mnemonic, currentAddress, true);
    CM3Simulator::unsupportedInstruction(mnemonic);
}

RunStop CM3ThreadedSimulator::run(const RunLimits &limits)
{
    return m_blocks.run(limits);
}

// The engine's members are instantiated here, where BlockEngineRun.h is included, for this core
// type.
template class BlockEngine<CM3ThreadedSimulator>;
