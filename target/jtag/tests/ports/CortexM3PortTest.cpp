// The ADIv5 Cortex-M3 debug port and the hardware target over the FT2232 engine, against the
// modelled JTAG-DP, MEM-AP and Cortex-M3 on the Generic_CortexM3 board.

#include "target/jtag/tests/ports/ModelTarget.h"

#include "target/jtag/ADIv5DebugInterface.h"
#include "target/jtag/HardwareDebugSupport.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/ARMDebugger.h"
#include "debugger/core/DebuggerHost.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t ramStart = 0x20000000, ramEnd = 0x20010000;

// The board with its core behind a JTAG-DP, optionally after two other TAPs on the TDO side; the
// target under test connected to it and the core stopped in a counting loop in flash:
// 0x100 movs r0,#0; 0x102 adds r0,#1; 0x104 b 0x102.
class CortexM3Port : public ModelBoardPort
{
protected:
    void SetUp() override { start(false); }

    void start(bool padded)
    {
        board = std::make_unique<BoardLibrary>(
            BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_BOARDS), QStringLiteral("Generic_CortexM3")));
        ASSERT_TRUE(board->ok()) << board->error().toStdString();
        put32(0, 0x20001000);
        put32(4, 0x101);
        put16(0x100, 0x2000);
        put16(0x102, 0x3001);
        put16(0x104, 0xE7FD);
        chain = std::make_unique<JtagChainModel>();
        if (padded) {
            chain->addTap(4, 0x3F0F0F0F);
            chain->addTap(5, 0);
        }
        cm3 = &chain->add(std::make_unique<CortexM3TapModel>(board->memory()));
        cm3->core().resetCore();
        notCortexM = false;
        target = std::make_unique<ModelTarget>(*chain, ARMTargetInterface::ADIv5, GetParam());
        if (padded)
            target->padding = {9, 0, 2, 0};
        target->connect();
        target->stop(false);
    }
    void TearDown() override
    {
        target.reset();
        notCortexM = true;
    }

    ADIv5DebugInterface &port() { return *static_cast<ADIv5DebugInterface *>(target->debugInterface()); }
    const std::uint32_t *coreWords() { return cm3->core().record.words; }

    CortexM3TapModel *cm3 = nullptr;
};

TEST_P(CortexM3Port, ConnectIdentifiesTheDeviceBehindPaddingAndStopsWithTheCoresRegisters)
{
    for (bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "padded" : "alone");
        if (padded) {
            TearDown();
            start(true);
        }
        EXPECT_EQ(target->deviceId(), QStringLiteral("Device ID: 0x3BA00477"));
        EXPECT_TRUE(cm3->core().isHalted());
        const std::uint32_t pc = target->registers()->pc();
        EXPECT_TRUE(pc == 0x102 || pc == 0x104) << std::hex << pc;
        for (int n = 0; n < 17; ++n)
            EXPECT_EQ(target->registers()->registerValue(n), coreWords()[n]) << "register " << n;
        EXPECT_EQ(target->registers()->registerValue(ARMRegisterNumber::SpMain), 0x20001000u);
    }
}

TEST_P(CortexM3Port, GoStepAndRegisterWritesReachTheCore)
{
    const std::uint32_t r0 = target->registers()->registerValue(0);
    target->go();
    EXPECT_FALSE(cm3->core().isHalted());
    chain->clock(false, false);
    for (int i = 0; i < 200; ++i)
        target->poll();
    target->stop(false);
    EXPECT_GT(target->registers()->registerValue(0), r0);

    // one step moves exactly one instruction on
    target->registers()->setPc(0x102);
    target->registers()->setRegisterValue(0, 41);
    target->registers()->setRegisterValue(7, 0xCAFE0007);
    port().singleStep();
    EXPECT_EQ(target->registers()->pc(), 0x104u);
    EXPECT_EQ(target->registers()->registerValue(0), 42u);
    EXPECT_EQ(coreWords()[7], 0xCAFE0007u);
    EXPECT_EQ(coreWords()[0], 42u);
}

TEST_P(CortexM3Port, HardwareAndSoftwareBreakpointsStopThereAndAreHit)
{
    // hardware (flash): the FPB
    ARMBreakpoint *hw = target->createBreakpoint(0x104, 2, 0, 0, 1, BreakpointFlag::Execute, true).release();
    target->addBreakpoint(hw);
    target->registers()->setPc(0x100);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), 0x104u);
    EXPECT_EQ(target->breakpointSet().firstHit(), hw);
    target->removeBreakpoint(hw);

    // software (RAM): a BKPT planted at go and taken out at the stop; going on steps over it
    const std::uint16_t code[] = {0x2000, 0x3001, 0x3001, 0xE7FC}; // movs r0,#0; adds; adds; b to +2
    target->writeUint16s(ramStart, 4, code);
    ARMBreakpoint *sw = target->createBreakpoint(ramStart + 4, 1, 0, 0, 1, BreakpointFlag::Execute, false).release();
    target->addBreakpoint(sw);
    target->registers()->setPc(ramStart);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), ramStart + 4);
    EXPECT_EQ(target->registers()->registerValue(0), 1u);
    EXPECT_EQ(boardBytes(ramStart + 4, 2), (std::vector<std::uint8_t>{0x01, 0x30}));
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), ramStart + 4);
    EXPECT_EQ(target->registers()->registerValue(0), 3u); // the planted adds, the next lap's adds
    target->removeBreakpoint(sw);
}

// A valued data breakpoint on a DWT comparator, which compares addresses only: the store of 1 stops
// the core, the target finds the wrong value and lets the program go on; the store of 2 is the hit.
TEST_P(CortexM3Port, AValuedDataBreakpointStopsOnlyOnTheStoreOfItsValue)
{
    const std::uint32_t watched = ramStart + 0x100;
    // movs r0,#1; str r0,[r1]; movs r0,#2; str r0,[r1]; b .
    const std::uint16_t code[] = {0x2001, 0x6008, 0x2002, 0x6008, 0xE7FE};
    target->writeUint16s(ramStart, 5, code);
    const std::uint32_t zero = 0;
    target->writeUint32s(watched, 1, &zero);
    for (const bool valued : {false, true}) {
        SCOPED_TRACE(valued);
        ARMBreakpoint *data = target->createBreakpoint(watched, 4, valued ? 2 : 0, valued ? 0 : 0xFFFFFFFF, 1,
                                                       BreakpointFlag::DataWrite, true)
                                  .release();
        target->addBreakpoint(data);
        target->registers()->setRegisterValue(1, watched);
        target->registers()->setPc(ramStart);
        target->go();
        ASSERT_TRUE(pollUntilStopped());
        std::uint32_t held = 0;
        target->readUint32s(watched, 1, &held);
        EXPECT_EQ(held, valued ? 2u : 1u);
        EXPECT_EQ(target->registers()->registerValue(0), valued ? 2u : 1u);
        EXPECT_EQ(target->breakpointSet().firstHit(), data);
        target->removeBreakpoint(data);
    }
}

TEST_P(CortexM3Port, WithoutTheDebuggersSupportABreakpointFailsWithItsMessage)
{
    setHardwareDebugSupport(nullptr);
    QString message;
    try {
        target->createBreakpoint(0x104, 2, 0, 0, 1, BreakpointFlag::Execute, true);
    } catch (const DebuggerBreakpointFailure &e) {
        message = e.message();
    }
    registerJTAGDebugSupport();
    EXPECT_EQ(message, QStringLiteral("No breakpoints without the debugger"));
    EXPECT_TRUE(target->createBreakpoint(0x104, 2, 0, 0, 1, BreakpointFlag::Execute, true));
}

TEST_P(CortexM3Port, NestedDebugAccessStopsARunningCoreOnceAndTheOutermostEndRunsIt)
{
    target->go();
    EXPECT_EQ(target->beginDebugAccess(), TargetInterface::Running);
    EXPECT_TRUE(cm3->core().isHalted());
    target->beginDebugAccess();
    target->endDebugAccess(0);
    EXPECT_TRUE(cm3->core().isHalted());
    target->endDebugAccess(0);
    EXPECT_FALSE(cm3->core().isHalted());
    // reads below the SRAM halt the core for themselves, those above do not
    std::uint32_t word = 0;
    target->readUint32s(0x104, 1, &word);
    EXPECT_EQ(word & 0xFFFF, 0xE7FDu);
    EXPECT_FALSE(cm3->core().isHalted());
    target->stop(false);
    EXPECT_EQ(target->beginDebugAccess(), TargetInterface::Stopped);
    target->endDebugAccess(0);
    EXPECT_TRUE(cm3->core().isHalted());
    // the port counts cycles and attaches
    EXPECT_EQ(target->capabilities() & 0x600u, 0x600u);
}

TEST_P(CortexM3Port, MemoryOfEveryWidthAndAlignmentAcrossTheTARWrap)
{
    // a MEM-AP whose TAR increments within 1 KiB only, all that ADIv5 guarantees
    cm3->setTarWrap(0x400);
    // bytes, halfwords, words and blocks at every alignment, read back through the board
    for (std::uint32_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        const std::uint32_t a = ramStart + 0x100 + 0x40 * offset + offset;
        const std::uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, std::uint8_t(7 + offset)};
        target->writeBlock(a, 7, bytes);
        EXPECT_EQ(boardBytes(a, 7), std::vector<std::uint8_t>(bytes, bytes + 7));
        std::uint8_t back[7] = {};
        target->readBlock(a, 7, back);
        EXPECT_EQ(std::memcmp(back, bytes, 7), 0);
        target->readBytes(a + 1, 3, back);
        EXPECT_EQ(std::memcmp(back, bytes + 1, 3), 0);
    }
    const std::uint16_t halves[3] = {0x1122, 0x3344, 0x5566};
    target->writeUint16s(ramStart + 0x202, 3, halves);
    EXPECT_EQ(boardBytes(ramStart + 0x202, 6), (std::vector<std::uint8_t>{0x22, 0x11, 0x44, 0x33, 0x66, 0x55}));
    std::uint16_t h[3] = {};
    target->readUint16s(ramStart + 0x202, 3, h);
    EXPECT_EQ(h[2], 0x5566);

    // 8 KiB from 16 bytes before a 4 KiB boundary: TAR is written again at each 1 KiB boundary
    std::vector<std::uint8_t> big(8192);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7 + 3);
    const std::uint32_t a = ramStart + 0x1000 - 16;
    target->writeBlock(a, std::uint32_t(big.size()), big.data());
    EXPECT_EQ(boardBytes(a, std::uint32_t(big.size())), big);
    std::vector<std::uint8_t> back(big.size());
    target->readBlock(a, std::uint32_t(back.size()), back.data());
    EXPECT_EQ(back, big);
    EXPECT_TRUE(target->verifyBytes(a, std::uint32_t(big.size()), big.data()));
    big[8191] ^= 1;
    EXPECT_FALSE(target->verifyBytes(a, std::uint32_t(big.size()), big.data()));
}

TEST_P(CortexM3Port, NothingInANoAccessRangeIsTouched)
{
    addRange(target->ranges, 0x30000000, 0x3FFFFFFF, MemoryRange::NoAccess, false);
    addRange(target->ranges, 0xFFFFFF00, 0xFFFFFFFF, MemoryRange::NoAccess, false);
    addRange(target->ranges, 0x00000000, 0x000000FF, MemoryRange::NoAccess, false);
    const unsigned before = cm3->apAccesses;
    EXPECT_EQ(target->readWord(0x30000000), 0xFEFEFEFEu);
    std::uint32_t words[2] = {7, 7};
    target->readUint32s(0x3FFFFFF8, 2, words);
    EXPECT_EQ(words[0], 7u);
    target->writeUint32s(0x30000010, 2, words);
    EXPECT_TRUE(target->verifyBytes(0x30000000, 4, reinterpret_cast<const std::uint8_t *>(words)));
    // an access that wraps past the top counts as one when either end lies in such a range
    std::uint8_t bytes[0x20] = {};
    target->readBytes(0xFFFFFFF0, sizeof bytes, bytes);
    EXPECT_EQ(cm3->apAccesses, before);
    // one that only starts in it is made (and finds no memory there)
    EXPECT_EQ(failureOf([&] { target->readUint32s(0x3FFFFFFC, 2, words); }), "Error reading from memory");
    EXPECT_GT(cm3->apAccesses, before);
}

TEST_P(CortexM3Port, AReadMakesOneAPReadPerElementAndNoneBeyond)
{
    // the last read of each chunk comes from RDBUFF: a read of n words costs the MEM-AP what a write
    // of n words costs, and nothing past the last word is read (a FIFO, a region's end)
    const std::uint32_t words[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    target->writeUint32s(ramEnd - 16, 4, words);
    unsigned before = cm3->apAccesses;
    target->writeUint32s(ramEnd - 16, 4, words);
    const unsigned writeCost = cm3->apAccesses - before;
    std::uint32_t back[4] = {};
    before = cm3->apAccesses;
    EXPECT_EQ(failureOf([&] { target->readUint32s(ramEnd - 16, 4, back); }), "(no error)");
    EXPECT_EQ(cm3->apAccesses - before, writeCost);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);
    std::uint8_t last = 0;
    EXPECT_EQ(failureOf([&] { target->readBytes(ramEnd - 1, 1, &last); }), "(no error)");
    EXPECT_EQ(last, 0x44);
    // beyond it is an error, reported as such, and the next read works
    EXPECT_EQ(failureOf([&] { target->readUint32s(ramEnd, 1, back); }), "Error reading from memory");
    EXPECT_EQ(failureOf([&] { target->readUint32s(ramStart, 1, back); }), "(no error)");
}

TEST_P(CortexM3Port, VectorCatchReportsTheFaultClassOfCFSR)
{
    // A UsageFault caught with its class enabled; CFSR holds, besides what the fault set, the bits
    // the row puts there first (the board keeps CFSR as written). MemManage (bits 0-7) is VC_MMERR
    // 0x10, BusFault (bits 8-15) VC_BUSERR 0x100, UNDEFINSTR VC_STATERR 0x80, DIVBYZERO VC_CHKERR 0x40.
    struct Case
    {
        const char *name;
        std::vector<std::uint16_t> code;
        std::uint32_t ccr;
        std::uint32_t cfsr;
        std::uint32_t caught;
    } cases[] = {
        {"undefined", {0xDE00, 0xE7FE}, 0x200, 0, 0x80},                               // udf #0
        {"divide by zero", {0x2100, 0xFB90, 0xF0F1, 0xE7FE}, 0x210, 0, 0x40},          // movs r1,#0; sdiv
        {"and MMARVALID", {0xDE00, 0xE7FE}, 0x200, 0x00000080, 0x10 | 0x80},
        {"and IACCVIOL", {0xDE00, 0xE7FE}, 0x200, 0x00000001, 0x10 | 0x80},
        {"and PRECISERR", {0xDE00, 0xE7FE}, 0x200, 0x00000200, 0x100 | 0x80},
        {"and BFARVALID", {0xDE00, 0xE7FE}, 0x200, 0x00008000, 0x100 | 0x80},
    };
    std::uint32_t address = 0x400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.code.size(); ++i)
            put16(address + 2 * std::uint32_t(i), c.code[i]);
        const std::uint32_t usageFaultEnabled = 1u << 18;
        target->writeUint32s(0xE000ED28, 1, &c.cfsr);
        target->writeUint32s(0xE000ED24, 1, &usageFaultEnabled);
        target->writeUint32s(0xE000ED14, 1, &c.ccr);
        target->setVectorCatch(0x7F0);
        target->registers()->setPc(address);
        target->registers()->setRegisterValue(ARMRegisterNumber::SP, 0x20001000);
        target->go();
        ASSERT_TRUE(pollUntilStopped());
        EXPECT_EQ(target->caughtException(), c.caught);
        address += 0x40;
    }
    // the next stop, at a breakpoint, is no catch
    ARMBreakpoint *hw = target->createBreakpoint(0x104, 2, 0, 0, 1, BreakpointFlag::Execute, true).release();
    target->addBreakpoint(hw);
    target->registers()->setPc(0x100);
    target->registers()->setRegisterValue(16, 0x01000000);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), 0x104u);
    EXPECT_EQ(target->caughtException(), 0u);
    target->removeBreakpoint(hw);
}

TEST_P(CortexM3Port, EndlessWaitAndStickyErrorsFailWithTheirMessagesInTime)
{
    target->setMemoryAccessTimeout(200);
    std::uint32_t word = 0;
    cm3->setWaitForever(true);
    QElapsedTimer t;
    t.start();
    const std::string message = failureOf([&] { target->readUint32s(ramStart, 1, &word); });
    EXPECT_TRUE(message == "Memory read operation timed out" || message == "Error reading from memory") << message;
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(cm3->aborts, 0u);
    cm3->setWaitForever(false);
    EXPECT_EQ(failureOf([&] { target->readUint32s(ramStart, 1, &word); }), "(no error)");

    cm3->raiseStickyError();
    EXPECT_EQ(failureOf([&] { target->writeUint32s(ramStart, 1, &word); }), "Error writing to memory");
    EXPECT_EQ(failureOf([&] { target->writeUint32s(ramStart, 1, &word); }), "(no error)");
    cm3->raiseStickyError();
    EXPECT_EQ(failureOf([&] { target->readUint32s(ramStart, 1, &word); }), "Error reading from memory");
}

TEST_P(CortexM3Port, ASlowAccessPortLosesNoTransferAndABusErrorIsNoSuccess)
{
    // an AP that needs 40 TCK cycles a transaction answers WAIT to scans that follow sooner
    cm3->setApClocks(40);
    const unsigned waits = cm3->waitsAnswered;
    std::vector<std::uint8_t> bytes(6000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 13 + 5);
    target->writeBlock(ramStart + 0x2002, std::uint32_t(bytes.size()), bytes.data());
    EXPECT_EQ(boardBytes(ramStart + 0x2002, std::uint32_t(bytes.size())), bytes);
    std::vector<std::uint8_t> back(bytes.size());
    target->readBlock(ramStart + 0x2002, std::uint32_t(back.size()), back.data());
    EXPECT_EQ(back, bytes);
    // the core's registers go in, and the step that follows them runs
    target->registers()->setPc(0x102);
    for (int n = 0; n < 13; ++n)
        target->registers()->setRegisterValue(n, 0xCAFE0000u + std::uint32_t(n));
    port().singleStep();
    EXPECT_EQ(target->registers()->pc(), 0x104u);
    EXPECT_EQ(coreWords()[0], 0xCAFE0001u);
    for (int n = 1; n < 13; ++n)
        EXPECT_EQ(coreWords()[n], 0xCAFE0000u + std::uint32_t(n)) << "register " << n;
    EXPECT_GT(cm3->waitsAnswered, waits) << "the AP was slow indeed";
    // a write where the bus has no memory is an error, in RAM's range too
    cm3->setApClocks(0);
    const std::uint32_t words[3] = {1, 2, 3};
    EXPECT_EQ(failureOf([&] { target->writeUint32s(ramEnd, 3, words); }), "Error writing to memory");
    EXPECT_EQ(failureOf([&] { target->writeUint32s(ramEnd - 12, 3, words); }), "(no error)");
}

TEST_P(CortexM3Port, RegistersGoInOnlyOnceTheCoreIsHaltedAndACoreThatIsNotFails)
{
    // something let the core run behind the port's back (DHCSR with C_DEBUGEN alone)
    ASSERT_TRUE(cm3->core().busWrite(ADIv5DebugInterface::DHCSR, 4, 0xA05F0001));
    chain->clock(false, false);
    ASSERT_FALSE(cm3->core().isHalted());
    target->registers()->setPc(0x100);
    target->registers()->setRegisterValue(7, 0xCAFE0007);
    target->go();
    EXPECT_EQ(coreWords()[7], 0xCAFE0007u) << "the registers reached the core";
    target->stop(false);
    const std::uint32_t pc = target->registers()->pc();
    EXPECT_TRUE(pc >= 0x100 && pc <= 0x104) << std::hex << pc;

    // a core that does not halt, or never finishes a register transfer, fails the start in time
    target->go();
    cm3->core().neverHalts = true;
    target->setStopTimeout(100);
    EXPECT_EQ(failureOf([&] { target->go(); }), "Cannot stop processor");
    cm3->core().neverHalts = false;
    target->stop(false);
    cm3->core().registerReadyDelay = ~0u;
    EXPECT_EQ(failureOf([&] { target->go(); }), "Cannot write processor state");
    cm3->core().registerReadyDelay = 0;
}

TEST_P(CortexM3Port, ALockedUpCoreStopsAsAHardFaultAndAResetStartsItAtItsResetVector)
{
    // Erased flash at 0x1000 (an undefined instruction) and a stack no store reaches: the
    // exception entry faults and the core locks up.
    target->registers()->setPc(0x1000);
    target->registers()->setRegisterValue(ARMRegisterNumber::SP, 0xFFFFFFF0);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->caughtException(), 0x400u) << "reported as the HardFault no handler took";
    EXPECT_FALSE(cm3->core().isLockedUp());

    // A reset pulses nSRST, resets the core with VC_CORERESET and stops it at its reset vector
    // with the vector table's stack pointer.
    const unsigned pulses = chain->srstAssertions;
    std::uint32_t scratch = 0x5A5A5A5A;
    target->writeUint32s(0xE000ED88, 1, &scratch);   // CPACR: a system register the reset clears
    target->reset(true, false);
    EXPECT_EQ(chain->srstAssertions, pulses + 1) << "nSRST was pulsed";
    EXPECT_FALSE(chain->srst());
    EXPECT_TRUE(cm3->core().isHalted());
    EXPECT_EQ(coreWords()[ARMRegisterNumber::PC], 0x100u);
    EXPECT_EQ(coreWords()[ARMRegisterNumber::SP], 0x20001000u);
    EXPECT_EQ(target->registerSet(0).registerValue(ARMRegisterNumber::SP), 0x20001000u);
    std::uint32_t cpacr = 0;
    target->readUint32s(0xE000ED88, 1, &cpacr);
    EXPECT_EQ(cpacr, 0u);
    // and the program starts from there
    target->registers()->setPc(0x100);
    target->go();
    target->stop(false);
    EXPECT_GT(target->registers()->registerValue(0), 0u);
}

TEST_P(CortexM3Port, TheDebuggersStartLeavesTheCoreHaltedUntilItsRegistersAreIn)
{
    QFile image(KESTRUN_COMPARE_M3_BIN);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    board->memory().writeBytes(0, std::uint32_t(bytes.size()), reinterpret_cast<const std::uint8_t *>(bytes.constData()));
    ElfDwarfFile program(Path(QStringLiteral(KESTRUN_COMPARE_M3_ELF)), true);
    const ElfSymbol *stop = program.elfImage().findSymbol(QStringLiteral("stop_here"));
    ASSERT_NE(stop, nullptr);
    target->reset(true, false);
    ASSERT_TRUE(cm3->core().isHalted());

    DebuggerHost host;
    host.setCurrentTargetInterface(target.get());
    ARMDebugger debugger;
    debugger.setHost(&host);
    debugger.setUpDebugComms(Path(QStringLiteral(KESTRUN_COMPARE_M3_ELF)), &program);
    EXPECT_TRUE(cm3->core().isHalted()) << "halting debug was on already: the core stays halted";

    ARMBreakpoint *bp = target->createBreakpoint(stop->value() & ~1u, 2, 0, 0xFFFFFFFF, 1, BreakpointFlag::Execute, true)
                            .release();
    target->addBreakpoint(bp);
    target->registers()->setRegisterValue(ARMRegisterNumber::SP, 0x20010000);
    debugger.startAt(program.entryPoint(), false);
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), stop->value() & ~1u);
    EXPECT_EQ(target->registers()->registerValue(4), 0x44444444u);
    target->removeBreakpoint(bp);
    debugger.pollTimer()->stop();
    setDebuggerHost(nullptr);
}

TEST_P(CortexM3Port, AnAccessAnsweredWAITForeverIsAbortedAfterAHundredScans)
{
    JTAGEngine *e = &target->engine();
    cm3->setWaitForever(true);
    const unsigned waits = cm3->waitsAnswered, aborts = cm3->aborts;
    std::uint32_t v = 0;
    EXPECT_EQ(e->readDPAP(e, 0xC, 0, &v), 0);
    EXPECT_EQ(cm3->waitsAnswered - waits, 100u);
    EXPECT_EQ(cm3->aborts - aborts, 1u);
    EXPECT_EQ(e->writeDPAP(e, 0x4, ramStart), 0);
    EXPECT_EQ(cm3->waitsAnswered - waits, 200u);
    // APACC is left in the instruction register: the next access reaches the MEM-AP
    cm3->setWaitForever(false);
    std::uint32_t word = 0;
    EXPECT_EQ(e->readMemAP32(e, 0, 1, &word), 1);
    EXPECT_EQ(word, 0x20001000u);
}

TEST_P(CortexM3Port, ACoreThatNeverHaltsFailsTheStopInItsTimeout)
{
    target->go();
    cm3->core().neverHalts = true;
    target->setStopTimeout(100);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(failureOf([&] { target->stop(false); }), "Cannot stop processor");
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_P(CortexM3Port, AFunctionCallThatTimesOutLeavesTheCoreStoppedAsBefore)
{
    // a function that never returns: b .
    put16(0x300, 0xE7FE);
    // FP_COMP0 holds a user's breakpoint
    target->registers()->setPc(0x100);
    port().setHardwareBreakpoint(0, 0x104);
    std::uint32_t comparator = 0;
    ASSERT_TRUE(cm3->core().busRead(0xE0002008, 4, comparator));
    const ARMRegisters before = *target->registers();
    const std::string message =
        failureOf([&] { target->executeFunction(0x301, 1, 2, 3, 4, 0xFFFFFFFF, 100); });
    EXPECT_EQ(message, "cannot execute function: Debug function call timed out");
    EXPECT_TRUE(cm3->core().isHalted());
    EXPECT_TRUE(port().isHalted());
    std::uint32_t after = 0;
    ASSERT_TRUE(cm3->core().busRead(0xE0002008, 4, after));
    EXPECT_EQ(after, comparator);
    EXPECT_EQ(std::memcmp(target->registers()->words, before.words, sizeof before.words), 0);
    // a function that returns gives its r0: 0x310 adds r0,r0,r1; bx lr
    put16(0x310, 0x1840);
    put16(0x312, 0x4770);
    EXPECT_EQ(target->executeFunction(0x311, 40, 2, 0, 0, 0xFFFFFFFF, 500), 42u);
    ASSERT_TRUE(cm3->core().busRead(0xE0002008, 4, after));
    EXPECT_EQ(after, comparator);
}

INSTANTIATE_TEST_SUITE_P(Engines, CortexM3Port,
                         ::testing::Values(ModelTarget::FT2232, ModelTarget::BitLevel, ModelTarget::FT2232Fast),
                         [](const ::testing::TestParamInfo<ModelTarget::Backend> &info) {
                             return std::string(backendName(info.param));
                         });

} // namespace
