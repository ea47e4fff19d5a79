#pragma once

#include "target/jtag/JTAGEngine.h"

#include <cstdint>
#include <memory>

class HDataLink;

// The engine of the later Linvor adapters, whose firmware runs whole debug operations: nearly every
// entry is one command on the adapter's data link. Some commands exist only from a firmware version
// on; (major, minor) compare as one version, so later major versions keep every command.
namespace Linvor {
constexpr std::uint8_t Open = 0x10, Close = 0x11, SetTDI = 0x13, SetTMS = 0x14, SetTCK = 0x15, Clock = 0x16,
                       ClockN = 0x17, ReadTDO = 0x18, ReadRTCK = 0x19, SetNSRST = 0x1A, ScanIR = 0x1C,
                       SelectScanChain = 0x1D, WriteInstruction = 0x1F, WriteDataARM = 0x20, ReadDataARM = 0x21,
                       ExecuteSystemSpeed = 0x22, WriteICE = 0x23, ReadICE = 0x24, WriteCoreRegister = 0x25,
                       ReadCoreRegister = 0x26, LoadMultiple = 0x27, StoreMultiple = 0x28, SaveContext = 0x29,
                       RestoreContext = 0x2A, WriteMemory8 = 0x2B, ReadMemory8 = 0x2C, WriteMemory16 = 0x2D,
                       ReadMemory16 = 0x2E, WriteMemory32 = 0x2F, ReadMemory32 = 0x30, WriteMemoryBlock = 0x31,
                       ReadMemoryBlock = 0x32, VerifyMemoryBlock = 0x33, WriteDCC = 0x34, WriteDCCNoHandshake = 0x35,
                       ReadDCC = 0x36, XScaleScanIR = 0x38, XScaleSelectDCSR = 0x39, XScaleLoadICache = 0x3A,
                       XScaleInvalidateICache = 0x3B, XScaleReadDBGTX = 0x3C, XScaleWriteDBGRX = 0x3D,
                       XScaleWriteDBGRXNoHandshake = 0x3E, OldScanDR = 0x40, PollAdapter = 0x41, WriteDPAP = 0x42,
                       ReadDPAP = 0x43, WriteMemAP8 = 0x45, ReadMemAP8 = 0x46, WriteMemAP16 = 0x47, ReadMemAP16 = 0x48,
                       WriteMemAP32 = 0x49, ReadMemAP32 = 0x4A, ReadCortexM3Registers = 0x4B,
                       WriteCortexM3Registers = 0x4C, SelectCoreType = 0x4D, WriteChainRegister = 0x4E,
                       ReadChainRegister = 0x4F, Configure = 0x50, ShiftInOut = 0x51, RunTestIdle = 0x52,
                       Frequency = 0x55, WriteDataThumb = 0x56, ReadDataThumb = 0x57;
constexpr std::uint8_t OpenReply = 0xEF;
constexpr int OpenReplyBytes = 64;
constexpr int ContextBytes = 148;
// Input bytes after the 8-byte shiftInOut header (7-byte old scan) in a request packet of 70 bytes.
constexpr unsigned ShiftInOutBytes = 62, OldScanBytes = 63;
constexpr std::uint32_t PollFailed = 0xFFFFFFFE;
}

// Fills the engine (initJTAGEngine first) and forgets the cached firmware version.
void fillLinvorJTAGEngine(JTAGEngine *engine);
// Gives the filled engine the data link open will use; the engine owns it until close.
void setLinvorDataLink(JTAGEngine *engine, std::unique_ptr<HDataLink> link);
HDataLink *linvorDataLink(JTAGEngine *engine);
// Whether the adapter's firmware is the given version or later (asks getVersion).
bool linvorFirmwareAtLeast(JTAGEngine *engine, unsigned major, unsigned minor);
// Writes exactly count bytes; throws "hardware error: target JTAG adapter data link write timed out".
void sendToLinvor(JTAGEngine *engine, const std::uint8_t *bytes, int count);
