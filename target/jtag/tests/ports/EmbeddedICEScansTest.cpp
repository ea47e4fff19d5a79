// The bits the ARM7/ARM9 chain entries shift, in both generic forms, over a recorded wire.

#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/tests/WireRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

enum class Form { Defaults, ScanBased };

std::string bitsOf(std::uint32_t v, int from, int to)
{
    std::string s;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        s += char('0' + ((v >> i) & 1));
    return s;
}

// The scans an operation makes on a single ARM core after chain 1 and INTEST were selected.
std::vector<WireScan> scansOf(Form form, std::uint32_t flags, const std::function<void(JTAGEngine *)> &op)
{
    JTAGEngine e;
    if (form == Form::Defaults)
        fillJTAGEngineDefaults(&e);
    else
        fillScanBasedJTAGEngine(&e);
    WireRecorder *r = WireRecorder::attach(&e, {{4, 0x3F0F0F0F}});
    e.flags = flags;
    e.resetTAP(&e);
    e.runTestIdle(&e);
    e.selectScanChain(&e, 1);
    e.scanIR(&e, EmbeddedICE::INTEST);
    r->scans.clear();
    op(&e);
    return r->scans;
}

class EmbeddedICEScans : public ::testing::TestWithParam<Form>
{
};

TEST_P(EmbeddedICEScans, ChainOneWritesAndSystemSpeedOrder)
{
    const std::string nop = bitsOf(EmbeddedICE::ARMNop, 31, 0);
    const std::string store = bitsOf(0xE5801000, 31, 0);
    struct Case
    {
        const char *name;
        std::uint32_t flags;
        std::function<void(JTAGEngine *)> op;
        std::vector<WireScan> scans;
    } cases[] = {
        {"ARM7 data word: a 0, then bit 31 first", 0x10, [](JTAGEngine *e) { e->writeDataARM(e, 0x80000003); },
         {{false, "0" + bitsOf(0x80000003, 31, 0)}}},
        {"ARM9 data word: the word from bit 0, three zeros, the NOP from bit 31", 0x12,
         [](JTAGEngine *e) { e->writeDataARM(e, 0x80000003); },
         {{false, bitsOf(0x80000003, 0, 31) + "000" + nop}}},
        {"ARM7 system speed: the NOP with BREAKPT first", 0x10,
         [](JTAGEngine *e) { e->executeSystemSpeed(e, 0xE5801000, 0); },
         {{false, "1" + nop}, {false, "0" + store}, {true, "0010"}}},
        {"ARM9 system speed: the NOP with BREAKPT after", 0x12,
         [](JTAGEngine *e) { e->executeSystemSpeed(e, 0xE5801000, 0); },
         {{false, "0" + store}, {false, "1" + nop}, {true, "0010"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scansOf(GetParam(), c.flags, c.op), c.scans);
    }
}

TEST_P(EmbeddedICEScans, EmbeddedICERegisterWriteIs38Bits)
{
    const std::vector<WireScan> scans =
        scansOf(GetParam(), 0x10, [](JTAGEngine *e) { e->writeICE(e, 8, 0x1234); });
    ASSERT_FALSE(scans.empty());
    // SCAN_N, chain 2, INTEST, then the register: value from bit 0, address 8 from bit 0, write bit
    EXPECT_EQ(scans.back(), (WireScan{false, bitsOf(0x1234, 0, 31) + "00010" + "1"}));
    EXPECT_EQ(scans[1], (WireScan{false, "0100"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, EmbeddedICEScans, ::testing::Values(Form::Defaults, Form::ScanBased),
                         [](const auto &info) { return info.param == Form::Defaults ? "Defaults" : "ScanBased"; });

TEST(EmbeddedICEScansDefault, ARegisterReadRequestReplacesOnlyAddressAndReadBit)
{
    const std::vector<WireScan> scans =
        scansOf(Form::Defaults, 0x10, [](JTAGEngine *e) { e->readICE(e, 1); });
    ASSERT_GE(scans.size(), 2u);
    EXPECT_EQ(scans[scans.size() - 2], (WireScan{false, "10000" "0"}));
    EXPECT_EQ(scans.back().bits.size(), 38u);
}

} // namespace
