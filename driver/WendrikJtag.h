#pragma once

#include "driver/WendrikPort.h"

#include <cstdint>
#include <functional>

// The cable options an open connects and configures with (20 bytes, little-endian).
struct WendrikOptions
{
    static constexpr unsigned Size = 20;
    std::uint8_t flags = 0;
    std::uint8_t repeatCount = 0;
    std::uint32_t irBefore = 0, irAfter = 0, drBefore = 0, drAfter = 0;

    static WendrikOptions read(const std::uint8_t *bytes);
};

// Bits of WendrikOptions::flags.
enum WendrikFlag : std::uint8_t {
    WendrikResetOnBit4 = 0x01,
    WendrikARM9 = 0x02,
    WendrikSharePort = 0x04,
    WendrikResetNotInverted = 0x20,
    WendrikXScale7BitIR = 0x80,
};

// Wiggler pins: data register bits, and TDO in the status register (inverted).
enum WendrikPin : std::uint8_t { PinTms = 0x02, PinTck = 0x04, PinTdi = 0x08, PinTrst = 0x10 };
constexpr std::uint8_t StatusTdoLow = 0x80;

class WendrikJtag;

// The pin routines of an open's cable: fast or slow.
struct WendrikPinDriver
{
    void (*clock)(WendrikJtag &);
    int (*sampleTdo)(WendrikJtag &);
    void (*setPin)(WendrikJtag &, std::uint8_t mask, int level);
};
extern const WendrikPinDriver wendrikFastPins;
extern const WendrikPinDriver wendrikSlowPins;
inline const WendrikPinDriver &wendrikPinsFor(std::uint8_t repeatCount)
{
    return repeatCount <= 1 ? wendrikFastPins : wendrikSlowPins;
}

// Raw scans: the header fields of a scan request.
struct WendrikScan
{
    std::uint32_t bitsPerScan = 0, scanCount = 0, dataBytes = 0, outBytes = 0, isInstruction = 0;
};

// One open's JTAG port state with the building blocks and debug sequences that run on it. Every
// sequence starts in Run-Test/Idle, Update-DR or Update-IR and ends in one of them.
class WendrikJtag
{
public:
    WendrikOptions options;
    std::uint32_t portBase = 0;
    std::uint32_t transferAddress = 0;
    std::int32_t lastReadCount = 0;
    std::uint8_t dataShadow = 0;
    WendrikPort *port = nullptr;
    // This open's pin routines (set by its connect and configure requests).
    const WendrikPinDriver *pins = &wendrikFastPins;
    // Asked after the clock that ends a slice of SliceWrites data-register writes, so a request
    // of many clocks lets others in after the same time whatever the cable; false abandons the
    // request (WendrikAbandoned is thrown out of the sequence). A slice is SliceClocks clocks of
    // the fast cable.
    static constexpr std::uint32_t SliceClocks = 1u << 16;
    static constexpr std::uint32_t SliceWrites = 2 * SliceClocks;
    std::function<bool()> betweenSlices;

    void connect(const WendrikOptions &options);

    // Building blocks.
    void setTms(int level) { pins->setPin(*this, PinTms, level); }
    void setTdi(int level) { pins->setPin(*this, PinTdi, level); }
    void clock()
    {
        pins->clock(*this);
        if (m_sliceWrites >= SliceWrites)
            endOfSlice();
    }
    // Every write of the data register goes through here, to be counted in the slice.
    void writePort(std::uint8_t value)
    {
        port->writeData(value);
        ++m_sliceWrites;
    }
    void clockN(std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            clock();
    }
    int sample() { return pins->sampleTdo(*this); }
    void enterShiftDR();
    void enterShiftIR();
    void beforePadding() { clockN(options.drBefore); }
    void writeTail();
    void toIdle();
    void instructionTail();
    // Sets TDI to each bit of value from..to (either direction) and clocks.
    void shiftBits(std::uint32_t value, int from, int to);

    // Pins and TAP.
    void setSystemReset(std::uint32_t value);
    void setTestReset(std::uint32_t value);
    void resetTap();
    void instructionScan(std::uint8_t instruction);
    void selectScanChain(std::uint8_t chain);
    // Raw scans; data and out as the request holds them (checked by the caller).
    void scan(const WendrikScan &scan, const std::uint8_t *data, std::uint8_t *out);

    // ARM7 / ARM9 (EmbeddedICE and the debug comms channel).
    void writeChain1(std::uint32_t word, std::uint32_t flag);
    void writeData(std::uint32_t word, bool thumb);
    std::uint32_t readData(bool thumb);
    void executeSystemSpeed(std::uint32_t instruction, std::uint32_t thumb);
    void writeIceRegister(std::uint32_t address, std::uint32_t value);
    std::uint32_t readIceRegister(std::uint32_t address);
    std::uint32_t dccStatus();
    std::uint32_t dccWrite(const std::uint8_t *words, std::uint32_t count);
    void dccWriteUnchecked(const std::uint8_t *words, std::uint32_t count);
    std::uint32_t dccRead(std::uint8_t *words, std::uint32_t count);

    // ADIv5 JTAG-DP and MEM-AP.
    std::uint32_t adiWriteRegister(std::uint32_t request, std::uint32_t value);
    std::uint32_t adiReadRegister(std::uint32_t request, std::uint32_t prime, std::uint32_t *value);
    std::int32_t adiWriteMemory(const std::uint8_t *elements, std::uint32_t count, unsigned size);
    std::int32_t adiReadMemory(std::uint32_t address, std::uint8_t *elements, std::uint32_t count, unsigned size);

    // XScale.
    void xscaleInstructionScan(std::uint8_t instruction);
    void xscaleWriteDcsr(std::uint32_t holdReset, std::uint32_t externalBreak, std::uint32_t value);
    void xscaleLoadCache(std::uint32_t address, const std::uint8_t *words, std::uint32_t lines);
    std::uint32_t xscaleReadTx(std::uint8_t *words, std::uint32_t count);
    std::uint32_t xscaleWriteRx(const std::uint8_t *words, std::uint32_t count);
    void xscaleWriteRxUnchecked(const std::uint8_t *words, std::uint32_t count);

private:
    void endOfSlice();
    void controlReadRequest();
    void dccAddressFive();
    int adiAccess(int read, std::uint32_t request);
    void adiAbort();
    bool adiAccessSize(std::uint32_t code);
    bool adiStickyError();
    bool arm9() const { return options.flags & WendrikARM9; }
    std::uint32_t m_sliceWrites = 0;
};

// A request given up between slices.
struct WendrikAbandoned
{
};

// Little-endian fields of request buffers.
inline std::uint32_t wendrikWord(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline void wendrikPutWord(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
