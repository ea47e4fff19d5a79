// The XScale entries of the JTAG engine (both generic fills and the FT2232 engine) against the
// modelled XScale TAP, and the debug-channel word transfers over a counting entry.

#include "target/HDataLink.h"
#include "target/jtag/FT2232JTAGEngine.h"
#include "target/jtag/JTAGEngine.h"
#include "target/jtag/JTAGXScale.h"
#include "target/jtag/tests/WireRecorder.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/MpsseModel.h"
#include "target/jtag/tests/model/XScaleTapModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

enum class XScaleBackend { Defaults, ScanBased, FT2232 };

// The four wire primitives straight onto the modelled chain.
struct XScaleChainWires : JTAGAdapterData
{
    explicit XScaleChainWires(JtagChainModel &chain) : chain(chain) {}
    JtagChainModel &chain;
    int tms = 0, tdi = 0, tdo = 0;
    static XScaleChainWires *of(JTAGEngine *e) { return e->adapterData<XScaleChainWires>(); }
};

class XScaleMpsseLink : public HDataLink
{
public:
    explicit XScaleMpsseLink(MpsseModel &mpsse) : m_mpsse(mpsse) {}
    int read(std::uint8_t *buffer, int count) override { return int(m_mpsse.read(buffer, std::size_t(count))); }
    int write(const std::uint8_t *buffer, int count) override
    {
        m_mpsse.write(buffer, std::size_t(count));
        return count;
    }
    void purge() override { m_mpsse.purge(); }
    void setTimeout(unsigned) override {}

private:
    MpsseModel &m_mpsse;
};

class XScaleEngine : public ::testing::TestWithParam<XScaleBackend>
{
protected:
    void SetUp() override
    {
        xscale = &chain.add(std::make_unique<XScaleTapModel>());
        JTAGConfig config;
        config.flags = JTAGFlagXScale7BitIR;
        if (GetParam() == XScaleBackend::FT2232) {
            FT2232PinLayout pins;
            pins.outputValue = 0x0308;
            pins.outputDirection = 0x030B;
            pins.trstMask = 0x0100;
            pins.srstMask = 0x0200;
            mpsse.setResetPins({0x0100, true}, {0x0200, true});
            fillFT2232JTAGEngine(&e, config, pins, std::make_unique<XScaleMpsseLink>(mpsse));
            ASSERT_TRUE(e.open(&e, nullptr, &config, nullptr));
        } else {
            if (GetParam() == XScaleBackend::Defaults)
                fillJTAGEngineDefaults(&e);
            else
                fillScanBasedJTAGEngine(&e);
            e.storeConfig(config);
            e.adapter = std::make_unique<XScaleChainWires>(chain);
            e.setTMS = [](JTAGEngine *e, int level) { XScaleChainWires::of(e)->tms = level != 0; };
            e.setTDI = [](JTAGEngine *e, int level) { XScaleChainWires::of(e)->tdi = level != 0; };
            e.clock = [](JTAGEngine *e) {
                XScaleChainWires *w = XScaleChainWires::of(e);
                w->tdo = w->chain.clock(w->tms, w->tdi);
            };
            e.readTDO = [](JTAGEngine *e) { return XScaleChainWires::of(e)->tdo; };
        }
        e.resetTAP(&e);
        e.runTestIdle(&e);
    }
    void TearDown() override
    {
        if (GetParam() == XScaleBackend::FT2232)
            e.close(&e);
    }
    TapState state()
    {
        flushFT2232JTAGEngine(&e);
        return xscale->state();
    }

    JtagChainModel chain;
    MpsseModel mpsse{chain};
    XScaleTapModel *xscale = nullptr;
    JTAGEngine e;
};

TEST_P(XScaleEngine, IdcodeAndTheDCSRWithItsResetAndBreakBits)
{
    e.xscaleScanIR(&e, JTAGXScaleIR::IDCODE);
    EXPECT_EQ(e.readDR32(&e), XScaleTapModel::defaultIdcode);
    e.xscaleSelectDCSR(&e, 1, 0, 0x40010000);
    EXPECT_EQ(state(), TapState::RunTestIdle);
    EXPECT_TRUE(xscale->holdReset);
    EXPECT_FALSE(xscale->externalBreak);
    EXPECT_EQ(xscale->dcsr, 0x40010000u);
    e.xscaleSelectDCSR(&e, 0, 1, 0x40DF0000);
    EXPECT_EQ(state(), TapState::RunTestIdle);
    EXPECT_FALSE(xscale->holdReset);
    EXPECT_TRUE(xscale->externalBreak);
    EXPECT_EQ(xscale->dcsr, 0x40DF0000u);
}

TEST_P(XScaleEngine, CacheLinesLoadWithTheirParityAndAreInvalidated)
{
    std::vector<std::uint32_t> words(16);
    for (std::uint32_t i = 0; i < 16; ++i)
        words[i] = 0x01010101u * i + (i & 1);   // odd and even numbers of ones
    e.xscaleLoadICache(&e, 0x1000, words.data(), 2);
    flushFT2232JTAGEngine(&e);
    ASSERT_EQ(xscale->cacheLines.count(0x80), 1u);
    ASSERT_EQ(xscale->cacheLines.count(0x81), 1u);
    EXPECT_EQ(xscale->cacheCommands, 2u);
    EXPECT_EQ(xscale->parityErrors, 0u);
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(xscale->cacheLines[0x80 + i / 8][i % 8], words[i]) << i;
    e.xscaleLoadICache(&e, 0, words.data(), 0);
    e.xscaleInvalidateICache(&e, 0x1000, 1);
    flushFT2232JTAGEngine(&e);
    EXPECT_EQ(xscale->cacheLines.count(0x80), 0u);
    EXPECT_EQ(xscale->cacheLines.count(0x81), 1u);
}

TEST_P(XScaleEngine, HandshakesReportShortCounts)
{
    // a handler that does not read: the first word goes, the next call finds the register busy
    const std::uint32_t words[] = {0x11111111, 0x22222222, 0x33333333};
    EXPECT_EQ(e.xscaleWriteDBGRX(&e, 3, words), 1u);
    EXPECT_EQ(state(), TapState::UpdateDR);
    const unsigned scans = xscale->rxScans;
    EXPECT_EQ(e.xscaleWriteDBGRX(&e, 2, words + 1), 0u);
    EXPECT_EQ(xscale->rxScans, scans + 1);
    EXPECT_EQ(state(), TapState::UpdateDR);
    EXPECT_EQ(e.xscaleWriteDBGRX(&e, 0, words), 0u);
    EXPECT_EQ(state(), TapState::RunTestIdle);
    EXPECT_EQ(xscale->receivedLog, std::deque<std::uint32_t>{0x11111111});

    // the handler has sent two words: a read of four returns them
    xscale->transmit(0xCAFEF00D);
    xscale->transmit(0x00000001);
    std::uint32_t back[4] = {};
    EXPECT_EQ(e.xscaleReadDBGTX(&e, 4, back), 2u);
    EXPECT_EQ(back[0], 0xCAFEF00Du);
    EXPECT_EQ(back[1], 1u);
    EXPECT_EQ(xscale->transmitPending(), 0u);
    EXPECT_EQ(e.xscaleReadDBGTX(&e, 0, back), 0u);
}

TEST_P(XScaleEngine, WordsWithoutHandshakeFlagAllButTheLast)
{
    xscale->handler = [](XScaleTapModel &x) {
        std::uint32_t w = 0;
        x.takeReceived(w);
    };
    const std::uint32_t words[] = {0xA5A5A5A5, 0x5A5A5A5A, 0xFFFFFFFF};
    e.xscaleWriteDBGRXNoHandshake(&e, 3, words);
    EXPECT_EQ(state(), TapState::RunTestIdle);
    EXPECT_EQ(xscale->receivedLog, (std::deque<std::uint32_t>{0xA5A5A5A5, 0x5A5A5A5A, 0xFFFFFFFF}));
    EXPECT_EQ(xscale->receivedFlags, (std::deque<bool>{true, true, false}));
}

TEST_P(XScaleEngine, TransfersOfABlockWaitForTheHandler)
{
    // the handler echoes every word plus one
    xscale->handler = [](XScaleTapModel &x) {
        std::uint32_t w = 0;
        if (x.transmitPending() == 0 && x.takeReceived(w))
            x.transmit(w + 1);
    };
    std::vector<std::uint32_t> out(20), in(20);
    for (std::uint32_t i = 0; i < 20; ++i)
        out[i] = i * 0x10001u;
    for (std::uint32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(writeDCCWords(&out[i], 1, &e, 100));
        ASSERT_TRUE(readDCCWords(&in[i], 1, &e, 100));
        EXPECT_EQ(in[i], out[i] + 1);
    }
    std::uint32_t none = 0;
    EXPECT_FALSE(readDCCWords(&none, 1, &e, 5));
}

TEST_P(XScaleEngine, OperationsKeepTheGenericIRScanWhenAnAdapterReplacesIt)
{
    // an adapter's own IR scan that the TAP never sees: the generic operations must not depend on it
    static int replacedScans;
    replacedScans = 0;
    e.xscaleScanIR = [](JTAGEngine *, std::uint8_t) { ++replacedScans; };
    e.xscaleSelectDCSR(&e, 0, 1, 0x40DF0000);
    flushFT2232JTAGEngine(&e);
    EXPECT_EQ(xscale->dcsr, 0x40DF0000u);
    const std::vector<std::uint32_t> words(8, 0x12345678);
    e.xscaleLoadICache(&e, 0x2000, words.data(), 1);
    flushFT2232JTAGEngine(&e);
    ASSERT_EQ(xscale->cacheLines.count(0x100), 1u);
    e.xscaleInvalidateICache(&e, 0x2000, 1);
    flushFT2232JTAGEngine(&e);
    EXPECT_EQ(xscale->cacheLines.count(0x100), 0u);
    xscale->transmit(0xCAFEF00D);
    std::uint32_t back = 0;
    EXPECT_EQ(e.xscaleReadDBGTX(&e, 1, &back), 1u);
    EXPECT_EQ(back, 0xCAFEF00Du);
    if (GetParam() == XScaleBackend::Defaults) {
        // the scan-based writes go through the table by design; the bit-level ones do not
        xscale->handler = [](XScaleTapModel &x) {
            std::uint32_t w = 0;
            x.takeReceived(w);
        };
        const std::uint32_t out[] = {0x11111111, 0x22222222};
        EXPECT_EQ(e.xscaleWriteDBGRX(&e, 1, out), 1u);
        e.xscaleWriteDBGRXNoHandshake(&e, 1, out + 1);
        EXPECT_EQ(xscale->receivedLog, (std::deque<std::uint32_t>{0x11111111, 0x22222222}));
    }
    EXPECT_EQ(replacedScans, 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, XScaleEngine,
                         ::testing::Values(XScaleBackend::Defaults, XScaleBackend::ScanBased, XScaleBackend::FT2232),
                         [](const ::testing::TestParamInfo<XScaleBackend> &i) {
                             return std::string(i.param == XScaleBackend::Defaults    ? "Defaults"
                                                : i.param == XScaleBackend::ScanBased ? "ScanBased"
                                                                                      : "FT2232");
                         });

TEST(XScaleEngineWire, TheInstructionRegisterHasSevenOrFiveBits)
{
    for (const bool seven : {true, false}) {
        for (const bool scanBased : {false, true}) {
            SCOPED_TRACE(testing::Message() << seven << scanBased);
            JTAGEngine e;
            if (scanBased)
                fillScanBasedJTAGEngine(&e);
            WireRecorder *r = WireRecorder::attach(&e, {{4, 0}, {seven ? 7u : 5u, 0}});
            e.flags = seven ? std::uint32_t(JTAGFlagXScale7BitIR) : 0u;
            e.postIR = 4;
            e.resetTAP(&e);
            e.runTestIdle(&e);
            e.xscaleScanIR(&e, 0x10);
            EXPECT_EQ(r->irScanText(), seven ? "1111" "0000100" : "1111" "00001");
        }
    }
}

// An entry standing in for the engine's: moves up to `step` words per call, none once `stallAfter`
// words have gone.
struct CountingEntry
{
    static inline unsigned calls = 0, moved = 0, step = 1, stallAfter = ~0u;
    static inline std::vector<std::uint32_t> seen;
    static unsigned write(JTAGEngine *, unsigned count, const std::uint32_t *words)
    {
        ++calls;
        unsigned n = 0;
        while (n < count && n < step && moved < stallAfter) {
            seen.push_back(words[n++]);
            ++moved;
        }
        return n;
    }
    static unsigned read(JTAGEngine *, unsigned count, std::uint32_t *words)
    {
        ++calls;
        unsigned n = 0;
        while (n < count && n < step && moved < stallAfter)
            words[n++] = 100 + moved++;
        return n;
    }
    static void reset(unsigned s, unsigned stall)
    {
        calls = moved = 0;
        step = s;
        stallAfter = stall;
        seen.clear();
    }
};

TEST(DebugChannelWords, BlocksMoveUntilDoneOrStallPastTheTimeout)
{
    JTAGEngine e;
    e.xscaleWriteDBGRX = CountingEntry::write;
    e.xscaleReadDBGTX = CountingEntry::read;
    const std::uint32_t words[] = {1, 2, 3, 4, 5};

    CountingEntry::reset(1, ~0u);
    EXPECT_TRUE(writeDCCWords(words, 5, &e, 0));
    EXPECT_EQ(CountingEntry::calls, 5u);
    EXPECT_EQ(CountingEntry::seen, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));

    CountingEntry::reset(2, ~0u);
    std::uint32_t in[5] = {};
    EXPECT_TRUE(readDCCWords(in, 5, &e, 0));
    EXPECT_EQ(CountingEntry::calls, 3u);
    EXPECT_EQ(in[4], 104u);

    CountingEntry::reset(1, 0);
    EXPECT_TRUE(writeDCCWords(words, 0, &e, 0));
    EXPECT_EQ(CountingEntry::calls, 0u);

    // stalled after two words: false once the time-out has passed, the two words in place
    CountingEntry::reset(1, 2);
    std::uint32_t part[5] = {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(readDCCWords(part, 5, &e, 20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(part[0], 100u);
    EXPECT_EQ(part[1], 101u);
    EXPECT_EQ(part[2], 0u);

    CountingEntry::reset(1, 0);
    EXPECT_FALSE(writeDCCWords(words, 1, &e, 0));
    EXPECT_GE(CountingEntry::calls, 1u);
}

} // namespace
