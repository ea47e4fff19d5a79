#pragma once

#include "target/jtag/JTAGEngine.h"

#include <chrono>
#include <cstdint>

// The engine entries that read and write the registers and memory of an ARM7/ARM9 core halted in
// debug state: core registers one by one and by LDM/STM, the 37-word context of all modes (the
// layout of ARMRegisters) and memory through instructions executed at system speed. Built only from
// the chain-1 entries, executeSystemSpeed, readICE, selectScanChain, scanIR and runTestIdle, always
// through the table.
//
// Unless the engine's flags allow fast accesses, every system-speed access waits up to 10 ms for the
// core to return to debug state; when it does not, the memory entry throws "Target not responding."
// (HException) rather than hand back what scan chain 1 happens to hold.

void fillJTAGARMCoreDefaults(JTAGEngine *engine);

// How long a core gets to return to debug state after a system-speed access: 10 ms (tests that
// make a core late on purpose give it longer, so a loaded machine does not decide them).
extern std::chrono::milliseconds armDebugReentryTimeout;

// The context's words.
namespace ARMContext {
constexpr int PC = 15;
constexpr int CPSR = 16;
constexpr int Words = 37;
}
