#include "target/jtag/HardwareDebugSupport.h"

#include "foundation/HException.h"

namespace {

HardwareDebugSupport *registered = nullptr;

} // namespace

HardwareDebugSupport *hardwareDebugSupport()
{
    return registered;
}

void setHardwareDebugSupport(HardwareDebugSupport *support)
{
    registered = support;
}

bool nextInstructionJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                         std::uint32_t instruction, bool &taken, std::uint32_t &target, int &instructionSet,
                         bool &secondHalf)
{
    if (!registered)
        throw HException("Cannot single step");
    return registered->calculateJump(memory, registers, address, instruction, true, true, taken, target, instructionSet,
                                     secondHalf);
}
