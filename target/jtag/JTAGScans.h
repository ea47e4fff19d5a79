#pragma once

#include "target/jtag/JTAGEngine.h"

#include <cstdint>

// Bit buffers of scans: position p is shifted p-th (position 0 first, nearest TDO at the end of the
// scan) and lives in byte p / 8 at bit 7 - p % 8.

// Stores value's bits, bit 0 first, into positions from, from+1 ... to (or downward when from > to);
// positions beyond 32 bits get zeros.
void packBits(std::uint8_t *buffer, std::uint32_t value, unsigned from, unsigned to);
// Reads positions in the same order; the first becomes bit 0 of the result (at most 32 bits).
std::uint32_t unpackBits(const std::uint8_t *buffer, unsigned from, unsigned to);
// Sets positions from to to (ascending; nothing when from > to) to bit.
void fillBits(std::uint8_t *buffer, int bit, unsigned from, unsigned to);

inline int bitAt(const std::uint8_t *buffer, unsigned position)
{
    return (buffer[position / 8] >> (7 - position % 8)) & 1;
}
inline void setBitAt(std::uint8_t *buffer, unsigned position, int bit)
{
    const std::uint8_t mask = std::uint8_t(0x80 >> (position % 8));
    if (bit)
        buffer[position / 8] |= mask;
    else
        buffer[position / 8] &= std::uint8_t(~mask);
}

// The bit-level TAP entries, built on setTDI, setTMS, clock and readTDO through the table. Scans start
// in Run-Test/Idle or an Update state and end in Update-IR/DR with TMS still high. The chain
// operations of the default fill call defaultScanIR and defaultSelectScanChain directly, so that an
// adapter's own scanIR does not change them.
void defaultClockN(JTAGEngine *engine, unsigned count);
void defaultResetTAP(JTAGEngine *engine);
void defaultRunTestIdle(JTAGEngine *engine);
void defaultScanIR(JTAGEngine *engine, std::uint8_t instruction);
void defaultSelectScanChain(JTAGEngine *engine, std::uint8_t chain);
std::uint32_t defaultReadDR32(JTAGEngine *engine);
void defaultShiftInOut(JTAGEngine *engine, unsigned bits, unsigned count, const std::uint8_t *in,
                       std::uint8_t *out, int ir);
void defaultScanDR(JTAGEngine *engine, unsigned bits, unsigned count, const std::uint8_t *in,
                   std::uint8_t *out);

// The scan-based forms: whole registers through the table's shiftInOut.
int scanBasedConfigure(JTAGEngine *engine, const JTAGConfig *config);
void scanBasedScanIR(JTAGEngine *engine, std::uint8_t instruction);
void scanBasedSelectScanChain(JTAGEngine *engine, std::uint8_t chain);
std::uint32_t scanBasedReadDR32(JTAGEngine *engine);

// Stores the entries of this layer (19-25, and clockN) into the engine.
void fillJTAGTAPDefaults(JTAGEngine *engine);
// Stores the scan-based entries of this layer (2, 21, 22, 23, 25).
void fillJTAGTAPScanBased(JTAGEngine *engine);
