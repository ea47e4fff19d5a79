#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdint>
#include <memory>

class ARMDebugInterface;
class TargetMemoryInterface;

// The kind of breakpoint a JTAG target makes, by its debug interface type (0 "ARM7DI", 1 "ARM7TDI",
// 2 "ARM9TDI", 3 "XScale", 4 "XScale7BitIR", 5 "ADIv5") and whether a hardware unit is wanted; the
// debug interface must be of the family of the type. Failures are DebuggerBreakpointFailure. Memory
// of software breakpoints: null for the current target's.
std::unique_ptr<ARMBreakpoint> createJTAGBreakpoint(int debugInterfaceType, ARMDebugInterface *debugInterface,
                                                    std::uint32_t start, std::uint32_t length,
                                                    std::uint32_t dataValue, std::uint32_t dataMask,
                                                    std::uint32_t count, std::uint32_t flags, bool hardware,
                                                    TargetMemoryInterface *memory = nullptr);

// Registers these breakpoint kinds and the next-address calculator as the JTAG targets' support
// (HardwareDebugSupport). The debugger does when it is made; again does no harm.
void registerJTAGDebugSupport();
