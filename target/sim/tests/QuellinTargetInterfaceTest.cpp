// The simulator target over real memory-simulation libraries: connecting, downloading, running,
// breakpoints, the debug channel, trace and the board libraries.
#include "TargetTestSupport.h"

#include "target/sim/QuellinTargetInterface.h"
#include "target/sim/ThreadedSimulator.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"
#include "foundation/Process.h"
#include "foundation/tests/FailureText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include "tools/testsupport/MissingTool.h"

using hosttarget::ProjectFixture;

namespace {

QString library(const char *kind)
{
    return QStringLiteral(SIMTARGET_TEST_LIBRARIES "/targetsim_test_") + QLatin1String(kind) + QStringLiteral(".so");
}

QString board(const char *name)
{
    return QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(name) + QLatin1Char('/') + QLatin1String(name)
           + QStringLiteral("_MemorySimulation.so");
}

QString image(const char *name)
{
    return QStringLiteral(SIMTARGET_IMAGES "/") + QLatin1String(name) + QStringLiteral(".elf");
}

// Turns the outcome of connect() into one string, so that success and failure go through the same
// comparison. An exception other than HException passes through and fails the test.
std::string connectError(QuellinTargetInterface &t)
{
    try {
        t.connect();
    } catch (const HException &e) {
        return e.message();
    }
    return "connected";
}

// A target together with the project it is bound to. The constructor does not connect, so a test
// can still change properties first. The project is declared before the target because members are
// destroyed in reverse order: the target goes while its project still exists.
struct Simulator
{
    explicit Simulator(const QString &memory, const char *architecture = "v4T", const char *core = "ARM7TDMI")
    {
        project.set("arm_simulator_memory_simulation_filename", memory);
        project.set("arm_architecture", QLatin1String(architecture));
        project.set("arm_core_type", QLatin1String(core));
        project.set("arm_endian", QStringLiteral("Little"));
        project.bind(target);
    }
    void download(const char *name)
    {
        const QString path = image(name);
        ElfDwarfFile file(Path(path), false);
        target.download(&file, path, false);
    }
    std::uint32_t reg(int n) { return target.registers()->currentRegister(n); }
    ProjectFixture project;
    QuellinTargetInterface target;
};

} // namespace

TEST(SimulatorConnect, FailsWithTheSystemsTextsAndLeavesTheTargetDisconnected)
{
    struct Case
    {
        const char *what;
        QString file;
        const char *architecture;
        std::string expected; // prefix
    } cases[] = {
        {"no library named", QString(), "v4T", "memory simulation filename project property not set"},
        {"missing library", QStringLiteral("/nonexistent/memory.so"), "v4T", "cannot access /nonexistent/memory.so"},
        {"no entry points", library("noentry"), "v4T", "AllocateQuellinMemoryInterface not found in dll"},
        {"no object", library("nullalloc"), "v4T", "AllocateQuellinMemoryInterface returned no memory interface"},
        {"architecture v6", library("recording"), "v6", "Unsupported ARM architecture"},
        {"architecture empty", library("recording"), "", "Unsupported ARM architecture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Simulator s(c.file, c.architecture);
        // Only the start of the message is compared, so more detail may follow it. A message
        // shorter than the expected text simply fails the comparison.
        EXPECT_EQ(connectError(s.target).substr(0, c.expected.size()), c.expected);
        EXPECT_FALSE(s.target.isConnected());
        // a second attempt releases what the first one bound and fails the same way
        EXPECT_EQ(connectError(s.target).substr(0, c.expected.size()), c.expected);
    }
}

TEST(SimulatorConnect, SplitsTheParameterAtSemicolonsAndRefusesWhatTheLibraryRefuses)
{
    // The library is loaded here as well as by the target. Loading a shared library again in one
    // process gives the same instance, so RecordedParameters sees what the target's connection
    // stored.
    const ModuleHandle module = loadLibrary(library("recording"));
    ASSERT_TRUE(module);
    auto recorded = reinterpret_cast<const char *(*)()>(resolveSymbol(module, QStringLiteral("RecordedParameters")));
    ASSERT_TRUE(recorded);
    // Empty pieces are dropped: "a;;b;" splits into a, nothing, b and nothing, which leaves 2
    // parameters, and an empty property leaves 0.
    const struct
    {
        const char *parameter;
        const char *recorded;
    } cases[] = {
        {"", "little 0"},
        {"a;;b;", "little 2 [a] [b]"},
        {"uart=x", "little 1 [uart=x]"},
    };
    for (const auto &c : cases) {
        Simulator s(library("recording"));
        s.project.set("arm_simulator_memory_simulation_parameter", QLatin1String(c.parameter));
        s.target.connect();
        EXPECT_STREQ(recorded(), c.recorded) << c.parameter;
    }
    Simulator refused(library("recording"));
    refused.project.set("arm_simulator_memory_simulation_parameter", QStringLiteral("x;refuse"));
    EXPECT_EQ(connectError(refused.target), "unsupported memory simulation parameter");
    EXPECT_FALSE(refused.target.isConnected());
    freeLibrary(module);
}

TEST(SimulatorConnect, ConnectingTwiceFailsAndDisconnectAllowsItAgain)
{
    Simulator s(library("recording"));
    s.target.connect();
    EXPECT_TRUE(s.target.isConnected());
    // The failed second connect must leave the first connection in place: disconnect() throws on a
    // disconnected target, as the second call below shows.
    EXPECT_EQ(connectError(s.target), "target interface already connected");
    s.target.disconnect();
    EXPECT_FALSE(s.target.isConnected());
    EXPECT_THROW(s.target.disconnect(), HException);
    EXPECT_EQ(connectError(s.target), "connected");
}

TEST(SimulatorMemory, RefusedReadsThroughTheTargetGiveThePresets)
{
    Simulator s(library("recording"));
    s.target.connect();
    s.target.writeWord(0x100, 0x12345678);
    EXPECT_EQ(s.target.readWord(0x100), 0x12345678u);
    EXPECT_EQ(s.target.readWord(0x20000), 0xFEFEFEFEu);
    std::uint16_t values[3] = {};
    // Reads the halfwords at 0xFFFC, 0xFFFE and 0x10000. The refused one is filled with 0xFE
    // bytes, does not spoil those before it and raises no exception.
    s.target.readUint16s(0xFFFC, 3, values); // the last one lies outside the RAM
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[2], 0xFEFE);
}

// go() has to run the instruction at pc even when it carries a breakpoint, otherwise a program
// stopped at a breakpoint could never be continued.
TEST(SimulatorRun, BreakpointOnTheFirstInstructionDoesNotStopBeforeIt)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    s.target.addBreakpoint(s.target.createBreakpoint(0x0, 4, 0, 0, 0, BreakpointFlag::Execute, false).release());
    s.target.go();
    EXPECT_EQ(s.target.registers()->pc(), 0x18u); // past the halt word
    EXPECT_EQ(s.reg(2), 3u);
    EXPECT_EQ(s.target.readWord(0x40000000), 3u);
    // The instructions at 0x0, 0x4, 0x8, 0xC and 0x10 count; the halt word at 0x14 does not,
    // though pc moves past it to 0x18.
    EXPECT_EQ(s.target.executionCount(), 5u);
}

TEST(SimulatorRun, BreakpointOnTheSecondInstructionStopsBeforeIt)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    s.target.addBreakpoint(s.target.createBreakpoint(0x4, 4, 0, 0, 0, BreakpointFlag::Execute, false).release());
    s.target.go();
    EXPECT_EQ(s.target.registers()->pc(), 0x4u);
    EXPECT_EQ(s.reg(0), 1u);
    EXPECT_TRUE(s.target.breakpointSet().containsAddress(4));

    // stepping on from the breakpoint and the trace of what ran
    s.target.step();
    // The step runs the instruction although its breakpoint is still set. The trace goes on across
    // runs: 0x0 comes from go() and 0x4 from step().
    EXPECT_EQ(s.target.registers()->pc(), 0x8u);
    EXPECT_EQ(s.target.trace(), (std::vector<std::uint32_t>{0x0, 0x4}));
    const auto &counts = s.target.executionCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1], std::make_pair(std::uint32_t(4), std::uint32_t(1)));
    s.target.clearTrace();
    EXPECT_TRUE(s.target.trace().empty());
}

// The timer's lambda runs inside go(), which needs go() to process Qt events while the core runs.
// The lambda replaces the connection under the running loop, and the old run must then end without
// touching the new connection's state.
TEST(SimulatorRun, AReconnectWhileRunningEndsTheRunAndLeavesTheNewConnection)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    s.target.registers()->setPc(0x18); // dcc_echo waits for the host for ever
    bool reconnected = false;
    QTimer::singleShot(20, [&] {
        s.target.disconnect();
        s.target.connect();
        s.target.reset(false, false); // the new connection runs
        reconnected = true;
    });
    s.target.go();
    ASSERT_TRUE(reconnected);
    EXPECT_TRUE(s.target.isConnected());
    EXPECT_EQ(s.target.targetState(), TargetInterface::Running); // the ended run leaves it as it is
    // the new connection runs a program of its own
    s.download("arm7");
    s.target.reset(true, false);
    s.target.go();
    EXPECT_EQ(s.target.registers()->pc(), 0x18u);
}

TEST(SimulatorRun, DataWatchpointStopsAfterTheAccessingInstruction)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    s.target.addBreakpoint(
        s.target.createBreakpoint(0x40000000, 4, 0, 0xFFFFFFFF, 0, BreakpointFlag::DataWrite, false).release());
    s.target.go();
    // The store at 0x10 completes before the stop, so pc is already on the next instruction. It is
    // 0x14 and not 0x18, so the watchpoint ended the run and not the halt word.
    EXPECT_EQ(s.target.registers()->pc(), 0x14u);
    EXPECT_FALSE(s.target.breakpointSet().hits().empty());
}

TEST(SimulatorRun, DebugChannelBothWaysOnTheARMCore)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    s.target.registers()->setPc(0x18);
    // There is no go() in this test: the channel calls have to let the core run themselves, or no
    // echo could come back. The program returns a word plus one, 41 as 42, and the second round
    // shows that it waits again after answering.
    for (std::uint32_t word : {41u, 7u}) {
        s.target.writeDCC(1, &word, 1000, false);
        std::uint32_t back = 0;
        s.target.readDCC(1, &back, 1000);
        EXPECT_EQ(back, word + 1);
    }
    EXPECT_FALSE(s.target.dccDataAvailable());
    std::uint32_t none = 0;
    s.target.registers()->setPc(0x14); // the halt word: nothing will ever come
    EXPECT_THROW(s.target.readDCC(1, &none, 20), HException);
}

TEST(SimulatorDownload, AWriteTheMemoryRefusesFailsTheDownload)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    EXPECT_THROW(s.download("arm7_unmapped"), HException);
    // into flash again and again: the download erases what it programs
    s.download("arm7");
    s.download("arm7");
    EXPECT_EQ(s.target.readWord(0), 0xE3A00001u); // mov r0, #1
}

TEST(SimulatorInterrupts, TablesOfBothCores)
{
    Simulator arm(board("Generic_ARM7TDMI"));
    arm.target.connect();
    ASSERT_EQ(arm.target.interruptCount(), 2);
    int number = -1;
    QString name, label;
    arm.target.interruptInfo(1, number, name, label);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(name, QStringLiteral("FIQ"));

    Simulator cm3(board("Generic_CortexM3"), "v7M", "Cortex-M3");
    cm3.target.connect();
    // Two system exceptions and 17 external interrupts. An index is 14 below its exception number
    // and external interrupt n has number 16 + n, so index 18 is number 32, external interrupt 16.
    ASSERT_EQ(cm3.target.interruptCount(), 19);
    const struct
    {
        int index;
        int number;
        const char *name;
    } rows[] = {{0, 14, "PendSV"}, {1, 15, "SysTick"}, {2, 16, "External Interrupt(0)"}, {18, 32, "External Interrupt(16)"}};
    for (const auto &r : rows) {
        cm3.target.interruptInfo(r.index, number, name, label);
        EXPECT_EQ(number, r.number);
        EXPECT_EQ(name, QLatin1String(r.name));
        EXPECT_EQ(label, name);
    }
}

// Vectors and a loop that unmasks IRQ and FIQ, in the board's flash: a raised interrupt enters its
// vector in its own mode.
TEST(SimulatorInterrupts, RaisedIRQAndFIQEnterTheirVectorsOnceUnmasked)
{
    // The number is what raiseInterrupt() takes, 0 for IRQ and 1 for FIQ; the mode is the value of
    // the CPSR mode bits after entry.
    struct Case
    {
        int number;
        std::uint32_t vector;
        std::uint32_t mode;
    } cases[] = {{0, 0x18, 0x12}, {1, 0x1C, 0x11}};
    for (const Case &c : cases) {
        Simulator s(board("Generic_ARM7TDMI"));
        s.target.connect();
        // writeBytes() is used directly here, without the download that does the erasing for an
        // image, so the flash is erased first.
        s.target.eraseBytes(0, 0x400, nullptr, nullptr);
        // A branch counts words from its own address plus 8: 0xE words are 0x38, so the first one
        // goes to 0x40. The offset 0xFFFFFE is -2 words, which leads back to the branch itself.
        // Entries 6 and 7 stand at 0x18 and 0x1C, the IRQ and FIQ vectors.
        const std::uint32_t vectors[8] = {0xEA00000E, 0, 0, 0, 0, 0, 0xEAFFFFFE, 0xEAFFFFFE}; // b 0x40; b .; b .
        const std::uint32_t code[4] = {0xE10F0000, 0xE3C000C0, 0xE121F000, 0xEAFFFFFE}; // mrs; bic #0xC0; msr; b .
        s.target.writeBytes(0, sizeof vectors, reinterpret_cast<const std::uint8_t *>(vectors));
        s.target.writeBytes(0x40, sizeof code, reinterpret_cast<const std::uint8_t *>(code));
        s.target.reset(true, false);
        // Five steps: the branch to 0x40, mrs, bic, msr and once the branch at 0x4C, which stays
        // where it is.
        for (int i = 0; i < 5; ++i)
            s.target.step();
        ASSERT_EQ(s.target.registers()->pc(), 0x4Cu) << c.number;
        s.target.raiseInterrupt(c.number);
        // The exact number of steps after the entry does not matter, since the vector holds a
        // branch to itself and pc stays there.
        s.target.step();
        s.target.step();
        EXPECT_EQ(s.target.registers()->pc(), c.vector) << c.number;
        EXPECT_EQ(s.target.registers()->mode(), c.mode) << c.number;
    }
}

TEST(SimulatorDebugAccess, BeginOnAStoppedCoreDoesNotCount)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    // The core was stopped before, so the begin and end pair must leave it stopped: pc is still 0
    // afterwards, and waitForStop() succeeds even with zero arguments.
    EXPECT_EQ(s.target.beginDebugAccess(), TargetInterface::Stopped);
    s.target.endDebugAccess(0);
    EXPECT_EQ(s.target.registers()->pc(), 0u); // did not run
    EXPECT_TRUE(s.target.waitForStop(0, 0, 0));
}

TEST(SimulatorRun, CortexM3SysTickInterruptsEndAtTheBreakpoint)
{
    Simulator s(board("Generic_CortexM3"), "v7M", "Cortex-M3");
    s.target.connect();
    s.download("cm3");
    s.target.reset(true, false);
    // The test sets no breakpoint, so the program itself has to end the run, or go() would not
    // return.
    s.target.go();
    EXPECT_EQ(s.target.readWord(0x20000000), 10u);
    EXPECT_EQ(s.target.readWord(0x20000004), 30u);
    EXPECT_EQ(s.target.readWord(0x20000008), 1u);
}

// The same program on the emulated board, stopped by gdb at the same place, leaves the same results.
TEST(SimulatorRun, CortexM3SysTickResultsEqualTheEmulatedBoards)
{
    const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm"));
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb-multiarch"));
    if (qemu.isEmpty() || gdb.isEmpty())
        KESTRUN_MISSING_TOOL() << "qemu-system-arm or gdb-multiarch is not installed";
    QProcess run;
    run.setProgram(gdb);
    // gdb starts the emulator itself and talks to it over a pipe, so no network port is needed.
    // Monitor and serial port are turned off to keep standard input and output free for the
    // debugger protocol. -S holds the processor until gdb has set its breakpoint, and -nx ignores
    // the user's gdb start-up files.
    run.setArguments({"-nx", "-batch", image("cm3"), "-ex", "set remotetimeout 30",
                      "-ex", "target remote | " + qemu
                                 + " -M lm3s6965evb -display none -monitor none -serial null -S -gdb stdio -kernel "
                                 + image("cm3"),
                      "-ex", "break done", "-ex", "continue", "-ex", "x/3wx 0x20000000", "-ex", "kill"});
    run.start();
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    // gdb prints the three words on one line after the address, for example 0x0000000a, 0x0000001e
    // and 0x00000001 for 10, 30 and 1.
    const QRegularExpression words(QStringLiteral("0x20000000:\\s+(0x[0-9a-f]+)\\s+(0x[0-9a-f]+)\\s+(0x[0-9a-f]+)"));
    const QRegularExpressionMatch m = words.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString() << run.readAllStandardError().toStdString();

    Simulator s(board("Generic_CortexM3"), "v7M", "Cortex-M3");
    s.target.connect();
    s.download("cm3");
    s.target.reset(true, false);
    s.target.go();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.target.readWord(0x20000000 + 4 * i), m.captured(i + 1).toULongLong(nullptr, 16)) << i;
}

// On a big-endian core the unaligned word and halfword accesses, made of byte accesses, take the
// core's byte order like the aligned ones. (The emulated board runs little-endian cores only.)
TEST(SimulatorRun, CortexM3UnalignedAccessesOnABigEndianCoreTakeItsByteOrder)
{
    Simulator s(board("Generic_CortexM3"), "v7M", "Cortex-M3");
    s.project.set("arm_endian", QStringLiteral("Big"));
    s.target.connect();
    s.download("cm3_be");
    // The expected bytes include gaps the program does not write, so the RAM is cleared first.
    s.target.writeBytes(0x20000000, 32, std::vector<std::uint8_t>(32, 0).data());
    s.target.reset(true, false);
    s.target.go();
    EXPECT_EQ(s.reg(15), 0x26u);
    std::vector<std::uint8_t> ram(32);
    s.target.readBytes(0x20000000, 32, ram.data());
    // The word loaded from 0x01 covers bytes 22 33 44 55 and is 0x22334455, so storing it at 0x08
    // gives the same bytes; little-endian assembly would give 0x55443322 and reverse them. The
    // halfword from 0x03 is 0x4455, stored as a word at 0x0C. The stores at 0x11 and 0x17 both
    // cross a word boundary.
    const std::vector<std::uint8_t> expected = {
        0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, // the aligned stores
        0x22, 0x33, 0x44, 0x55, 0x00, 0x00, 0x44, 0x55, // the loads from 0x01 and 0x03
        0x00, 0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x77, // the stores at 0x11 and 0x17
        0x88, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(ram, expected);
}

namespace {

// A Cortex-M3 vector table (stack 0x20001000, reset 0x100) and Thumb code at 0x100.
void placeCortexM3Code(QuellinTargetInterface &t, std::vector<std::uint16_t> code, std::uint32_t stack)
{
    // The first vector word is the initial stack pointer, the second the reset address. Bit 0 of
    // 0x101 selects Thumb state and is not part of the address, so execution starts at 0x100.
    const std::uint32_t vectors[2] = {stack, 0x101};
    t.writeBytes(0, 8, reinterpret_cast<const std::uint8_t *>(vectors));
    t.writeBytes(0x100, std::uint32_t(2 * code.size()), reinterpret_cast<const std::uint8_t *>(code.data()));
}

} // namespace

TEST(SimulatorFaults, ARegisterTheLibraryDoesNotModelFailsTheStepNotTheProcess)
{
    Simulator s(library("recording"), "v7M", "Cortex-M3");
    s.target.connect();
    placeCortexM3Code(s.target, {0xBF00, 0xBF00}, 0x8000); // nop; nop
    s.target.reset(true, false);
    EXPECT_EQ(failureOf([&] { s.target.step(); }), "Cannot single step: the memory system refused the read of 0xe000ed04");
    // Starts over, so that go() meets the same refusal as step(); only the operation named in the
    // message differs.
    s.target.reset(true, false);
    EXPECT_EQ(failureOf([&] { s.target.go(); }), "Cannot run: the memory system refused the read of 0xe000ed04");
    s.target.poll();
    EXPECT_FALSE(s.target.core()->isRunning());
}

TEST(SimulatorFaults, AnInstructionTheCoreDoesNotSimulateStopsTheRunWithItsNameAndAddress)
{
    Simulator s(board("Generic_CortexM3"), "v7M", "Cortex-M3");
    s.target.connect();
    placeCortexM3Code(s.target, {0xBF00, 0xBF30}, 0x20001000); // nop; wfi
    s.target.reset(true, false);
    const std::string text = failureOf([&] { s.target.go(); });
    EXPECT_NE(text.find("wfi"), std::string::npos) << text;
    // The nop at 0x100 takes two bytes, which puts wfi at 0x102, the address the message has to
    // name.
    EXPECT_NE(text.find("0x00000102"), std::string::npos) << text;
    EXPECT_FALSE(s.target.core()->isRunning());
}

TEST(SimulatorRun, ExecuteFunctionReturnsItsResultAndHonoursItsTimeout)
{
    Simulator s(board("Generic_ARM7TDMI"));
    s.target.connect();
    s.download("arm7");
    s.target.reset(true, false);
    ElfDwarfFile file(Path(image("arm7")), false);
    const ElfSymbol *add = file.elfImage().findSymbol(QStringLiteral("add_function"));
    const ElfSymbol *spin = file.elfImage().findSymbol(QStringLiteral("spin_function"));
    ASSERT_TRUE(add && spin);
    EXPECT_EQ(s.target.executeFunction(add->value(), 40, 2, 0, 0, 0x40008000, 1000), 42u);
    EXPECT_EQ(failureOf([&] { s.target.executeFunction(spin->value(), 0, 0, 0, 0, 0x40008000, 50); }),
              "cannot execute function: the function did not return within 50 ms");
    EXPECT_FALSE(s.target.core()->isRunning());
    // This follows a call that was cut off in spin_function, so reaching 0x10 shows that the core
    // is back in the main program.
    EXPECT_TRUE(s.target.runToAddress(0x10, 1000));
    EXPECT_EQ(s.target.registers()->pc(), 0x10u);
    s.target.registers()->setPc(0x18);
    EXPECT_FALSE(s.target.runToAddress(0x1000, 50)); // the program waits in dcc_echo for ever
    EXPECT_FALSE(s.target.core()->isRunning());
    // runToAddress() must leave no breakpoint behind, whether it reached its address, as with
    // 0x10, or ran out of time, as with 0x1000.
    EXPECT_EQ(s.target.breakpointSet().count(), 0);
}

TEST(SimulatorLoader, TheOwnLoaderStepDownloadsTheLoaderOnceAndResetsAfterwards)
{
    Simulator s(board("Generic_ARM7TDMI"));
    QString loader = image("arm7");
    loader.replace(QStringLiteral(".elf"), QStringLiteral(".exe")); // no such file: the .elf is taken
    s.project.set("arm_target_flash_loader_file_path", loader);
    s.project.set("arm_target_flash_loader_type", QStringLiteral("DORRAT RPC Loader"));
    s.project.set("arm_target_loader_reset_after_download", QStringLiteral("Yes"));
    s.target.connect();
    s.target.loadLoader();
    s.target.loadLoader(); // nested: nothing more
    EXPECT_EQ(s.target.loaderNesting(), 2);
    EXPECT_EQ(s.target.readWord(0), 0xE3A00001u);
    // 0x10 serves as a marker: the inner unload must leave pc alone, and only the outermost one,
    // which takes the nesting from 1 to 0, resets it to 0.
    s.target.registers()->setPc(0x10);
    s.target.unloadLoader();
    EXPECT_EQ(s.target.registers()->pc(), 0x10u);
    s.target.unloadLoader(); // the outermost one resets the core
    EXPECT_EQ(s.target.loaderNesting(), 0);
    EXPECT_EQ(s.target.registers()->pc(), 0u);
    EXPECT_EQ(s.target.loaderMemoryInterface(), static_cast<TargetMemoryInterface *>(&s.target));

    s.project.set("arm_target_flash_loader_file_path", QStringLiteral("/nonexistent/loader.elf"));
    EXPECT_THROW(s.target.loadLoader(), HException);
    // A failed load must not count as a level, or the next load would be taken for a nested one
    // and download nothing.
    EXPECT_EQ(s.target.loaderNesting(), 0);
}
