#include "foundation/HException.h"
#include "target/jtag/FT2232JTAGEngine.h"
#include "target/jtag/JTAGScans.h"
#include "target/jtag/tests/RecordingLink.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The generic FT2232 pin layout.
FT2232PinLayout genericPins()
{
    FT2232PinLayout p;
    p.outputValue = 0x0C08;
    p.outputDirection = 0x0F1B;
    p.trstMask = 0x0400;
    p.srstMask = 0x0200;
    return p;
}

// An FT2232 engine over a recording link, opened; the bytes open sent are dropped.
struct OpenEngine
{
    JTAGEngine engine;
    RecordingLink::Counters link;

    explicit OpenEngine(std::uint32_t flags = 0x100, FT2232PinLayout pins = genericPins())
    {
        JTAGConfig config;
        config.flags = flags;
        fillFT2232JTAGEngine(&engine, config, pins, std::make_unique<RecordingLink>(&link));
        EXPECT_EQ(engine.open(&engine, nullptr, &config, nullptr), 1);
        flushFT2232JTAGEngine(&engine);
        link.written.clear();
        link.writes = link.reads = 0;
    }
    FT2232EngineData *data() { return engine.adapterData<FT2232EngineData>(); }
    std::string sent()
    {
        flushFT2232JTAGEngine(&engine);
        return hexBytes(link.written);
    }
};

struct StreamCase
{
    const char *name;
    std::function<void(JTAGEngine *)> setup;
    std::function<void(JTAGEngine *)> action;
    const char *bytes;
};

TEST(FT2232Streams, CommandBytesOfEachOperation)
{
    const StreamCase cases[] = {
        {"frequency 1 MHz", {}, [](JTAGEngine *e) { e->setMaximumFrequency(e, 1000000); }, "86 05 00"},
        {"frequency 6 MHz", {}, [](JTAGEngine *e) { e->setMaximumFrequency(e, 6000000); }, "86 00 00"},
        {"frequency 10 Hz", {}, [](JTAGEngine *e) { e->setMaximumFrequency(e, 10); }, "86 FF FF"},
        {"reset TAP", {}, [](JTAGEngine *e) { e->resetTAP(e); }, "4B 05 FF"},
        {"Run-Test/Idle", {}, [](JTAGEngine *e) { e->runTestIdle(e); }, "4B 00 00"},
        {"clockN 10 with TDI and TMS high", {},
         [](JTAGEngine *e) {
             e->setTDI(e, 1);
             e->setTMS(e, 1);
             e->clockN(e, 10);
         },
         "4B 06 FF 4B 02 FF"},
        {"clockN 10 with TDI and TMS low", {},
         [](JTAGEngine *e) {
             e->setTMS(e, 0);
             e->clockN(e, 10);
         },
         "4B 06 00 4B 02 00"},
        {"4-bit IR scan 0x5", {}, [](JTAGEngine *e) { e->scanIR(e, 0x5); }, "4B 03 03 1B 02 05 4B 01 03"},
        {"4-bit IR scan 0xE", {}, [](JTAGEngine *e) { e->scanIR(e, 0xE); }, "4B 03 03 1B 02 06 4B 01 83"},
        {"IR scan with postIR 10 and preIR 3",
         [](JTAGEngine *e) {
             e->postIR = 10;
             e->preIR = 3;
         },
         [](JTAGEngine *e) { e->scanIR(e, 0xE); }, "4B 03 03 1B 07 FF 1B 01 FF 1B 03 0E 1B 01 FF 4B 01 83"},
        {"32-bit DR read with postDR 1", [](JTAGEngine *e) { e->postDR = 1; },
         [](JTAGEngine *e) { e->readDR32(e); }, "4B 02 01 1B 00 FF 28 02 00 2A 06 6B 01 03"},
        {"select scan chain 2 on ARM7", {}, [](JTAGEngine *e) { e->selectScanChain(e, 2); },
         "4B 03 03 1B 02 02 4B 01 03 4B 02 01 1B 02 02 4B 01 03"},
        {"ARM9 select scan chain 1 with preDR 2",
         [](JTAGEngine *e) {
             e->flags |= JTAGFlagARM9;
             e->preDR = 2;
         },
         [](JTAGEngine *e) { e->selectScanChain(e, 1); },
         "4B 03 03 1B 02 02 4B 01 03 4B 02 01 1B 04 01 1B 00 FF 4B 01 83"},
        {"DP write without response check", [](JTAGEngine *e) { e->adapterData<FT2232EngineData>()->responseCheck = false; },
         [](JTAGEngine *e) { e->writeDPAP(e, 0xC, 0x12345678); },
         // RnW 0, A2 1, A3 1, then the value from bit 0: 34 bits as 4 bytes and 2 bits, the last with TMS.
         "4B 02 01 19 03 00 C6 B3 A2 91 1B 01 00 4B 01 03 4B 07 00 4B 07 00"},
        {"nSRST asserted and released", {},
         [](JTAGEngine *e) {
             e->setNSRST(e, 0);
             e->setNSRST(e, 1);
         },
         "82 0C 0F 82 0E 0F"},
    };
    for (const StreamCase &c : cases) {
        OpenEngine o;
        if (c.setup)
            c.setup(&o.engine);
        c.action(&o.engine);
        EXPECT_EQ(o.sent(), c.bytes) << c.name;
    }
}

TEST(FT2232Streams, OpenSetsUpTheLinkPinsAndDivisor)
{
    for (auto [flags, divisor] : {std::pair{0x100u, "86 00 00"}, std::pair{0x400u, "86 03 00"}, std::pair{0u, "86 00 00"}}) {
        JTAGEngine e;
        RecordingLink::Counters link;
        JTAGConfig config;
        config.flags = flags;
        config.postIR = 4;
        fillFT2232JTAGEngine(&e, config, genericPins(), std::make_unique<RecordingLink>(&link));
        ASSERT_EQ(e.open(&e, nullptr, &config, nullptr), 1);
        EXPECT_EQ(link.lastTimeout, 10000u);
        EXPECT_EQ(link.purges, 1);
        EXPECT_EQ(hexBytes(link.written), "80 08 1B 82 0C 0F") << "pins are sent at once";
        flushFT2232JTAGEngine(&e);
        EXPECT_EQ(hexBytes(link.written, 6), divisor);
        EXPECT_EQ(e.postIR, 4u);
    }
}

TEST(FT2232Reads, AnswersArePlacedInScanOrder)
{
    OpenEngine o;
    o.engine.postDR = 1;
    // 0x3F0F0F0F: bytes 0F 0F 0F, then 7 bits (0x3F's low 7 at the top of the byte), then bit 31 at bit 6.
    o.link.answer = [](std::uint8_t *b, int n) {
        ASSERT_EQ(n, 5);
        b[0] = b[1] = b[2] = 0x0F;
        b[3] = std::uint8_t(0x3F << 1);
        b[4] = 0x00;
    };
    EXPECT_EQ(o.engine.readDR32(&o.engine), 0x3F0F0F0Fu);
    EXPECT_EQ(o.link.reads, 1);
    o.link.answer = [](std::uint8_t *b, int n) { std::memset(b, 0xFF, size_t(n)); };
    EXPECT_EQ(o.engine.readDR32(&o.engine), 0xFFFFFFFFu) << "TDO stuck high";
    o.link.answer = {};
    EXPECT_EQ(o.engine.readDR32(&o.engine), 0u) << "TDO stuck low";
}

TEST(FT2232Reads, ClockLatchesTheSampledTDOBit)
{
    OpenEngine o;
    o.link.answer = [](std::uint8_t *b, int) { b[0] = 0x80; };
    o.engine.setTMS(&o.engine, 0);
    o.engine.setTDI(&o.engine, 1);
    o.engine.clock(&o.engine);
    EXPECT_EQ(o.engine.readTDO(&o.engine), 0x80);
    EXPECT_EQ(hexBytes(o.link.written), "6B 00 80");
    o.link.answer = {};
    o.engine.setTMS(&o.engine, 1);
    o.engine.clock(&o.engine);
    EXPECT_EQ(o.engine.readTDO(&o.engine), 0);
}

TEST(FT2232Reads, ShortOrFailingLinkGivesTheEngineMessages)
{
    {
        OpenEngine o;
        o.link.shortBy = 1;
        try {
            o.engine.readDR32(&o.engine);
            FAIL() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), "read failed");
        }
    }
    {
        OpenEngine o;
        o.link.failWrites = true;
        o.engine.scanIR(&o.engine, 0xE);
        try {
            flushFT2232JTAGEngine(&o.engine);
            FAIL() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message(), "write failed");
        }
    }
}

// The DPACC/APACC scan answers 'ack' in its first three bits.
void answerAck(RecordingLink::Counters &link, unsigned ack, std::uint32_t value = 0)
{
    link.answer = [ack, value](std::uint8_t *b, int n) {
        std::uint8_t bits[6] = {};
        packBits(bits, ack, 0, 2);
        packBits(bits, value, 3, 34);
        // Positions 0-31 as bytes, 32-33 at the top of a bit byte, 34 at bit 6 of the TMS byte.
        for (int k = 0; k + 6 <= n; k += 6) {
            for (int i = 0; i < 4; ++i)
                b[k + i] = std::uint8_t(unpackBits(bits, unsigned(i * 8), unsigned(i * 8 + 7)));
            b[k + 4] = std::uint8_t(unpackBits(bits, 32, 33) << 6);
            b[k + 5] = std::uint8_t(bitAt(bits, 34) << 6);
        }
    };
}

// A fast batch's answers: ack OK and value for its transfers, then a healthy CTRL/STAT (power-up
// acknowledged, overrun detection on, no sticky flag) for the three scans that end it.
void answerBatch(RecordingLink::Counters &link, std::uint32_t value)
{
    link.answer = [value](std::uint8_t *b, int n) {
        for (int k = 0; k + 6 <= n; k += 6) {
            std::uint8_t bits[6] = {};
            packBits(bits, 2, 0, 2);
            packBits(bits, k + 18 >= n ? 0xF0000001u : value, 3, 34);
            for (int i = 0; i < 4; ++i)
                b[k + i] = std::uint8_t(unpackBits(bits, unsigned(i * 8), unsigned(i * 8 + 7)));
            b[k + 4] = std::uint8_t(unpackBits(bits, 32, 33) << 6);
            b[k + 5] = std::uint8_t(bitAt(bits, 34) << 6);
        }
    };
}

TEST(FT2232DPAccess, ReadWithRepeatReturnsTheSecondAnswer)
{
    OpenEngine o;
    answerAck(o.link, 2, 0xCAFEF00D);
    std::uint32_t value = 0;
    EXPECT_EQ(o.engine.readDPAP(&o.engine, 0x4, 1, &value), 1);
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_EQ(o.link.reads, 2);
}

TEST(FT2232DPAccess, EndlessWaitGivesUpAfterAHundredScansAndAborts)
{
    OpenEngine o;
    answerAck(o.link, 1);
    EXPECT_EQ(o.engine.writeDPAP(&o.engine, 0x4, 0x50000000), 0);
    EXPECT_EQ(o.link.reads, 100);
    // The abort: IR ABORT, a 35-bit scan with only DAPABORT set, Run-Test/Idle, IR APACC.
    const std::string tail = o.sent();
    EXPECT_NE(tail.find("4B 03 03 1B 02 00 4B 01 83 4B 02 01 19 03 00 08 00 00 00 1B 01 00 4B 01 03 4B 00 00 "
                        "4B 03 03 1B 02 03 4B 01 83"),
              std::string::npos)
        << tail.substr(tail.size() > 300 ? tail.size() - 300 : 0);
    o.link.reads = 0;
    std::uint32_t value = 0;
    EXPECT_EQ(o.engine.readDPAP(&o.engine, 0xC, 0, &value), 0);
    EXPECT_EQ(o.link.reads, 100);
    answerAck(o.link, 7);
    o.link.reads = 0;
    EXPECT_EQ(o.engine.readDPAP(&o.engine, 0xC, 0, &value), 0) << "an invalid answer fails at once";
    EXPECT_EQ(o.link.reads, 1);
}

TEST(FT2232DPAccess, StickyErrorIsClearedByWritingItBack)
{
    OpenEngine o;
    answerAck(o.link, 2, 0xF0000020);
    EXPECT_EQ(o.engine.checkStickyError(&o.engine), 1);
    answerAck(o.link, 2, 0xF0000000);
    EXPECT_EQ(o.engine.checkStickyError(&o.engine), 0);
    o.data()->responseCheck = false;
    o.link.reads = 0;
    EXPECT_EQ(o.engine.checkStickyError(&o.engine), 0);
    EXPECT_EQ(o.link.reads, 0);
}

TEST(FT2232DPAccess, CSWIsWrittenOnlyWhenItChanges)
{
    OpenEngine o;
    o.data()->responseCheck = false;
    EXPECT_EQ(o.engine.setMemAPCSW(&o.engine, 0x12), 1);
    const size_t afterFirst = o.sent().size();
    EXPECT_GT(afterFirst, 0u);
    EXPECT_EQ(o.engine.setMemAPCSW(&o.engine, 0x12), 1);
    EXPECT_EQ(o.sent().size(), afterFirst) << "the cached CSW already holds word size";
    EXPECT_EQ(o.data()->cswCache, 0x12u);
}

// Stands in for the MEM-AP word read: one DRW read per word through the table.
int drwReads(JTAGEngine *e, std::uint32_t, unsigned count, std::uint32_t *words)
{
    for (unsigned i = 0; i < count; ++i)
        if (!e->readDPAP(e, 0xC, i == 0, words + i))
            return 0;
    return int(count);
}

TEST(FT2232Pipeline, A4KiBReadTakesOneWriteAndOneRead)
{
    OpenEngine o(0x108);
    o.data()->generic.readMemAP32 = drwReads;
    answerBatch(o.link, 0x11223344);
    std::vector<std::uint32_t> words(1024);
    EXPECT_EQ(o.engine.readMemAP32(&o.engine, 0x20000000, 1024, words.data()), 1024);
    EXPECT_EQ(o.link.writes, 1);
    EXPECT_EQ(o.link.reads, 1);
    EXPECT_EQ(words[0], 0x11223344u);
    EXPECT_EQ(words[1023], 0x11223344u);
    EXPECT_TRUE(o.data()->responseCheck);
    EXPECT_EQ(o.data()->pipelineMode, FT2232EngineData::Normal);
    o.link.writes = o.link.reads = 0;
    words.resize(2048);
    EXPECT_EQ(o.engine.readMemAP32(&o.engine, 0x20000000, 2048, words.data()), 2048);
    EXPECT_EQ(o.link.reads, 2) << "one read per 4 KiB chunk";
}

TEST(FT2232Pipeline, OutsideRAMOrWithoutFastAccessesTheChecksStay)
{
    for (auto [flags, address] : {std::pair{0x108u, 0x00001000u}, std::pair{0x100u, 0x20000000u}}) {
        OpenEngine o(flags);
        o.data()->generic.readMemAP32 = drwReads;
        answerAck(o.link, 2, 1);
        std::uint32_t words[8];
        EXPECT_EQ(o.engine.readMemAP32(&o.engine, address, 8, words), 8);
        EXPECT_EQ(o.link.reads, 9) << "the first read is issued twice";
    }
}

TEST(FT2232Pipeline, ALinkFailureInsideAFastReadRestoresTheSwitchAndMode)
{
    OpenEngine o(0x108);
    o.data()->generic.readMemAP32 = drwReads;
    o.link.shortBy = 4;
    std::uint32_t words[16];
    EXPECT_THROW(o.engine.readMemAP32(&o.engine, 0x20000000, 16, words), HException);
    EXPECT_TRUE(o.data()->responseCheck);
    EXPECT_EQ(o.data()->pipelineMode, FT2232EngineData::Normal);
    o.data()->generic.writeMemAP32 = [](JTAGEngine *e, std::uint32_t, unsigned, const std::uint32_t *) -> int {
        EXPECT_FALSE(e->adapterData<FT2232EngineData>()->responseCheck);
        throw HException("write failed");
    };
    const std::uint32_t one = 1;
    EXPECT_THROW(o.engine.writeMemAP32(&o.engine, 0x20000000, 1, &one), HException);
    EXPECT_TRUE(o.data()->responseCheck);
}

TEST(FT2232Pipeline, EachEngineKeepsItsOwnSwitchAndCSWCache)
{
    OpenEngine a(0x108), b(0x108);
    a.data()->responseCheck = false;
    a.engine.setMemAPCSW(&a.engine, 0x10);
    EXPECT_TRUE(b.data()->responseCheck);
    EXPECT_EQ(b.data()->cswCache, 0u);
}

TEST(FT2232Pipeline, ABatchOfTheGenericOperationsTakesOneWriteAndOneRead)
{
    // a step of an access through an ARM7 core: data bus reads, then the debug status
    struct Step
    {
        JTAGEngine *e;
        std::uint32_t words[4] = {};
        static void run(void *context)
        {
            Step &s = *static_cast<Step *>(context);
            for (std::uint32_t &w : s.words)
                w = s.e->readDR32(s.e);
            // a batch inside a batch is part of it
            s.e->runBatch(s.e, [](void *c) { static_cast<Step *>(c)->e->readDR32(static_cast<Step *>(c)->e); }, context);
        }
    };
    for (std::uint32_t flags : {0x100u, 0x108u}) {
        OpenEngine o(flags);
        o.link.answer = [](std::uint8_t *b, int n) { std::memset(b, 0x5A, size_t(n)); };
        Step step{&o.engine};
        o.engine.runBatch(&o.engine, Step::run, &step);
        EXPECT_EQ(o.link.writes, 1);
        EXPECT_EQ(o.link.reads, 1);
        EXPECT_NE(step.words[3], 0u) << "the answers are the second pass's";
        EXPECT_EQ(o.data()->pipelineMode, FT2232EngineData::Normal);
    }
}

TEST(FT2232Lines, IndicatorsGoOffAtClose)
{
    FT2232PinLayout pins = genericPins();
    pins.connectedLedMask = 0x1000;
    pins.runningLedMask = 0x2000;
    pins.runningLedXORMask = 0x2000;
    OpenEngine o(0x100, pins);
    o.engine.setRunningIndicator(&o.engine, 1);
    EXPECT_EQ(hexBytes(o.link.written), "82 2C 0F");
    o.link.written.clear();
    EXPECT_EQ(o.engine.close(&o.engine), 1);
    EXPECT_EQ(hexBytes(o.link.written), "82 2C 0F");
    EXPECT_EQ(o.engine.close(&o.engine), 0) << "no link any more";
    EXPECT_THROW(o.engine.readDR32(&o.engine), HException) << "a closed engine reaches no adapter";
}

} // namespace
