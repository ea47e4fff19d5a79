// The ARM7/ARM9 EmbeddedICE debug port and the hardware target over the FT2232 engine, against the
// modelled ARM7TDMI on the Generic_ARM7TDMI board.

#include "target/jtag/tests/ports/EmbeddedICEBoardPort.h"

#include "target/TargetScriptHost.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t sram = 0x40000000;

// The board's programs (EmbeddedICEBoardPort) on the modelled ARM7TDMI.
class ARM7Port : public EmbeddedICEBoardPort
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(loadBoard("Generic_ARM7TDMI"));
        connectCore(std::make_unique<Arm7TdmiTapModel>(board->memory()), ARMTargetInterface::ARM7TDI);
    }
};

TEST_P(ARM7Port, ConnectIdentifiesAndTheStopSavesEveryRegisterOfEveryMode)
{
    EXPECT_EQ(target->deviceId(), QStringLiteral("Device ID: 0x3F0F0F0F"));
    EXPECT_TRUE(arm->inDebugState());
    const ARMRegisters &entry = arm->entryRegisters();
    EXPECT_EQ(regs().pc(), arm->entryAddress());
    for (int n = 0; n < ARMRegisterNumber::Count; ++n) {
        if (n != ARMRegisterNumber::PC) {
            EXPECT_EQ(regs().registerValue(n), entry.registerValue(n)) << regs().registerName(n).toStdString();
        }
    }
}

TEST_P(ARM7Port, RegistersOfEveryModeGoBackToTheCoreAtTheRestart)
{
    // every banked word gets a value of its own; the core runs the loop in Supervisor mode
    for (int n = 1; n < ARMRegisterNumber::Count; ++n)
        if (n != ARMRegisterNumber::PC && n != ARMRegisterNumber::CPSR)
            regs().setRegisterValue(n, 0x1000 + std::uint32_t(n));
    for (int n : {24, 27, 30, 33, 36})
        regs().setRegisterValue(n, 0x10 | std::uint32_t(n % 16) << 28 | 0xD3);
    regs().setRegisterValue(ARMRegisterNumber::CPSR, 0x600000D3);
    regs().setPc(0x104);
    target->go();
    run();
    target->stop(false);
    const ARMRegisters &entry = arm->entryRegisters();
    for (int n = 1; n < ARMRegisterNumber::Count; ++n) {
        if (n == ARMRegisterNumber::PC || n == ARMRegisterNumber::CPSR)
            continue;
        EXPECT_EQ(entry.registerValue(n), regs().registerValue(n)) << regs().registerName(n).toStdString();
        EXPECT_EQ(regs().registerValue(n), n == 24 || n == 27 || n == 30 || n == 33 || n == 36
                                               ? 0x10 | std::uint32_t(n % 16) << 28 | 0xD3
                                               : 0x1000 + std::uint32_t(n))
            << regs().registerName(n).toStdString();
    }
    EXPECT_EQ(regs().registerValue(ARMRegisterNumber::CPSR) & 0x1F, 0x13u);
    EXPECT_GT(regs().registerValue(0), 1u);
    const std::uint32_t pc = regs().pc();
    EXPECT_TRUE(pc == 0x104 || pc == 0x108) << std::hex << pc;
}

// The context walk from every mode the core may stop in: the banks of all modes come back as set,
// and the core runs on in its own mode.
TEST_P(ARM7Port, TheRegisterWalkFromEachModeKeepsEveryBank)
{
    const std::uint32_t modes[] = {0x10, 0x11, 0x12, 0x17, 0x1B, 0x1F};
    for (const std::uint32_t mode : modes) {
        SCOPED_TRACE(mode);
        for (int n = 1; n < ARMRegisterNumber::Count; ++n)
            if (n != ARMRegisterNumber::PC && n != ARMRegisterNumber::CPSR)
                regs().setRegisterValue(n, 0x2000 * mode + std::uint32_t(n));
        for (int n : {24, 27, 30, 33, 36})
            regs().setRegisterValue(n, std::uint32_t(n % 16) << 28 | 0xD3);
        regs().setRegisterValue(ARMRegisterNumber::CPSR, 0xC0 | mode);
        regs().setPc(0x104);
        target->go();
        run();
        EXPECT_EQ(arm->registers().words[ARMRegisterNumber::CPSR] & 0x1F, mode);
        target->stop(false);
        EXPECT_EQ(regs().registerValue(ARMRegisterNumber::CPSR) & 0x1F, mode);
        const ARMRegisters &entry = arm->entryRegisters();
        for (int n = 1; n < ARMRegisterNumber::Count; ++n) {
            if (n == ARMRegisterNumber::PC || n == ARMRegisterNumber::CPSR)
                continue;
            const std::uint32_t expected = n == 24 || n == 27 || n == 30 || n == 33 || n == 36
                                               ? std::uint32_t(n % 16) << 28 | 0xD3
                                               : 0x2000 * mode + std::uint32_t(n);
            EXPECT_EQ(entry.registerValue(n), expected) << regs().registerName(n).toStdString();
            EXPECT_EQ(regs().registerValue(n), expected) << regs().registerName(n).toStdString();
        }
    }
}

// The board sets no reset script, so the port resets the core itself: nSRST pulsed with a
// breakpoint on the fetch at 0 stops it at its reset vector, and a start somewhere else (as a
// loader's) then runs from there.
TEST_P(ARM7Port, AStoppedResetHaltsTheCoreAndAStartElsewhereRunsFromThere)
{
    regs().setPc(0x104);
    target->go();
    run();
    const unsigned pulses = chain->srstAssertions;
    target->reset(true, true);
    EXPECT_EQ(chain->srstAssertions, pulses + 1);
    EXPECT_TRUE(arm->inDebugState());
    EXPECT_TRUE(port().isHalted());
    EXPECT_EQ(target->targetState(), TargetInterface::Stopped);
    EXPECT_EQ(arm->entryAddress(), 0u) << "stopped at the reset vector";
    EXPECT_EQ(arm->entryRegisters().registerValue(ARMRegisterNumber::CPSR) & 0x1F, 0x13u) << "in Supervisor mode";
    const unsigned entries = arm->debugEntries;
    regs().setThumb(true);
    target->goFrom(0x200);
    run();
    EXPECT_FALSE(arm->inDebugState());
    target->stop(false);
    EXPECT_EQ(arm->debugEntries, entries + 1);
    const std::uint32_t pc = regs().pc();
    EXPECT_TRUE(pc == 0x202 || pc == 0x204) << std::hex << pc;
    EXPECT_TRUE(regs().isThumb());
}

TEST_P(ARM7Port, StepsInARMAndThumbState)
{
    expectStepsInArmAndThumb();
}

TEST_P(ARM7Port, HardwareAndSoftwareBreakpointsStopThere)
{
    ASSERT_NO_FATAL_FAILURE(expectHardwareBreakpointStops());

    // in SRAM: mov r0,#0; add r0,r0,#1; add r0,r0,#1; b sram+4
    const std::uint32_t code[] = {0xE3A00000, 0xE2800001, 0xE2800001, 0xEAFFFFFC};
    target->writeUint32s(sram, 4, code);
    ARMBreakpoint *sw = target->createBreakpoint(sram + 8, 1, 0, 0xFFFFFFFF, 1,
                                               BreakpointFlag::Execute | BreakpointFlag::ARMCode, false).release();
    target->addBreakpoint(sw);
    regs().setPc(sram);
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(regs().pc(), sram + 8);
    EXPECT_EQ(regs().registerValue(0), 1u);
    EXPECT_EQ(boardBytes(sram + 8, 4), (std::vector<std::uint8_t>{0x01, 0x00, 0x80, 0xE2}));
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(regs().pc(), sram + 8);
    EXPECT_EQ(regs().registerValue(0), 3u);
    target->removeBreakpoint(sw);
}

// A valued data breakpoint on an EmbeddedICE unit, which compares the stored value itself: the
// store of 1 passes, the store of 2 stops the core.
TEST_P(ARM7Port, AValuedDataBreakpointStopsOnlyOnTheStoreOfItsValue)
{
    const std::uint32_t watched = sram + 0x200;
    // mov r0,#1; str r0,[r1]; mov r0,#2; str r0,[r1]; b .
    const std::uint32_t code[] = {0xE3A00001, 0xE5810000, 0xE3A00002, 0xE5810000, 0xEAFFFFFE};
    target->writeUint32s(sram, 5, code);
    for (const bool valued : {false, true}) {
        SCOPED_TRACE(valued);
        const std::uint32_t zero = 0;
        target->writeUint32s(watched, 1, &zero);
        ARMBreakpoint *data = target->createBreakpoint(watched, 4, valued ? 2 : 0, valued ? 0 : 0xFFFFFFFF, 1,
                                                       BreakpointFlag::DataWrite, true)
                                  .release();
        target->addBreakpoint(data);
        regs().setRegisterValue(1, watched);
        regs().setPc(sram);
        target->go();
        ASSERT_TRUE(pollUntilStopped());
        std::uint32_t held = 0;
        target->readUint32s(watched, 1, &held);
        EXPECT_EQ(held, valued ? 2u : 1u);
        EXPECT_EQ(regs().registerValue(0), valued ? 2u : 1u);
        target->removeBreakpoint(data);
    }
}

TEST_P(ARM7Port, MemoryOfEveryWidthAndAlignment)
{
    for (std::uint32_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        const std::uint32_t a = sram + 0x100 + 0x40 * offset + offset;
        std::uint8_t bytes[67];
        expectBlockRoundTrip(a, offset, bytes);
        bytes[66] ^= 0x80;
        EXPECT_FALSE(target->verifyBytes(a, sizeof bytes, bytes));
    }
    const std::uint16_t halves[3] = {0x1122, 0x3344, 0x5566};
    target->writeUint16s(sram + 0x402, 3, halves);
    EXPECT_EQ(boardBytes(sram + 0x402, 6), (std::vector<std::uint8_t>{0x22, 0x11, 0x44, 0x33, 0x66, 0x55}));
    std::uint16_t h[3] = {};
    target->readUint16s(sram + 0x402, 3, h);
    EXPECT_EQ(h[1], 0x3344);
    expectArmLoopWords();
    // the core's registers are as they were after all of it
    EXPECT_TRUE(arm->inDebugState());
}

TEST_P(ARM7Port, DCCBothWays)
{
    expectDccEcho({41u, 0xFFFFFFFFu, 0x12345678u});
    // nothing comes back without a question
    std::uint32_t none = 0;
    EXPECT_EQ(failureOf([&] { target->readDCC(1, &none, 50); }), "Read from ARM debug comm port timed out");
}

TEST_P(ARM7Port, ADCCWaitForEverEndsAtAStopRequest)
{
    // the loop reads no DCC word: the first word fills the channel and the second waits
    regs().setPc(0x104);
    target->go();
    const std::uint32_t words[2] = {1, 2};
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        target->requestStop();
    });
    const std::string message = failureOf([&] { target->writeDCC(2, words, int(0xFFFFFFFF), false); });
    stopper.join();
    EXPECT_EQ(message, "Write to ARM debug comm port timed out");
    // a wait with a limit is not ended by a stop request made before it
    target->requestStop();
    EXPECT_EQ(failureOf([&] { target->writeDCC(1, words, 20, false); }), "Write to ARM debug comm port timed out");
}

TEST_P(ARM7Port, ACoreThatDoesNotComeBackFromASystemSpeedAccessFailsTheAccess)
{
    arm->neverReturnsToDebug = true;
    std::uint32_t word = 0x5A5A5A5A;
    EXPECT_EQ(failureOf([&] { target->readUint32s(sram, 1, &word); }), "Target not responding.");
    EXPECT_EQ(word, 0x5A5A5A5Au);
    std::uint8_t block[8] = {};
    EXPECT_EQ(failureOf([&] { target->writeBlock(sram, 8, block); }), "Target not responding.");
}

TEST_P(ARM7Port, ASystemSpeedAccessTheCoreComesBackFromLateIsWaitedForAndNothingIsLost)
{
    // each access keeps the core away for longer than the scans that follow one
    arm->lateReturns = 100000;
    arm->lateReturnClocks = 300;
    std::vector<std::uint8_t> bytes(1500);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7 + 1);
    EXPECT_EQ(failureOf([&] { target->writeBlock(sram + 0x801, std::uint32_t(bytes.size()), bytes.data()); }), "(no error)");
    EXPECT_EQ(boardBytes(sram + 0x801, std::uint32_t(bytes.size())), bytes);
    std::vector<std::uint8_t> back(bytes.size());
    EXPECT_EQ(failureOf([&] { target->readBlock(sram + 0x801, std::uint32_t(back.size()), back.data()); }), "(no error)");
    EXPECT_EQ(back, bytes);
    const std::uint16_t halves[3] = {0x1122, 0x3344, 0x5566};
    target->writeUint16s(sram + 0x402, 3, halves);
    std::uint16_t h[3] = {};
    target->readUint16s(sram + 0x402, 3, h);
    EXPECT_EQ(std::memcmp(h, halves, sizeof h), 0);
    EXPECT_TRUE(arm->inDebugState());
    // the core's registers are as they were after all of it
    arm->lateReturns = 0;
    regs().setPc(0x104);
    regs().setRegisterValue(0, 5);
    port().singleStep();
    EXPECT_EQ(regs().registerValue(0), 6u);
}

TEST_P(ARM7Port, ACoreThatNeverHaltsFailsTheStopInItsTimeout)
{
    target->go();
    arm->neverHalts = true;
    target->setStopTimeout(100);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(failureOf([&] { target->stop(false); }), "Cannot stop target");
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_P(ARM7Port, AFunctionCallThatTimesOutLeavesTheCoreStoppedAsBefore)
{
    put32(0x380, 0xEAFFFFFE); // b .
    port().setWatchpointUnit(0, 0x108, 0, 0, 0xFFFFFFFF, 0x100, 0xF7);
    const WatchpointRecord unit = port().unitRequest(0);
    const ARMRegisters before = regs();
    EXPECT_EQ(failureOf([&] { target->executeFunction(0x380, 1, 2, 3, 4, 0xFFFFFFFF, 100); }),
              "cannot execute function: Debug function call timed out");
    EXPECT_TRUE(arm->inDebugState());
    EXPECT_TRUE(port().isHalted());
    EXPECT_TRUE(port().unitRequest(0) == unit);
    EXPECT_EQ(std::memcmp(regs().words, before.words, sizeof before.words), 0);
    // one that returns (to address 0, where the call's breakpoint waits) gives its r0:
    // 0x390 add r0,r0,r1; bx lr
    put32(0x390, 0xE0800001);
    put32(0x394, 0xE12FFF1E);
    EXPECT_EQ(target->executeFunction(0x390, 40, 2, 0, 0, sram + 0x1000, 500), 42u);
    EXPECT_TRUE(port().unitRequest(0) == unit);
}

// Script errors kept for the test.
class ScriptErrors : public ConsoleTargetScriptHost
{
public:
    ScriptErrors() { setTargetScriptHost(this); }
    ~ScriptErrors() override { setTargetScriptHost(nullptr); }
    QStringList errors;

protected:
    void reportError(const QString &title, const QString &text) override { errors << title + QStringLiteral(": ") + text; }
};

TEST_P(ARM7Port, InterruptsDisabledStayDisabledWhileRunningAndAfterAReconnect)
{
    const auto intdis = [&] { return (port().readICERegister(ARMDIDebugInterface::DebugControl) & 4) != 0; };
    target->setInterruptsEnabled(false);
    for (bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "after a reconnect" : "connected");
        if (reconnect) {
            target->disconnect();
            target->connect();
            target->stop(false);
        }
        EXPECT_FALSE(target->interruptsEnabled());
        target->go();
        EXPECT_TRUE(intdis());
        target->stop(false);
    }
    target->setInterruptsEnabled(true);
    target->go();
    EXPECT_FALSE(intdis());
}

TEST_P(ARM7Port, TheJTAGScriptMethodsReachPortAndChain)
{
    ScriptErrors host;
    QStringList messages;
    QObject::connect(target.get(), qOverload<const QString &>(&TargetInterface::message), target.get(),
                     [&](const QString &m) { messages << m; });
    auto run = [&](const char *program) { return targetScriptHost()->runScript(QString::fromUtf8(program), target.get()); };
    ASSERT_TRUE(run("var T = TargetInterface;\n"
                    "T.message(T.idcode());\n"
                    "T.setICEBreakerRegister(16, 0x1234);\n"
                    "T.message(T.getICEBreakerRegister(16));\n"
                    "T.setICEBreakerBreakpoint(1, 0x40, 0, 0, 0xFFFFFFFF, 0x100, 0xF7);\n"
                    "T.message(T.getICEBreakerRegister(16));\n"
                    "T.packScanChain(14, 0, 3); T.scanIR(4, 1);\n"
                    "T.packScanChain(0, 0, 31); T.scanDR(32, 1);\n"
                    "T.message(T.unpackScanChain(0, 31));\n"
                    "T.trst(0); T.runTestIdle(); T.stop();\n"
                    "T.waitForDebugState(10);\n"))
        << host.errors.join(QLatin1Char('\n')).toStdString();
    // unit 1 was written at once: the core is halted, so only at the next restart
    EXPECT_EQ(messages, (QStringList{"1057951503", "4660", "4660", "1057951503"}));
    EXPECT_FALSE(run("TargetInterface.setDebugInterfaceProperty('speed', 1);\n"));
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].contains(QStringLiteral("cannot set debug interface property : speed")))
        << host.errors[0].toStdString();
    EXPECT_FALSE(run("TargetInterface.unpackScanChain(8000, 8200);\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ARM7Port,
                         ::testing::Values(ModelTarget::FT2232, ModelTarget::BitLevel, ModelTarget::FT2232Fast),
                         [](const ::testing::TestParamInfo<ModelTarget::Backend> &info) {
                             return std::string(backendName(info.param));
                         });

} // namespace
