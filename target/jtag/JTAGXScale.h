#pragma once

#include "target/jtag/JTAGEngine.h"

#include <cstdint>

// The engine entries that reach an XScale core: its instruction register (5 bits, 7 with
// JTAGFlagXScale7BitIR), the debug control and status register, lines of the mini instruction cache
// (where the debug handler lives) and the handler's two channels, DBGTX (handler to host) and DBGRX
// (host to handler). Transfers report a handshake failure by a short count only.

namespace JTAGXScaleIR {
constexpr std::uint8_t DBGRX = 0x02;
constexpr std::uint8_t LDIC = 0x07;
constexpr std::uint8_t SELDCSR = 0x09;
constexpr std::uint8_t DBGTX = 0x10;
constexpr std::uint8_t IDCODE = 0x7E;
}

void fillJTAGXScaleDefaults(JTAGEngine *engine);
// Every XScale entry but xscaleInvalidateICache as whole scans through the table's shiftInOut.
void fillJTAGXScaleScanBased(JTAGEngine *engine);

// Move count words through the handler's channels, calling the engine's xscaleWriteDBGRX or
// xscaleReadDBGTX until all have moved. false when a call moved nothing after more than timeout ms
// since the start of the block; the words moved before stay in place.
bool writeDCCWords(const std::uint32_t *words, std::uint32_t count, JTAGEngine *engine, std::uint32_t timeout);
bool readDCCWords(std::uint32_t *words, std::uint32_t count, JTAGEngine *engine, std::uint32_t timeout);
