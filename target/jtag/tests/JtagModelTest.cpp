// The scan-chain model itself: TAP states, chains with padding devices, fault switches and the MPSSE
// interpreter's byte streams.
#include "target/jtag/tests/model/JtagBitDriver.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/MpsseModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t arm7Id = 0x3F0F0F0F, dapId = 0x3BA00477;

// TAP 0 (nearest TDO) an ARM7TDMI-like 4-bit IR, TAP 1 a 5-bit IR without IDCODE, TAP 2 a DAP.
struct ThreeTaps
{
    ThreeTaps()
    {
        chain.addTap(4, arm7Id);
        chain.addTap(5, 0);
        chain.addTap(4, dapId);
    }
    JtagChainModel chain;
    JtagBitDriver driver{chain};
};

} // namespace

TEST(JtagTapModel, TmsSequencesReachEveryStateFromReset)
{
    const struct
    {
        const char *tms;
        TapState expected;
    } cases[] = {
        {"0", TapState::RunTestIdle},      {"01", TapState::SelectDRScan},   {"010", TapState::CaptureDR},
        {"0100", TapState::ShiftDR},       {"01001", TapState::Exit1DR},     {"010010", TapState::PauseDR},
        {"0100101", TapState::Exit2DR},    {"01001010", TapState::ShiftDR},  {"01001011", TapState::UpdateDR},
        {"011", TapState::SelectIRScan},   {"0110", TapState::CaptureIR},    {"01100", TapState::ShiftIR},
        {"011001", TapState::Exit1IR},     {"0110010", TapState::PauseIR},   {"01100101", TapState::Exit2IR},
        {"011001011", TapState::UpdateIR}, {"0111", TapState::TestLogicReset},
        {"01111", TapState::TestLogicReset}, {"0110110", TapState::RunTestIdle},
    };
    for (const auto &c : cases) {
        JtagTapModel tap(4, arm7Id);
        for (const char *p = c.tms; *p; ++p)
            tap.clock(*p == '1', false);
        EXPECT_STREQ(tapStateName(tap.state()), tapStateName(c.expected)) << c.tms;
    }
    // Five cycles with TMS high reach Test-Logic-Reset from any state and select IDCODE.
    JtagTapModel tap(4, arm7Id);
    for (const char *p = "0110010"; *p; ++p)
        tap.clock(*p == '1', false);
    for (int i = 0; i < 5; ++i)
        tap.clock(true, false);
    EXPECT_EQ(tap.state(), TapState::TestLogicReset);
    EXPECT_EQ(tap.instruction(), 0xEu);
}

TEST(JtagChainModel, ResetSelectsIdcodeOrBypassAndIdcodesLeaveNearestTdoFirst)
{
    ThreeTaps t;
    t.driver.reset();
    const std::vector<bool> out = t.driver.scan(false, std::vector<bool>(32 + 1 + 32 + 8, true));
    auto word = [&](unsigned from) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < 32; ++i)
            v |= std::uint32_t(out[from + i]) << i;
        return v;
    };
    EXPECT_EQ(word(0), arm7Id);
    EXPECT_FALSE(out[32]);   // BYPASS captures 0
    EXPECT_EQ(word(33), dapId);
    EXPECT_TRUE(out[65]);    // the ones shifted in come through
}

TEST(JtagChainModel, IrScanShiftsOutEachCaptureValueAndLoadsEachInstruction)
{
    ThreeTaps t;
    t.driver.reset();
    // IRs of 4 + 5 + 4 bits: BYPASS everywhere but IDCODE in TAP 2 (the bits for TAP 0 go first).
    const std::uint64_t in = 0xFull | (0x1Full << 4) | (0xEull << 9);
    EXPECT_EQ(t.driver.scanValue(true, in, 13), 0x1ull | (0x1ull << 4) | (0x1ull << 9));
    EXPECT_EQ(t.chain.tap(0).instruction(), 0xFu);
    EXPECT_EQ(t.chain.tap(1).instruction(), 0x1Fu);
    EXPECT_EQ(t.chain.tap(2).instruction(), 0xEu);
    // TAP 0 and 1 in BYPASS: two bits of delay before TAP 2's IDCODE.
    EXPECT_EQ(t.driver.scanValue(false, 0, 34) >> 2, dapId);
}

TEST(JtagChainModel, FaultSwitchesAndResetLines)
{
    ThreeTaps t;
    t.driver.reset();
    t.chain.setTdoFault(JtagChainModel::TdoFault::StuckLow);
    EXPECT_EQ(t.driver.scanValue(false, 0, 32), 0u);
    t.chain.setTdoFault(JtagChainModel::TdoFault::StuckHigh);
    EXPECT_EQ(t.driver.scanValue(false, 0, 32), 0xFFFFFFFFu);
    t.chain.setTdoFault(JtagChainModel::TdoFault::None);
    t.chain.tap(0).setIdcode(0x12345679);
    t.driver.reset();
    EXPECT_EQ(t.driver.scanValue(false, 0, 32), 0x12345679u);
    // TRST holds every TAP in Test-Logic-Reset whatever TMS does.
    t.chain.setTrst(true);
    t.chain.clock(false, false);
    t.chain.clock(true, false);
    EXPECT_EQ(t.chain.tap(2).state(), TapState::TestLogicReset);
    t.chain.setTrst(false);
    t.chain.clock(false, false);
    EXPECT_EQ(t.chain.tap(2).state(), TapState::RunTestIdle);
}

namespace {

struct StreamCase
{
    const char *name;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> answer;
    MpsseModel::Chip chip = MpsseModel::Chip::FT2232D;
};

// Test-Logic-Reset, Run-Test/Idle, then Shift-DR.
const std::vector<std::uint8_t> toShiftDR = {0x4B, 0x05, 0xFF, 0x4B, 0x00, 0x00, 0x4B, 0x02, 0x01};

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(MpsseModel, ByteStreamsAnswerAsTheChipDoes)
{
    const StreamCase cases[] = {
        // IDCODE of a single DAP: three bytes, seven bits at the top of a byte, the last bit as bit 6
        // of the two-cycle TMS read.
        {"idcode read", toShiftDR + std::vector<std::uint8_t>{0x28, 0x02, 0x00, 0x2A, 0x06, 0x6B, 0x01, 0x03},
         {0x77, 0x04, 0xA0, 0x76, 0x00}},
        // Byte shifts with read: what goes in at TDI comes out 32 bits later.
        {"shift through", toShiftDR + std::vector<std::uint8_t>{0x39, 0x04, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
         {0x77, 0x04, 0xA0, 0x3B, 0x11}},
        // Bit shift with read, MSB first: bits arrive at the bottom.
        {"msb first bits", toShiftDR + std::vector<std::uint8_t>{0x33, 0x03, 0x00}, {0x0E}},
        {"unknown command", {0xAA, 0x87, 0xAB}, {0xFA, 0xAA, 0xFA, 0xAB}},
        {"H-only command on D", {0x8A, 0x97}, {0xFA, 0x8A, 0xFA, 0x97}},
        {"H-only command on H", {0x8A, 0x97, 0x8B}, {}, MpsseModel::Chip::FT2232H},
        {"gpio", {0x80, 0xF8, 0xFB, 0x81, 0x82, 0x12, 0xF0, 0x83}, {0xF8, 0x10}},
        {"loopback", {0x84, 0x3B, 0x07, 0xA5, 0x85}, {0xA5}},
    };
    for (const StreamCase &c : cases) {
        JtagChainModel chain;
        chain.addTap(4, dapId);
        MpsseModel mpsse(chain);
        mpsse.setChip(c.chip);
        mpsse.write(c.stream.data(), c.stream.size());
        std::vector<std::uint8_t> got(mpsse.pending());
        got.resize(mpsse.read(got.data(), got.size()));
        EXPECT_EQ(got, c.answer) << c.name;
    }
}

TEST(MpsseModel, CommandsSplitOverWritesWaitForTheirBytes)
{
    JtagChainModel chain;
    chain.addTap(4, dapId);
    MpsseModel mpsse(chain);
    const std::vector<std::uint8_t> s = toShiftDR + std::vector<std::uint8_t>{0x28, 0x01, 0x00, 0x86, 0x05, 0x00};
    for (std::uint8_t b : s)
        mpsse.write(&b, 1);
    std::uint8_t got[4] = {};
    ASSERT_EQ(mpsse.read(got, 4), 2u);
    EXPECT_EQ(got[0], 0x77);
    EXPECT_EQ(got[1], 0x04);
    EXPECT_EQ(mpsse.divisor(), 5);
    EXPECT_DOUBLE_EQ(mpsse.tckHertz(), 1e6);
    EXPECT_EQ(mpsse.tckCycles(), 10u + 16u);
}

TEST(MpsseModel, ResetPinsLatencyAndShortAnswers)
{
    JtagChainModel chain;
    chain.addTap(4, dapId);
    MpsseModel mpsse(chain);
    // nTRST on ADBUS4, nSRST on ACBUS1, both active low.
    mpsse.setResetPins({0x10, true}, {0x200, true});
    const std::uint8_t assertBoth[] = {0x80, 0x00, 0x1B, 0x82, 0x00, 0x02};
    mpsse.write(assertBoth, sizeof assertBoth);
    EXPECT_TRUE(chain.trst());
    EXPECT_TRUE(chain.srst());
    const std::uint8_t release[] = {0x80, 0x10, 0x1B, 0x82, 0x02, 0x02};
    mpsse.write(release, sizeof release);
    EXPECT_FALSE(chain.trst());
    EXPECT_FALSE(chain.srst());

    mpsse.setLatency(std::chrono::milliseconds(5));
    mpsse.setAnswerBudget(1);
    const std::uint8_t reads[] = {0x81, 0x83};
    mpsse.write(reads, sizeof reads);
    std::uint8_t got[2] = {};
    EXPECT_EQ(mpsse.read(got, 2), 1u);
    EXPECT_EQ(mpsse.read(got, 2), 0u);
    EXPECT_EQ(mpsse.roundTrips(), 1u);
}

TEST(MpsseModel, EngineStreamReadsTheDapIdcodeBehindTwoBypassedDevices)
{
    ThreeTaps t;
    MpsseModel mpsse(t.chain);
    const std::vector<std::uint8_t> stream = {
        0x4B, 0x05, 0xFF, 0x4B, 0x00, 0x00,   // Test-Logic-Reset, Run-Test/Idle
        // IR: nine ones for the two devices nearer TDO, then IDCODE (0xE) for the DAP.
        0x4B, 0x03, 0x03, 0x1B, 0x07, 0xFF, 0x1B, 0x00, 0xFF, 0x1B, 0x02, 0x06, 0x4B, 0x01, 0x83,
        // DR: skip the two BYPASS bits, 24 bits in bytes, 7 bits, the last bit while leaving.
        0x4B, 0x02, 0x01, 0x1B, 0x01, 0xFF, 0x28, 0x02, 0x00, 0x2A, 0x06, 0x6B, 0x01, 0x03, 0x87};
    mpsse.write(stream.data(), stream.size());
    std::uint8_t a[8] = {};
    ASSERT_EQ(mpsse.read(a, sizeof a), 5u);
    const std::uint32_t id = a[0] | (a[1] << 8) | (a[2] << 16) | (std::uint32_t(a[3] >> 1) << 24)
                             | (std::uint32_t((a[4] >> 6) & 1) << 31);
    EXPECT_EQ(id, dapId);
    EXPECT_EQ(t.chain.tap(0).instruction(), 0xFu);
    EXPECT_EQ(t.chain.tap(1).instruction(), 0x1Fu);
    EXPECT_EQ(t.chain.tap(2).state(), TapState::UpdateDR);
}
