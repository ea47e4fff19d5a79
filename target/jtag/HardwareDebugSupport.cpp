#include "target/jtag/HardwareDebugSupport.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"

namespace {

HardwareDebugSupport *registered = nullptr;

} // namespace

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

std::unique_ptr<ARMBreakpoint> createHardwareBreakpoint(int debugInterfaceType, ARMDebugInterface *debugInterface,
                                                        std::uint32_t start, std::uint32_t length,
                                                        std::uint32_t dataValue, std::uint32_t dataMask,
                                                        std::uint32_t count, std::uint32_t flags, bool hardware,
                                                        TargetMemoryInterface *memory)
{
    if (!registered)
        throw DebuggerBreakpointFailure(QStringLiteral("No breakpoints without the debugger"));
    return registered->createBreakpoint(debugInterfaceType, debugInterface, start, length, dataValue, dataMask, count,
                                        flags, hardware, memory);
}
