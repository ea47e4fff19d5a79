#pragma once

#include "target/jtag/JTAGEngine.h"

#include <cstdint>

// The engine entries that reach a Cortex-M3 through an ADIv5 JTAG debug port: DPACC/APACC accesses
// with the WAIT handshake and abort, the sticky error, MEM-AP transfers of bytes, halfwords and words
// (TAR written again at every 1 KiB boundary, all the auto-increment ADIv5 guarantees) and the core registers through DCRSR/DCRDR. The
// MEM-AP entries expect APACC in the instruction register and bank 0 of the MEM-AP selected.

namespace JTAGDAP {
constexpr std::uint8_t ABORT = 8;
constexpr std::uint8_t DPACC = 0xA;
constexpr std::uint8_t APACC = 0xB;
constexpr std::uint32_t CTRL_STAT = 0x4;
constexpr std::uint32_t SELECT = 0x8;
constexpr std::uint32_t RDBUFF = 0xC;
constexpr std::uint32_t CSW = 0x0;
constexpr std::uint32_t TAR = 0x4;
constexpr std::uint32_t DRW = 0xC;
constexpr std::uint32_t STICKYORUN = 0x2;
constexpr std::uint32_t STICKYCMP = 0x10;
constexpr std::uint32_t STICKYERR = 0x20;
constexpr std::uint32_t TARIncrementBlock = 0x400;
constexpr std::uint32_t DHCSR = 0xE000EDF0;
constexpr std::uint32_t DCRSR = 0xE000EDF4;
constexpr std::uint32_t DCRDR = 0xE000EDF8;
constexpr int Ack_OK = 2;
constexpr int Ack_WAIT = 1;
constexpr int WaitRetries = 100;
}

void fillJTAGADIv5Defaults(JTAGEngine *engine);
// writeDPAP, readDPAP and the abort as whole scans; the rest keeps calling through the table.
void fillJTAGADIv5ScanBased(JTAGEngine *engine);

int defaultWriteDPAP(JTAGEngine *e, std::uint32_t address, std::uint32_t value);
int defaultReadDPAP(JTAGEngine *e, std::uint32_t address, int repeat, std::uint32_t *value);
int defaultSetMemAPCSW(JTAGEngine *e, std::uint8_t bits);
int defaultCheckStickyError(JTAGEngine *e);
