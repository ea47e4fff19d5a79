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
// After every system-speed access the debug status is read: the core must be back in debug state
// with its memory access done (DBGACK and nMREQ) before scan chain 1 is used again, fast accesses or
// not. It gets up to 10 ms; when it does not come back, the memory entry throws "Target not
// responding." (HException) rather than hand back what scan chain 1 happens to hold. Each access is
// one step that ends with that status read (the previous access's read-back, the access, the
// status), run as one of the engine's batches (runBatch).

void fillJTAGARMCoreDefaults(JTAGEngine *engine);
// Waits up to armDebugReentryTimeout for DBGACK and nMREQ; false when the core is not back.
bool waitForARMDebugReentry(JTAGEngine *engine);

// How long a core gets to return to debug state after a system-speed access: 10 ms (tests that
// make a core late on purpose give it longer, so a loaded machine does not decide them).
extern std::chrono::milliseconds armDebugReentryTimeout;

// The context's words.
namespace ARMContext {
constexpr int PC = 15;
constexpr int CPSR = 16;
constexpr int Words = 37;
}
