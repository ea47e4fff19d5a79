#include "target/sim/ARMThreadedSimulator.h"

#include "target/sim/ARMExecution.h"
#include "target/sim/BlockEngineRun.h"
#include "target/sim/include/QuellinMemoryInterface.h"

ARMThreadedSimulator::ARMThreadedSimulator(QuellinMemoryInterface &memory,
                                           ARMRegisters *registers, unsigned architecture, unsigned core)
    : ThreadedCore<Quellin>(memory, registers, architecture, core)
{
    setHandlerSlots(ARMHandlerTable<ARMThreadedSimulator>::entries);
}

void ARMThreadedSimulator::unsupportedInstruction(const char *mnemonic)
{
    noteUnsupported(mnemonic, currentAddress, isThumb());
    Quellin::unsupportedInstruction(mnemonic);
}

void ARMThreadedSimulator::raiseInterrupt(int number)
{
    if (number == 0)
        irqRequest = true;
    else if (number == 1)
        fiqRequest = true;
}

void ARMThreadedSimulator::putToTarget(std::uint32_t word)
{
    toTargetWord = word;
    Quellin::toTargetFull = true;
}

std::uint32_t ARMThreadedSimulator::takeToHost()
{
    Quellin::toHostFull = false;
    return toHostWord;
}

bool ARMThreadedSimulator::readCP15(std::uint32_t crn, std::uint32_t opcode2, std::uint32_t &value)
{
    if (crn >= 16)
        return false;
    value = cp15[crn * 4 + (opcode2 & 3)];
    return true;
}

RunStop ARMThreadedSimulator::run(const RunLimits &limits)
{
    return m_blocks.run(limits);
}

template class BlockEngine<ARMThreadedSimulator>;
