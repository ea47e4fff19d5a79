#pragma once

#include "target/HDataLink.h"
#include "target/jtag/JTAGEngine.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class FtdiDriverFtd2xxDataLink;

// Pins of an FT2232 adapter beyond the fixed JTAG pins (TCK 0x01, TDI 0x02, TDO 0x04, TMS 0x08 of the
// low byte): low byte ADBUS, high byte ACBUS.
struct FT2232PinLayout
{
    std::uint16_t outputValue = 0;
    std::uint16_t outputDirection = 0;
    std::uint32_t trstMask = 0, trstXORMask = 0;
    std::uint32_t srstMask = 0, srstXORMask = 0;
    std::uint32_t connectedLedMask = 0, connectedLedXORMask = 0;
    std::uint32_t runningLedMask = 0, runningLedXORMask = 0;
};

// The FT2232 fill's adapter data. The response-check switch, the CSW cache and the TDO latch belong
// to this engine alone.
struct FT2232EngineData : JTAGAdapterData
{
    enum PipelineMode { Normal = 0, Replay = 1, Record = 2 };
    static constexpr size_t CommandBufferSize = 131072;

    std::unique_ptr<HDataLink> link;
    FtdiDriverFtd2xxDataLink *ftdiLink = nullptr; // the link, when it is an FTDI device
    int pipelineMode = Normal;
    FT2232PinLayout pins;
    std::vector<std::uint8_t> commands; // not yet sent; capacity CommandBufferSize
    bool responseCheck = true;
    std::uint32_t cswCache = 0;
    std::uint8_t tdoLatch = 0;
    // TCK cycles in Run-Test/Idle after each DP/AP scan without a response check: 16, more once a
    // fast batch found the AP still busy.
    unsigned fastIdleClocks = 16;

    // Answers of a pipelined pass: counted while recording, fetched in one read when replaying.
    size_t recordedAnswers = 0;
    std::vector<std::uint8_t> replayAnswers;
    size_t replayPosition = 0;
    bool replayFetched = false;

    // The generic entries the FT2232 forms wrap.
    struct Generic
    {
        decltype(JTAGEngine::writeMemAP8) writeMemAP8;
        decltype(JTAGEngine::readMemAP8) readMemAP8;
        decltype(JTAGEngine::writeMemAP16) writeMemAP16;
        decltype(JTAGEngine::readMemAP16) readMemAP16;
        decltype(JTAGEngine::writeMemAP32) writeMemAP32;
        decltype(JTAGEngine::readMemAP32) readMemAP32;
        decltype(JTAGEngine::readCortexM3Registers) readCortexM3Registers;
        decltype(JTAGEngine::writeCortexM3Registers) writeCortexM3Registers;
    } generic{};

    // Command buffer: append (flushes first when full; nothing while replaying), flush ("write
    // failed" on a short write), and reading n answer bytes ("read failed" when fewer arrive).
    void append(std::initializer_list<std::uint8_t> bytes);
    void append(const std::uint8_t *bytes, size_t count);
    void flush();
    void readAnswers(std::uint8_t *buffer, size_t count);
};

// Fills the engine with the FT2232 operations for the device (vendor, product, serial number; an
// empty serial number takes channel A of the first such chip) and creates its link on channel 0.
// Each access through an ARM7/ARM9 core, up to the debug status read after it, is one pipelined
// batch (runBatch). Throws the link's messages.
void fillFT2232JTAGEngine(JTAGEngine *engine, const QString &serialNumber, std::uint16_t vendor,
                          std::uint16_t product, const JTAGConfig &config, const FT2232PinLayout &pins);
// The same fill over a link made elsewhere.
void fillFT2232JTAGEngine(JTAGEngine *engine, const JTAGConfig &config, const FT2232PinLayout &pins,
                          std::unique_ptr<HDataLink> link);
// Sends the engine's pending commands (the memory interface's flush); nothing for other engines.
void flushFT2232JTAGEngine(JTAGEngine *engine);
// The serial number of the FTDI device the engine's link opened, empty without one.
QString ft2232SerialNumber(const JTAGEngine *engine);

// Fast memory accesses skip the ADIv5 response checks in this range.
constexpr std::uint32_t FT2232FastRAMLow = 0x20000000;
constexpr std::uint32_t FT2232FastRAMHigh = 0x3FFFFFFF;
