#pragma once

// The texts of DebuggerBreakpointFailure that the breakpoint kinds throw.
namespace BreakpointMessage {
constexpr const char *InvalidLength = "Invalid ranged hardware breakpoint length";
constexpr const char *InvalidAddress = "Invalid ranged hardware breakpoint address";
constexpr const char *NoAccessKind = "Breakpoint must be execute, data read or data write";
constexpr const char *NotEnoughUnits = "Not enough hardware breakpoints";
constexpr const char *NotEnoughInstructionUnits = "Not enough hardware instruction breakpoints";
constexpr const char *NotEnoughDataUnits = "Not enough hardware data breakpoints";
constexpr const char *ChainingNeedsHardware = "Hardware breakpoint chaining requires both breakpoints to be hardware";
constexpr const char *NoHardwareChaining = "Chaining not supported with hardware breakpoints";
constexpr const char *NoSoftwareChaining = "Chaining not supported with software breakpoints";
constexpr const char *RangedSoftware = "Cannot set ranged software breakpoint";
}
