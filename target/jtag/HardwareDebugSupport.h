#pragma once

#include <cstdint>
#include <memory>

class ARMBreakpoint;
class ARMDebugInterface;
class ARMRegisters;
class TargetMemoryInterface;

// What the JTAG debug ports and hardware targets take from the debugger above them: where the
// instruction at an address sends the program (a single step plants a breakpoint there) and the
// breakpoint kinds of their debug interfaces. The debugger registers its implementation when it is
// made; without one a single step throws HException "Cannot single step" and a breakpoint
// DebuggerBreakpointFailure "No breakpoints without the debugger".
class HardwareDebugSupport
{
public:
    virtual ~HardwareDebugSupport() = default;

    // As ARMJumpCalculator::calculateJump over the given memory.
    virtual bool calculateJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                               std::uint32_t instruction, bool evaluate, bool followCalls, bool &taken,
                               std::uint32_t &target, int &instructionSet, bool &secondHalf) = 0;
    // As createJTAGBreakpoint: the kind by the debug interface type and whether a hardware unit is
    // wanted.
    virtual std::unique_ptr<ARMBreakpoint> createBreakpoint(int debugInterfaceType, ARMDebugInterface *debugInterface,
                                                            std::uint32_t start, std::uint32_t length,
                                                            std::uint32_t dataValue, std::uint32_t dataMask,
                                                            std::uint32_t count, std::uint32_t flags, bool hardware,
                                                            TargetMemoryInterface *memory) = 0;
};

// Registers the support (not owned; null takes it away).
void setHardwareDebugSupport(HardwareDebugSupport *support);

// The next address of a single step through the registered support; HException "Cannot single
// step" without one.
bool nextInstructionJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                         std::uint32_t instruction, bool &taken, std::uint32_t &target, int &instructionSet,
                         bool &secondHalf);
// A breakpoint of the debug interface through the registered support (as its createBreakpoint);
// DebuggerBreakpointFailure "No breakpoints without the debugger" without one.
std::unique_ptr<ARMBreakpoint> createHardwareBreakpoint(int debugInterfaceType, ARMDebugInterface *debugInterface,
                                                        std::uint32_t start, std::uint32_t length,
                                                        std::uint32_t dataValue, std::uint32_t dataMask,
                                                        std::uint32_t count, std::uint32_t flags, bool hardware,
                                                        TargetMemoryInterface *memory);
