#include "target/jtag/JTAGEngine.h"
#include "target/jtag/JTAGScans.h"
#include "target/jtag/tests/WireRecorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::uint32_t ARM7TDMI_ID = 0x3F0F0F0F;

// Both generic forms must behave alike over a bit-level adapter.
enum class Fill { Defaults, ScanBased };

void fill(JTAGEngine &e, Fill f)
{
    if (f == Fill::Defaults)
        fillJTAGEngineDefaults(&e);
    else
        fillScanBasedJTAGEngine(&e);
}

class TAPLayer : public ::testing::TestWithParam<Fill>
{
};

TEST_P(TAPLayer, IdentifiesTheTargetBetweenPaddedDevices)
{
    JTAGEngine e;
    fill(e, GetParam());
    // TDO side: a 4-bit device; then the target; TDI side: a 5-bit device.
    WireRecorder *r = WireRecorder::attach(&e, {{4, 0x11111111}, {4, ARM7TDMI_ID}, {5, 0x22222222}});
    e.postIR = 4;
    e.preIR = 5;
    e.postDR = 1;
    e.preDR = 1;
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.scanIR(&e, 0xE);
    EXPECT_EQ(r->irScanText(), "1111" "0111" "11111"); // instruction 0xE, bit 0 first
    EXPECT_EQ(r->devices[0].instruction, 0xFu);
    EXPECT_EQ(r->devices[1].instruction, 0xEu);
    EXPECT_EQ(r->devices[2].instruction, 0x1Fu);
    EXPECT_EQ(e.readDR32(&e), ARM7TDMI_ID);
    EXPECT_EQ(r->state, WireRecorder::UpdateDR);
    EXPECT_EQ(r->tms, 1);
}

TEST_P(TAPLayer, ReadDR32SkipsPostDRBits)
{
    JTAGEngine e;
    fill(e, GetParam());
    WireRecorder *r = WireRecorder::attach(&e, {{4, 1}, {4, 2}, {4, 3}, {4, ARM7TDMI_ID}});
    e.postIR = 12;
    e.postDR = 3;
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.scanIR(&e, 0xE);
    EXPECT_EQ(e.readDR32(&e), ARM7TDMI_ID);
    EXPECT_EQ(r->scans.back().bits.size(), 35u);
}

TEST_P(TAPLayer, SelectScanChainOnARM9ShiftsFiveBitsAndPadding)
{
    JTAGEngine e;
    fill(e, GetParam());
    e.flags = JTAGFlagARM9;
    e.preDR = 2;
    WireRecorder *r = WireRecorder::attach(&e, {{4, ARM7TDMI_ID}});
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.selectScanChain(&e, 2);
    ASSERT_EQ(r->scans.size(), 2u);
    EXPECT_EQ(r->scans[0], (WireScan{true, "0100"}));
    EXPECT_EQ(r->scans[1], (WireScan{false, "0100000"}));
    EXPECT_EQ(r->state, WireRecorder::UpdateDR);
}

TEST_P(TAPLayer, ShiftInOutRunsPositionsOnAcrossScansAndClearsOutputBytes)
{
    JTAGEngine e;
    fill(e, GetParam());
    WireRecorder *r = WireRecorder::attach(&e, {{4, ARM7TDMI_ID}});
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.scanIR(&e, 0xF); // BYPASS: the output is the input one bit late
    std::uint8_t in[9], out[9];
    for (int i = 0; i < 9; ++i)
        in[i] = std::uint8_t(0xA5 ^ (i * 37));
    std::memset(out, 0xFF, sizeof out);
    e.shiftInOut(&e, 33, 2, in, out, 0);
    for (unsigned s = 0; s < 2; ++s)
        for (unsigned b = 0; b < 33; ++b) {
            const unsigned p = s * 33 + b;
            EXPECT_EQ(bitAt(out, p), b == 0 ? 0 : bitAt(in, p - 1)) << "position " << p;
        }
    EXPECT_EQ(out[8] & 0x3F, 0) << "byte 8 is cleared before bit 64 is stored";
    ASSERT_EQ(r->scans.size(), 3u);
    std::string sent;
    for (unsigned p = 33; p < 66; ++p)
        sent += char('0' + bitAt(in, p));
    EXPECT_EQ(r->scans[2].bits, sent);
}

TEST_P(TAPLayer, IRScanWithPaddingAndNoOutputEndsInUpdateIR)
{
    JTAGEngine e;
    fill(e, GetParam());
    WireRecorder *r = WireRecorder::attach(&e, {{3, 0}, {4, 0}, {2, 0}});
    e.postIR = 3;
    e.preIR = 2;
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.scanIR(&e, 0x2);
    EXPECT_EQ(r->irScanText(), "111" "0100" "11");
    EXPECT_EQ(r->state, WireRecorder::UpdateIR);
    e.runTestIdle(&e);
    EXPECT_EQ(r->state, WireRecorder::Idle);
}

INSTANTIATE_TEST_SUITE_P(Fills, TAPLayer, ::testing::Values(Fill::Defaults, Fill::ScanBased),
                         [](const auto &info) { return info.param == Fill::Defaults ? "Defaults" : "ScanBased"; });

TEST(TAPLayerCycles, ScanBasedFormsClockTheSameCyclesAsTheDefaults)
{
    auto trace = [](Fill f) {
        JTAGEngine e;
        fill(e, f);
        WireRecorder *r = WireRecorder::attach(&e, {{4, 0x11111111}, {4, ARM7TDMI_ID}, {5, 0}});
        e.postIR = 4;
        e.preIR = 5;
        e.postDR = 1;
        e.preDR = 1;
        e.resetTAP(&e);
        e.runTestIdle(&e);
        e.scanIR(&e, 0xE);
        e.readDR32(&e);
        e.selectScanChain(&e, 1);
        e.runTestIdle(&e);
        return r->cycles;
    };
    EXPECT_EQ(trace(Fill::Defaults), trace(Fill::ScanBased));
}

TEST(BitBuffers, PackUnpackAndFillFollowPositionOrder)
{
    struct Case {
        std::uint32_t value;
        unsigned from, to;
        const char *positions; // the first 16 positions after packing into a zero buffer
    };
    const Case cases[] = {
        {0x5, 10, 8, "0000000010100000"},
        {0x5, 8, 10, "0000000010100000"},
        {0x6, 8, 10, "0000000001100000"},
        {0x6, 10, 8, "0000000011000000"},
        {0xFFFF, 0, 3, "1111000000000000"},
        {0x8001, 0, 15, "1000000000000001"},
    };
    for (const Case &c : cases) {
        std::uint8_t buffer[8] = {};
        packBits(buffer, c.value, c.from, c.to);
        std::string got;
        for (unsigned p = 0; p < 16; ++p)
            got += char('0' + bitAt(buffer, p));
        EXPECT_EQ(got, c.positions) << c.value << " " << c.from << ".." << c.to;
        const unsigned width = (c.from <= c.to ? c.to - c.from : c.from - c.to) + 1;
        EXPECT_EQ(unpackBits(buffer, c.from, c.to), c.value & ((1u << width) - 1));
    }
    std::uint8_t buffer[8] = {};
    packBits(buffer, 0xFFFFFFFF, 0, 39); // beyond 32 bits: zeros
    EXPECT_EQ(buffer[3], 0xFF);
    EXPECT_EQ(buffer[4], 0x00);
    EXPECT_EQ(unpackBits(buffer, 0, 39), 0xFFFFFFFFu);
    EXPECT_EQ(buffer[0] & 0x80, 0x80) << "position 0 is the top bit of byte 0";
    fillBits(buffer, 0, 5, 2);
    EXPECT_EQ(buffer[0], 0xFF) << "from > to changes nothing";
    fillBits(buffer, 0, 2, 5);
    EXPECT_EQ(buffer[0], 0xC3);
    fillBits(buffer, 7, 36, 39);
    EXPECT_EQ(buffer[4], 0x0F);
}

TEST(JTAGEngineTable, DefaultsAloneServeNoAdapter)
{
    JTAGEngine e;
    JTAGConfig config;
    config.postIR = 3;
    EXPECT_EQ(e.open(&e, nullptr, &config, nullptr), 0);
    EXPECT_EQ(e.readDR32(&e), 0u);
    EXPECT_EQ(e.readICE(&e, 1), 0u);
    std::uint32_t value = 7;
    EXPECT_EQ(e.readDPAP(&e, 0, 0, &value), 0);
    EXPECT_EQ(e.pollAdapter(&e), 0u);
    EXPECT_EQ(e.setMaximumFrequency(&e, 1000000), 0);
    unsigned major = 9, minor = 8;
    EXPECT_STREQ(e.getVersion(&e, &major, &minor), "");
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(minor, 8u);
    EXPECT_EQ(e.configure(&e, &config), 0);
    EXPECT_EQ(e.postIR, 0u) << "the default configure stores nothing";
    fillScanBasedJTAGEngine(&e);
    EXPECT_EQ(e.configure(&e, &config), 0);
    EXPECT_EQ(e.postIR, 3u);
}

TEST(JTAGEngineTable, SlotsFollowTheFixedOrder)
{
    JTAGEngine e;
    EXPECT_STREQ(jtagEngineEntryName(0), "open");
    EXPECT_STREQ(jtagEngineEntryName(24), "shiftInOut");
    EXPECT_STREQ(jtagEngineEntryName(54), "dccStatus");
    EXPECT_STREQ(jtagEngineEntryName(62), "writeDPAP");
    EXPECT_STREQ(jtagEngineEntryName(73), "writeCortexM3Registers");
    EXPECT_EQ(jtagEngineEntryName(74), nullptr);
    EXPECT_EQ(jtagEngineEntry(&e, 19), reinterpret_cast<JTAGEntry>(e.resetTAP));
    for (int slot = 0; slot < JTAGEngineEntryCount; ++slot)
        EXPECT_NE(jtagEngineEntry(&e, slot), nullptr) << jtagEngineEntryName(slot);
}

} // namespace
