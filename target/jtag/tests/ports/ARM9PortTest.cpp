// The ARM7/ARM9 EmbeddedICE debug port as an ARM9 port and the hardware target over the FT2232 and
// bit-level engines, against the modelled ARM926EJ-S on the Generic_ARM9 board.

#include "target/jtag/tests/ports/EmbeddedICEBoardPort.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The board's programs (EmbeddedICEBoardPort) and the SWI vector: b 8; 0x380: swi 0.
class ARM9Port : public EmbeddedICEBoardPort
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(loadBoard("Generic_ARM9"));
        put32(8, 0xEAFFFFFE); // the SWI vector: b 8
        put32(0x380, 0xEF000000);
        connectCore(std::make_unique<Arm7TdmiTapModel>(board->memory(), Arm7TdmiTapModel::arm926Idcode,
                                                       Arm7TdmiTapModel::Variant::ARM9),
                    ARMTargetInterface::ARM9TDI);
    }
};

TEST_P(ARM9Port, TheStopSavesAndTheRestartRestoresEveryRegisterOfEveryMode)
{
    EXPECT_EQ(target->deviceId(), QStringLiteral("Device ID: 0x07926F0F"));
    ASSERT_TRUE(arm->inDebugState());
    EXPECT_EQ(regs().pc(), arm->entryAddress());
    for (int n = 0; n < ARMRegisterNumber::Count; ++n) {
        if (n != ARMRegisterNumber::PC) {
            EXPECT_EQ(regs().registerValue(n), arm->entryRegisters().registerValue(n)) << n;
        }
    }

    for (int n = 1; n < ARMRegisterNumber::Count; ++n)
        if (n != ARMRegisterNumber::PC && n != ARMRegisterNumber::CPSR)
            regs().setRegisterValue(n, 0x9000 + std::uint32_t(n));
    for (int n : {24, 27, 30, 33, 36})
        regs().setRegisterValue(n, std::uint32_t(n % 16) << 28 | 0xD3);
    regs().setRegisterValue(ARMRegisterNumber::CPSR, 0x600000D3);
    regs().setRegisterValue(0, 5);
    regs().setPc(0x104);
    target->go();
    run();
    EXPECT_FALSE(arm->inDebugState());
    EXPECT_GT(arm->registers().words[0], 5u);
    target->stop(false);
    for (int n = 1; n < ARMRegisterNumber::Count; ++n) {
        if (n == ARMRegisterNumber::PC || n == ARMRegisterNumber::CPSR)
            continue;
        const std::uint32_t expected = n == 24 || n == 27 || n == 30 || n == 33 || n == 36
                                           ? std::uint32_t(n % 16) << 28 | 0xD3
                                           : 0x9000 + std::uint32_t(n);
        EXPECT_EQ(arm->entryRegisters().registerValue(n), expected) << n;
        EXPECT_EQ(regs().registerValue(n), expected) << n;
    }
    const std::uint32_t pc = regs().pc();
    EXPECT_TRUE(pc == 0x104 || pc == 0x108) << std::hex << pc;
}

TEST_P(ARM9Port, StepsInARMAndThumbState)
{
    expectStepsInArmAndThumb();
    EXPECT_EQ(arm->entryRegisters().words[0], 11u);
}

TEST_P(ARM9Port, BreakpointsAndTheVectorCatch)
{
    ASSERT_NO_FATAL_FAILURE(expectHardwareBreakpointStops());

    ARMBreakpoint *sw = target->createBreakpoint(0x104, 1, 0, 0xFFFFFFFF, 1,
                                               BreakpointFlag::Execute | BreakpointFlag::ARMCode, false).release();
    target->addBreakpoint(sw);
    regs().setPc(0x100);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(regs().pc(), 0x104u);
    EXPECT_EQ(boardBytes(0x104, 4), (std::vector<std::uint8_t>{0x01, 0x00, 0x80, 0xE2}));
    target->removeBreakpoint(sw);

    EXPECT_TRUE(target->hasVectorCatch());
    target->setVectorCatch(1u << 2);
    regs().setPc(0x380);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(regs().pc(), 8u);
    EXPECT_EQ(target->caughtException(), 1u << 2);
}

TEST_P(ARM9Port, MemoryOfEveryWidthAndTheDCC)
{
    for (std::uint32_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        const std::uint32_t a = 0x10000 + 0x40 * offset + offset;
        std::uint8_t bytes[67];
        expectBlockRoundTrip(a, offset, bytes);
    }
    const std::uint16_t halves[3] = {0x1122, 0x3344, 0x5566};
    target->writeUint16s(0x10402, 3, halves);
    std::uint16_t h[3] = {};
    target->readUint16s(0x10402, 3, h);
    EXPECT_EQ(std::memcmp(h, halves, sizeof h), 0);
    expectArmLoopWords();

    expectDccEcho({41u, 0xFFFFFFFFu});
}

INSTANTIATE_TEST_SUITE_P(Engines, ARM9Port, ::testing::Values(ModelTarget::FT2232, ModelTarget::BitLevel),
                         [](const ::testing::TestParamInfo<ModelTarget::Backend> &i) {
                             return std::string(i.param == ModelTarget::FT2232 ? "FT2232" : "BitLevel");
                         });

} // namespace
