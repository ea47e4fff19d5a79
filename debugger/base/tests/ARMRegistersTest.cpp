// The register record: banked views per mode, Cortex-M reading, names and numbers.
#include "debugger/base/ARMRegisters.h"

#include <gtest/gtest.h>

namespace {

// Restores the process-wide core kind after each test.
class ARMRegistersTest : public ::testing::Test
{
protected:
    void TearDown() override { notCortexM = true; }

    // A record whose word i holds 1000 + i, in the given mode.
    static ARMRegisters filled(std::uint32_t mode)
    {
        ARMRegisters r;
        for (int i = 0; i < ARMRegisterNumber::Count; ++i)
            r.words[i] = 1000 + i;
        r.words[ARMRegisterNumber::CPSR] = 0xC0 | mode;
        return r;
    }
};

// Word behind current registers 8, 12, 13, 14 and 17 (-1: reads 0) in each mode.
struct BankRow
{
    std::uint32_t mode;
    int r8, r12, r13, r14, spsr;
};

const BankRow bankRows[] = {
    {ARMMode::User, 8, 12, 13, 14, -1},
    {ARMMode::System, 8, 12, 13, 14, -1},
    {ARMMode::FIQ, 17, 21, 22, 23, 24},
    {ARMMode::IRQ, 8, 12, 31, 32, 33},
    {ARMMode::SVC, 8, 12, 25, 26, 27},
    {ARMMode::Abort, 8, 12, 28, 29, 30},
    {ARMMode::Undefined, 8, 12, 34, 35, 36},
    {0x00, 8, 12, 13, 14, -1}, // not a mode: the User view
};

TEST_F(ARMRegistersTest, CurrentRegistersFollowTheBankOfEveryMode)
{
    for (const BankRow &row : bankRows) {
        SCOPED_TRACE(row.mode);
        ARMRegisters r = filled(row.mode);
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(r.currentRegister(n), 1000u + n);
        EXPECT_EQ(r.currentRegister(8), 1000u + row.r8);
        EXPECT_EQ(r.currentRegister(12), 1000u + row.r12);
        EXPECT_EQ(r.currentRegister(13), 1000u + row.r13);
        EXPECT_EQ(r.currentRegister(14), 1000u + row.r14);
        EXPECT_EQ(r.currentRegister(15), 1015u);
        EXPECT_EQ(r.currentRegister(16), 0xC0 | row.mode);
        EXPECT_EQ(r.currentRegister(17), row.spsr < 0 ? 0u : 1000u + row.spsr);
        EXPECT_EQ(r.currentRegister(18), 0u);
        EXPECT_EQ(r.spsr(row.mode), row.spsr < 0 ? 0u : 1000u + row.spsr);

        // writes land in the same words; 17 (the SPSR) cannot be written this way
        r.setCurrentRegister(8, 1);
        r.setCurrentRegister(13, 2);
        r.setCurrentRegister(14, 3);
        r.setCurrentRegister(17, 4);
        EXPECT_EQ(r.words[row.r8], 1u);
        EXPECT_EQ(r.words[row.r13], 2u);
        EXPECT_EQ(r.words[row.r14], 3u);
        if (row.spsr >= 0) {
            EXPECT_EQ(r.words[row.spsr], 1000u + row.spsr);
        }
        r.setSpsr(row.mode, 5);
        EXPECT_EQ(r.spsr(row.mode), row.spsr < 0 ? 0u : 5u);
    }
}

TEST_F(ARMRegistersTest, ResetGivesEachCoreItsResetState)
{
    ARMRegisters r = filled(ARMMode::User);
    r.reset();
    EXPECT_EQ(r.words[16], 0xD3u);
    for (int i = 0; i < ARMRegisterNumber::Count; ++i)
        if (i != 16) {
            EXPECT_EQ(r.words[i], 0u) << i;
        }
    EXPECT_EQ(r.mode(), ARMMode::SVC);
    EXPECT_FALSE(r.isThumb());
    r.setThumb(true);
    EXPECT_EQ(r.words[16], 0xF3u);

    notCortexM = false;
    r = filled(ARMMode::SVC);
    r.reset();
    EXPECT_EQ(r.words[16], 0x01000000u);
    EXPECT_EQ(r.words[14], 0xFFFFFFFFu);
    EXPECT_EQ(r.words[13], 0u);
}

TEST_F(ARMRegistersTest, CortexMReadsTheWordsPlainInThumbState)
{
    notCortexM = false;
    ARMRegisters r = filled(ARMMode::FIQ); // the low bits of xPSR are an exception number here
    EXPECT_EQ(r.mode(), ARMMode::User);
    EXPECT_TRUE(r.isThumb());
    EXPECT_EQ(r.currentRegister(8), 1008u);
    EXPECT_EQ(r.currentRegister(13), 1013u);
    EXPECT_EQ(r.currentRegister(17), 0u);
    EXPECT_EQ(r.registerCount(), 20);
    r.setThumb(false);
    EXPECT_EQ(r.words[16] & 0x01000000u, 0u);
    EXPECT_TRUE(r.isThumb());
}

TEST_F(ARMRegistersTest, NamesAndNumbersOfBothCoreKinds)
{
    EXPECT_STREQ(armRegisterName(0), "r0");
    EXPECT_STREQ(armRegisterName(16), "cpsr");
    EXPECT_STREQ(armRegisterName(22), "r13_fiq");
    EXPECT_STREQ(armRegisterName(36), "spsr_und");
    EXPECT_STREQ(armRegisterName(37), "unknown");
    EXPECT_STREQ(armRegisterName(-1), "unknown");
    for (int n = 0; n < ARMRegisterNumber::Count; ++n)
        EXPECT_EQ(armRegisterNumber(armRegisterName(n)), n);
    EXPECT_EQ(armRegisterNumber("sp"), 13);
    EXPECT_EQ(armRegisterNumber("lr"), 14);
    EXPECT_EQ(armRegisterNumber("pc"), 15);
    EXPECT_EQ(armRegisterNumber("PC"), 37);
    EXPECT_EQ(armRegisterNumber("xpsr"), 37);
    EXPECT_EQ(armRegisterNumber(QStringLiteral("r12")), 12);

    notCortexM = false;
    EXPECT_STREQ(armRegisterName(16), "xpsr");
    EXPECT_STREQ(armRegisterName(19), "cfbp");
    EXPECT_STREQ(armRegisterName(20), "unknown");
    EXPECT_EQ(armRegisterNumber("cpsr"), 37);
    EXPECT_EQ(armRegisterNumber("r13_svc"), 37);
    EXPECT_EQ(armRegisterNumber("sp_process"), 18);
    ARMRegisters r;
    EXPECT_EQ(r.registerName(17), QStringLiteral("sp_main"));
    EXPECT_EQ(r.registerNumber(QStringLiteral("cfbp")), 19);

    EXPECT_STREQ(armRegisterAlias(25), "sp");
    EXPECT_STREQ(armRegisterAlias(35), "lr");
    EXPECT_STREQ(armRegisterAlias(15), "pc");
    EXPECT_EQ(armRegisterAlias(16), nullptr);
    for (int n : {16, 24, 27, 30, 33, 36})
        EXPECT_TRUE(isStatusRegister(n));
    EXPECT_FALSE(isStatusRegister(17));
}

TEST_F(ARMRegistersTest, ModeAndExceptionNames)
{
    const std::pair<std::uint32_t, const char *> modes[] = {
        {0x10, "User"}, {0x11, "FIQ"}, {0x12, "IRQ"},   {0x13, "SVC"}, {0x17, "Abort"},
        {0x1B, "Undef"}, {0x1F, "System"}, {0x30, "User"}, {0x1A, ""},   {0x05, ""},
    };
    for (const auto &m : modes)
        EXPECT_EQ(armModeName(m.first), QString::fromLatin1(m.second)) << m.first;
    const std::pair<std::uint32_t, const char *> exceptions[] = {
        {0, "thread"},      {3, "HardFault"},  {7, "RESERVED"}, {11, "SVCall"}, {12, "Debug Monitor"},
        {13, "RESERVED"},   {15, "SysTick"},   {0x20F, "SysTick"}, {16, "External Interrupt(0)"},
        {0x1FF, "External Interrupt(495)"},
    };
    for (const auto &e : exceptions)
        EXPECT_EQ(cortexMExceptionName(e.first), QString::fromLatin1(e.second)) << e.first;
    EXPECT_EQ(armModeOfPsr(0xD3), 0x13u);
}

} // namespace
