// The ADIv5 JTAG-DP, MEM-AP and Cortex-M3 debug registers of the model, at the scan level and on
// the core's system bus.
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagBitDriver.h"
#include "target/jtag/tests/model/ModelledBoard.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

constexpr unsigned ackOk = 2, ackWait = 1;
constexpr std::uint32_t DHCSR = CortexM3Model::DHCSR, DCRSR = CortexM3Model::DCRSR, DCRDR = CortexM3Model::DCRDR,
                        DEMCR = CortexM3Model::DEMCR;

// A Cortex-M3 board alone on a chain with a loop in flash: movs r0,#0; 1: adds r0,#1; b 1b.
struct DapFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(board.ok()) << board.error().toStdString();
        QuellinMemoryInterface &m = board.memory();
        ModelledBoard::put32(m, 0, 0x20001000);
        ModelledBoard::put32(m, 4, 0x101);
        ModelledBoard::put16(m, 0x100, 0x2000);
        ModelledBoard::put16(m, 0x102, 0x3001);
        ModelledBoard::put16(m, 0x104, 0xE7FD);
        tap = &chain.add(std::make_unique<CortexM3TapModel>(m));
        tap->core().resetCore();
        d.reset();
    }

    void ir(std::uint32_t instruction)
    {
        if (instruction != current)
            d.scanValue(true, instruction, 4);
        current = instruction;
    }
    // One DPACC or APACC scan: the acknowledgement and the data of the previous read.
    std::pair<unsigned, std::uint32_t> access(bool ap, bool read, unsigned address, std::uint32_t value = 0)
    {
        ir(ap ? 0xB : 0xA);
        const std::uint64_t in = (read ? 1u : 0u) | (((address >> 2) & 3u) << 1) | (std::uint64_t(value) << 3);
        const std::uint64_t out = d.scanValue(false, in, 35);
        return {unsigned(out & 7), std::uint32_t(out >> 3)};
    }
    std::uint32_t dpRead(unsigned address)
    {
        access(false, true, address);
        return access(false, true, 0xC).second;
    }
    void dpWrite(unsigned address, std::uint32_t v) { access(false, false, address, v); }
    std::uint32_t apRead(unsigned address)
    {
        dpWrite(0x8, address & 0xF0);
        access(true, true, address & 0xC);
        return access(false, true, 0xC).second;   // RDBUFF
    }
    void apWrite(unsigned address, std::uint32_t v)
    {
        dpWrite(0x8, address & 0xF0);
        access(true, false, address & 0xC, v);
    }
    std::uint32_t word(std::uint32_t address)
    {
        std::uint32_t v = 0xDEADBEEF;
        board.memory().read32(address, &v);
        return v;
    }
    CortexM3Model &core() { return tap->core(); }
    std::uint32_t bus(std::uint32_t address)
    {
        std::uint32_t v = 0;
        EXPECT_TRUE(core().busRead(address, 4, v)) << std::hex << address;
        return v;
    }
    void setBus(std::uint32_t address, std::uint32_t v) { EXPECT_TRUE(core().busWrite(address, 4, v)); }
    void run(unsigned cycles)
    {
        for (unsigned i = 0; i < cycles; ++i)
            chain.clock(false, false);
    }

    BoardLibrary board{BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_TARGETS_DIR), QStringLiteral("Generic_CortexM3"))};
    JtagChainModel chain;
    CortexM3TapModel *tap = nullptr;
    JtagBitDriver d{chain};
    std::uint32_t current = 0xE;
};

} // namespace

TEST_F(DapFixture, DpRegistersPowerUpAndPostedApReads)
{
    dpWrite(0x4, 0x50000000);
    EXPECT_EQ(dpRead(0x4), 0xF0000000u);
    dpWrite(0x8, 0x000000F0);
    EXPECT_EQ(dpRead(0x8), 0xF0u);
    // An AP read answers in the next scan: IDR, BASE.
    dpWrite(0x8, 0xF0);
    EXPECT_EQ(access(true, true, 0xC).first, ackOk);
    EXPECT_EQ(access(true, true, 0x8).second, 0x24770011u);
    EXPECT_EQ(access(false, true, 0xC).second, 0xE00FF003u);
    // RDBUFF keeps the last AP result.
    EXPECT_EQ(dpRead(0xC), 0xE00FF003u);
}

TEST_F(DapFixture, MemApTransfersAutoIncrementWithin4KiBAndUseByteLanes)
{
    apWrite(0x00, 0x23000012);   // words, single increment
    EXPECT_EQ(apRead(0x00) & 0x77, 0x52u);   // DeviceEn reads as set
    apWrite(0x04, 0x20000FF8);
    dpWrite(0x8, 0);
    for (std::uint32_t v : {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u})
        access(true, false, 0xC, v);
    EXPECT_EQ(word(0x20000FF8), 0x11111111u);
    EXPECT_EQ(word(0x20000FFC), 0x22222222u);
    // The increment wraps inside the 4 KiB block.
    EXPECT_EQ(word(0x20000000), 0x33333333u);
    EXPECT_EQ(word(0x20000004), 0x44444444u);
    EXPECT_EQ(apRead(0x04), 0x20000008u);
    // Bytes and halfwords on their lanes.
    apWrite(0x00, 0x23000010);
    apWrite(0x04, 0x20000101);
    apWrite(0x0C, 0x0000AB00);
    EXPECT_EQ(word(0x20000100) & 0xFF00, 0xAB00u);
    apWrite(0x04, 0x20000101);
    EXPECT_EQ(apRead(0x0C) & 0xFF00, 0xAB00u);
    apWrite(0x00, 0x23000011);
    apWrite(0x04, 0x20000102);
    apWrite(0x0C, 0xBEEF0000);
    EXPECT_EQ(word(0x20000100) >> 16, 0xBEEFu);
    // Banked data registers address TAR's 16-byte block.
    apWrite(0x00, 0x23000012);
    apWrite(0x04, 0x20000FF0);
    EXPECT_EQ(apRead(0x18), 0x11111111u);
}

TEST_F(DapFixture, TheLastWordOfRamComesFromRdbuffWhileOneMoreDrwReadFaults)
{
    // RAM that ends inside a 4 KiB block, so the increment does not wrap back into it.
    core().extraRam.map(0x60000000, 0x808);
    core().extraRam.write(0x60000804, 4, 0x600DF00D);
    apWrite(0x00, 0x23000012);
    apWrite(0x04, 0x60000800);
    dpWrite(0x8, 0);
    access(true, true, 0xC);
    access(true, true, 0xC);                                   // issues the last word's read
    EXPECT_EQ(access(false, true, 0xC).second, 0x600DF00Du);   // RDBUFF collects it
    EXPECT_FALSE(dpRead(0x4) & AdiV5DapModel::stickyErr);
    apWrite(0x04, 0x60000804);
    dpWrite(0x8, 0);
    access(true, true, 0xC);
    EXPECT_EQ(access(true, true, 0xC).second, 0x600DF00Du);    // a DRW read collects it ...
    EXPECT_TRUE(dpRead(0x4) & AdiV5DapModel::stickyErr);      // ... and reads past the RAM
}

TEST_F(DapFixture, WaitOnDemandLeavesTheRequestUndoneAndAbortEndsIt)
{
    apWrite(0x00, 0x23000012);
    apWrite(0x04, 0x20000200);
    dpWrite(0x8, 0);
    tap->answerWait(2);
    EXPECT_EQ(access(true, false, 0xC, 0x1234).first, ackWait);
    EXPECT_EQ(access(true, false, 0xC, 0x1234).first, ackWait);
    EXPECT_NE(word(0x20000200), 0x1234u);
    EXPECT_EQ(access(true, false, 0xC, 0x1234).first, ackOk);
    EXPECT_EQ(word(0x20000200), 0x1234u);
    // A DP busy after each AP access, and one that never stops answering WAIT.
    tap->setApLatency(1);
    EXPECT_EQ(access(true, false, 0xC, 1).first, ackOk);
    EXPECT_EQ(access(true, false, 0xC, 2).first, ackWait);
    EXPECT_EQ(access(true, false, 0xC, 2).first, ackOk);
    tap->setApLatency(0);
    tap->setWaitForever(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(access(false, true, 0x4).first, ackWait);
    ir(0x8);
    d.scanValue(false, std::uint64_t(1) << 3, 35);   // DAPABORT
    EXPECT_EQ(tap->aborts, 1u);
    EXPECT_EQ(access(false, true, 0x4).first, ackWait);
    tap->setWaitForever(false);
    EXPECT_EQ(access(false, true, 0x4).first, ackOk);
}

TEST_F(DapFixture, StickyErrorsStopApAccessesUntilCleared)
{
    apWrite(0x00, 0x23000012);
    apWrite(0x04, 0x90000000);   // nothing answers there
    EXPECT_EQ(apRead(0x0C), 0u);
    EXPECT_TRUE(dpRead(0x4) & AdiV5DapModel::stickyErr);
    apWrite(0x04, 0x20000000);
    EXPECT_EQ(apRead(0x04), 0u);   // ignored while the flag stands
    dpWrite(0x4, AdiV5DapModel::stickyErr);
    EXPECT_FALSE(dpRead(0x4) & AdiV5DapModel::stickyErr);
    apWrite(0x04, 0x20000000);
    EXPECT_EQ(apRead(0x04), 0x20000000u);
    tap->raiseStickyError();
    EXPECT_TRUE(dpRead(0x4) & AdiV5DapModel::stickyErr);
}

TEST_F(DapFixture, DhcsrHaltsStepsAndTransfersRegisters)
{
    run(100);
    EXPECT_EQ(bus(DHCSR) & 0x20000, 0u);
    setBus(DHCSR, 0xA05F0003);
    EXPECT_TRUE(bus(DHCSR) & 0x20000);   // S_HALT
    EXPECT_EQ(bus(CortexM3Model::DFSR) & 1, 1u);
    const std::uint32_t r0 = core().record.words[0];
    run(50);
    EXPECT_EQ(core().record.words[0], r0);
    // Registers through DCRSR and DCRDR.
    setBus(DCRSR, 15);
    EXPECT_TRUE(bus(DHCSR) & 0x10000);   // S_REGRDY
    const std::uint32_t pc = bus(DCRDR);
    EXPECT_EQ(pc, core().record.words[15]);
    setBus(DCRDR, 0x00C0FFEE);
    setBus(DCRSR, 0x10001);
    EXPECT_EQ(core().record.words[1], 0x00C0FFEEu);
    setBus(DCRSR, 17);
    EXPECT_EQ(bus(DCRDR), 0x20001000u);   // MSP
    // A step runs one instruction and halts again.
    const std::uint32_t before = core().record.words[0];
    setBus(DHCSR, 0xA05F0005);
    run(20);
    EXPECT_TRUE(core().isHalted());
    EXPECT_NE(core().record.words[15], pc);
    EXPECT_LE(core().record.words[0] - before, 1u);
    // A write without the key does nothing; C_DEBUGEN alone resumes.
    setBus(DHCSR, 0x00000001);
    EXPECT_TRUE(core().isHalted());
    setBus(DHCSR, 0xA05F0001);
    run(20);
    EXPECT_FALSE(core().isHalted());
    EXPECT_GT(core().record.words[0], before + 2);
}

TEST_F(DapFixture, FpbAndDwtStopTheCoreAndVectorCatchTakesAResetAndAFault)
{
    setBus(DHCSR, 0xA05F0001);
    setBus(CortexM3Model::FP_CTRL, 3);
    setBus(CortexM3Model::FP_CTRL + 8, 0x80000101);   // 0x102, upper halfword of 0x100
    run(20);
    ASSERT_TRUE(core().isHalted());
    EXPECT_EQ(core().record.words[15], 0x102u);
    EXPECT_TRUE(bus(CortexM3Model::DFSR) & 2);
    setBus(CortexM3Model::FP_CTRL + 8, 0);
    // DWT comparator 0: PC match at 0x104.
    setBus(CortexM3Model::DWT_CTRL + 0x20, 0x104);
    setBus(CortexM3Model::DWT_CTRL + 0x28, 4);
    setBus(DHCSR, 0xA05F0001);
    run(5);
    ASSERT_TRUE(core().isHalted());
    EXPECT_EQ(core().record.words[15], 0x104u);
    EXPECT_TRUE(bus(CortexM3Model::DWT_CTRL + 0x28) & (1u << 24));   // MATCHED, cleared on read
    EXPECT_FALSE(bus(CortexM3Model::DWT_CTRL + 0x28) & (1u << 24));
    setBus(CortexM3Model::DWT_CTRL + 0x28, 0);
    // Reset caught before the first instruction (AIRCR system reset request).
    setBus(DEMCR, 1);
    setBus(CortexM3Model::AIRCR, 0x05FA0004);
    EXPECT_TRUE(core().isHalted());
    EXPECT_EQ(core().record.words[15], 0x100u);
    EXPECT_TRUE(bus(DHCSR) & (1u << 25));   // S_RESET_ST, cleared on read
    EXPECT_FALSE(bus(DHCSR) & (1u << 25));
    // An undefined instruction escalates to HardFault, caught by VC_HARDERR.
    ModelledBoard::put16(board.memory(), 0x20000300, 0xDE00);
    core().record.words[15] = 0x20000300;
    setBus(DEMCR, 1u << 10);
    setBus(DHCSR, 0xA05F0001);
    run(10);
    ASSERT_TRUE(core().isHalted());
    EXPECT_TRUE(bus(CortexM3Model::DFSR) & 8);
    EXPECT_EQ(core().record.words[16] & 0x1FF, 3u);
}

TEST_F(DapFixture, FaultSwitchesNeverHaltAndLateRegisterReady)
{
    core().neverHalts = true;
    setBus(DHCSR, 0xA05F0003);
    run(10);
    EXPECT_FALSE(bus(DHCSR) & 0x20000);
    core().neverHalts = false;
    setBus(DHCSR, 0xA05F0003);
    core().registerReadyDelay = 3;
    setBus(DCRSR, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bus(DHCSR) & 0x10000);
    EXPECT_TRUE(bus(DHCSR) & 0x10000);
    core().registerReadyDelay = ~0u;
    setBus(DCRSR, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(bus(DHCSR) & 0x10000);
}

TEST(ModelledBoard, ThreeDevicesWithBothCoresAnswerTheirIdcodes)
{
    ModelledBoard board{QStringLiteral(JTAGMODEL_TARGETS_DIR)};
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    JtagBitDriver d(board.chain());
    d.reset();
    const std::vector<bool> out = d.scan(false, std::vector<bool>(65, false));
    std::uint32_t arm7 = 0, dap = 0;
    for (unsigned i = 0; i < 32; ++i) {
        arm7 |= std::uint32_t(out[i]) << i;
        dap |= std::uint32_t(out[33 + i]) << i;
    }
    EXPECT_EQ(arm7, Arm7TdmiTapModel::defaultIdcode);
    EXPECT_FALSE(out[32]);
    EXPECT_EQ(dap, AdiV5DapModel::defaultIdcode);
    EXPECT_EQ(board.chain().tap(ModelledBoard::paddingTap).irLength(), 5u);
}
