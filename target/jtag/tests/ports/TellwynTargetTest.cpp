// The engine target's configuration, transfer sizes, version text and debug-port choice.

#include "target/jtag/TellwynARMTargetInterface.h"

#include "foundation/HException.h"

#include <gtest/gtest.h>

namespace {

class ConfigTarget : public TellwynARMTargetInterface
{
public:
    ConfigTarget() : TellwynARMTargetInterface(nullptr, QStringLiteral("config")) { fillScanBasedJTAGEngine(&engine()); }
};

TEST(TellwynTarget, ConfigurationFlagsFollowTypeFastAccessesAndDivider)
{
    struct Case
    {
        ARMTargetInterface::DebugInterfaceType type;
        bool fast;
        uint divider;
        std::uint32_t flags;
    } cases[] = {
        {ARMTargetInterface::ARM9TDI, true, 4, 0x41A},
        {ARMTargetInterface::ARM7DI, false, 1, 0x100},
        {ARMTargetInterface::ARM7TDI, false, 255, 0xFF10},
        {ARMTargetInterface::XScale7BitIR, false, 0, 0x190}, // divider 0 is stored as 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        ConfigTarget t;
        t.setDebugInterfaceType(c.type);
        t.setFastMemoryAccessesEnabled(c.fast);
        t.setJTAGDivider(c.divider);
        JTAGConfig config;
        t.getJTAGConfig(config);
        EXPECT_EQ(config.flags, c.flags);
    }
}

TEST(TellwynTarget, TransferSizesShrinkWithTheDivider)
{
    ConfigTarget t;
    EXPECT_EQ(t.maximumWriteBytesSize(), 64512u);
    EXPECT_EQ(t.maximumVerifySize(), 65536u);
    EXPECT_EQ(t.maximumEraseSize(), 131072u);
    t.setJTAGDivider(3);
    EXPECT_EQ(t.maximumWriteBytesSize(), 21504u);
    EXPECT_EQ(t.maximumProgramSize(), 21504u);
    EXPECT_EQ(t.maximumReadBlockSize(), 21504u);
    EXPECT_EQ(t.maximumFillSize(), 21845u);
    EXPECT_EQ(t.maximumVerifySize(), 21845u);
    EXPECT_EQ(t.maximumEraseSize(), 43690u);
}

TEST(TellwynTarget, DebugPortsByTypeAndTheEngineConfiguredForTheETB)
{
    ConfigTarget t;
    EXPECT_NE(t.createDebugInterface(ARMTargetInterface::ARM7DI), nullptr);
    EXPECT_NE(t.createDebugInterface(ARMTargetInterface::ADIv5), nullptr);
    EXPECT_EQ(t.createDebugInterface(6), nullptr);
    // the ETB sees the chain from the other side while it exists
    t.engine().postIR = 7;
    {
        TellwynARMETBInterface etb(&t);
        EXPECT_EQ(t.engine().postIR, 0u);
        EXPECT_EQ(t.engine().preIR, 0u);
    }
    EXPECT_EQ(t.engine().postIR, 0u);
    try {
        t.setMaximumJTAGFrequency(1000000);
        FAIL() << "no error";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot set maximum JTAG frequency using this target interface");
    }
    EXPECT_THROW(t.packScanChain(1, 8191, 8192), HException);
}

} // namespace
