#pragma once

#include "target/jtag/JTAGEngine.h"

#include <cstdint>

// The engine entries that reach an ARM7/ARM9 core in debug state through its scan chains: scan chain
// 1 (data bus, and the ARM9 instruction bus), the addressed register chains (EmbeddedICE on chain 2,
// the ETM on chain 6) and the debug comms channel. Callers select chain 1 and INTEST before a chain-1
// entry; the register and DCC entries select their chain themselves.

namespace EmbeddedICE {
constexpr std::uint8_t SCAN_N = 2;
constexpr std::uint8_t RESTART = 4;
constexpr std::uint8_t INTEST = 0xC;
constexpr std::uint8_t IDCODE = 0xE;
constexpr std::uint32_t ARMNop = 0xE1A00000;   // MOV r0,r0
constexpr std::uint32_t ThumbNop = 0x46C046C0; // two MOV r8,r8
constexpr unsigned DebugControl = 0;
constexpr unsigned DebugStatus = 1;
// Debug status bits of a core back in debug state after a system-speed access: DBGACK and the
// access done.
constexpr std::uint32_t DebugStateReturned = 9;
constexpr unsigned VectorCatch = 2;
constexpr unsigned DCCControl = 4;
constexpr unsigned DCCData = 5;
}

// The bit-level forms on setTDI, setTMS, clock and readTDO (chain-1 writers and readers, the
// system-speed execution and the addressed registers call the default scanIR and selectScanChain
// directly), and the scan-based forms through shiftInOut.
void fillJTAGEmbeddedICEDefaults(JTAGEngine *engine);
void fillJTAGEmbeddedICEScanBased(JTAGEngine *engine);

// The bit-level defaults by name, for adapters that keep some of them.
void defaultWriteInstruction(JTAGEngine *e, std::uint32_t instruction, int breakpoint);
void defaultWriteDataARM(JTAGEngine *e, std::uint32_t data);
void defaultWriteDataThumb(JTAGEngine *e, std::uint32_t data);
std::uint32_t defaultReadDataARM(JTAGEngine *e);
std::uint32_t defaultReadDataThumb(JTAGEngine *e);
void defaultExecuteSystemSpeed(JTAGEngine *e, std::uint32_t instruction, int thumb);
void defaultWriteChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t addressBits, std::uint8_t chain,
                               const std::uint32_t *values, unsigned count);
void defaultReadChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t addressBits, std::uint8_t chain,
                              std::uint32_t *values, unsigned count);
void defaultWriteICE(JTAGEngine *e, unsigned reg, std::uint32_t value);
std::uint32_t defaultReadICE(JTAGEngine *e, unsigned reg);
unsigned defaultWriteDCC(JTAGEngine *e, unsigned count, const std::uint32_t *words);
unsigned defaultWriteDCCNoHandshake(JTAGEngine *e, unsigned count, const std::uint32_t *words);
unsigned defaultReadDCC(JTAGEngine *e, unsigned count, std::uint32_t *words);
std::uint32_t defaultDCCStatus(JTAGEngine *e);
