#include "target/sim/CM3ThreadedSimulator.h"

CM3ThreadedSimulator::CM3ThreadedSimulator(QuellinMemoryInterface &memory,
                                           ARMRegisters *registers)
    : ThreadedSimulator(memory), CM3Simulator(registers)
{
    m_exactUnaligned = true;
    oneAhead = true;
}

void CM3ThreadedSimulator::unsupportedInstruction(const char *mnemonic)
{
    noteUnsupported(mnemonic, currentAddress, true);
    CM3Simulator::unsupportedInstruction(mnemonic);
}
