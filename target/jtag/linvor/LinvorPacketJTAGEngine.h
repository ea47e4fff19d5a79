#pragma once

#include "target/jtag/JTAGEngine.h"
#include "target/jtag/UsbDeviceRecord.h"

#include <cstdint>

// The engine of the first Linvor generation: each supported entry is one 64-byte command packet on
// the adapter's raw pipes, sometimes with a data phase (rounded up to whole packets) and a reply
// packet; multi-byte values are big-endian. Entries without a command keep the bit-level defaults,
// which then run through the pin commands.
struct LinvorFirmwareInfo
{
    std::uint16_t kind = 0; // 2: the ARM firmware
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t capabilities = 0;
};

namespace LinvorCapability {
constexpr std::uint16_t ARM7 = 0x01, ARM9 = 0x02, XScale = 0x04, AdaptiveClock = 0x08, ClockDivision = 0x10;
}

namespace LinvorPacket {
constexpr int Bytes = 64;
constexpr std::uint8_t Lights = 0x00, Configuration = 0x01, Pins = 0x03, ReadPins = 0x04, Clocks = 0x05,
                       SelectScanChain = 0x06, ScanIR = 0x07, ReadDR32 = 0x08, WriteICE = 0x09, ReadICE = 0x0A,
                       WriteInstruction = 0x0B, ExecuteSystemSpeed = 0x0C, ReadDataARM = 0x0D,
                       WriteDataARM = 0x0E, WriteCoreRegister = 0x0F, ReadCoreRegister = 0x10,
                       LoadMultiple = 0x11, StoreMultiple = 0x12, WriteMemoryBlock = 0x13, ReadMemoryBlock = 0x14,
                       VerifyMemoryBlock = 0x15, ReadMemory32 = 0x16, ReadMemory8 = 0x17, ReadMemory16 = 0x18,
                       WriteMemory8 = 0x19, WriteMemory32 = 0x1A, WriteMemory16 = 0x1B, WriteDCC = 0x1C,
                       WriteDCCNoHandshake = 0x1D, ReadDCC = 0x1E, XScaleScanIR = 0x1F, XScaleSelectDCSR = 0x20,
                       XScaleLoadICache = 0x21, XScaleReadDBGTX = 0x22, XScaleWriteDBGRX = 0x23,
                       XScaleWriteDBGRXNoHandshake = 0x24, FirmwareInformation = 0x84;
constexpr unsigned ChunkBytes = 16384, ChunkHalfwords = 8192, ChunkWords = 4096, ChunkLines = 64;
constexpr unsigned LoadMultipleWords = 14;
}

// initJTAGEngine, then the packet entries. open takes the device's UsbDeviceRecord as its device and a
// LinvorFirmwareInfo (or null) in place of the identification text.
void fillLinvorPacketJTAGEngine(JTAGEngine *engine);
// The firmware information read at the last open.
const LinvorFirmwareInfo &linvorFirmwareInfo();
