// The simulator target's run entry (why a run stopped), the library's direct regions and the trace
// switched on during a run.
#include "TargetTestSupport.h"

#include "target/sim/QuellinTargetInterface.h"
#include "target/sim/ThreadedSimulator.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <thread>

using hosttarget::ProjectFixture;

namespace {

struct RunEntrySimulator
{
    RunEntrySimulator(const QString &memory, const char *architecture, const char *core)
    {
        project.set("arm_simulator_memory_simulation_filename", memory);
        project.set("arm_architecture", QLatin1String(architecture));
        project.set("arm_core_type", QLatin1String(core));
        project.set("arm_endian", QStringLiteral("Little"));
        project.bind(target);
    }
    void load(const char *name)
    {
        const QString path = QStringLiteral(SIMTARGET_IMAGES "/") + QLatin1String(name) + QStringLiteral(".elf");
        ElfDwarfFile file(Path(path), false);
        target.download(&file, path, false);
        target.reset(true, false);
    }
    ThreadedSimulator &core() { return *target.core(); }
    ProjectFixture project;
    QuellinTargetInterface target;
};

QString boardLibrary(const char *name)
{
    return QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(name) + QLatin1Char('/') + QLatin1String(name)
           + QStringLiteral("_MemorySimulation.so");
}

QString regionsLibrary()
{
    return QStringLiteral(SIMTARGET_TEST_LIBRARIES "/targetsim_test_regions.so");
}

struct CoreState
{
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> trace;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    std::uint32_t executed = 0;
};

CoreState stateOf(QuellinTargetInterface &t)
{
    CoreState s;
    s.words.assign(t.registers()->words, t.registers()->words + ARMRegisterNumber::Count);
    s.trace = t.trace();
    s.counts = t.executionCounts();
    s.executed = t.executionCount();
    return s;
}

} // namespace

TEST(SimulatorRunEntry, StopsAtTheStepCountTheDeadlineAndARequestFromAnotherThread)
{
    RunEntrySimulator s(boardLibrary("Generic_ARM7TDMI"), "v4T", "ARM7TDMI");
    s.target.connect();
    s.load("arm7");
    s.core().setRunning(true);
    RunLimits three;
    three.steps = 3;
    EXPECT_EQ(s.core().run(three), RunStop::StepCount);
    EXPECT_EQ(s.target.registers()->pc(), 0xCu);
    EXPECT_TRUE(s.core().isRunning());
    // on to the halt word
    EXPECT_EQ(s.core().run(RunLimits()), RunStop::Halted);
    EXPECT_EQ(s.target.registers()->pc(), 0x18u);

    // a loop that never ends: the deadline, then a stop request from another thread
    const std::uint32_t spin = 0x48; // spin_function
    ASSERT_EQ(s.target.readWord(spin), 0xEAFFFFFEu) << "b . at spin_function";
    s.target.registers()->setPc(spin);
    s.core().setRunning(true);
    RunLimits soon;
    soon.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    EXPECT_EQ(s.core().run(soon), RunStop::Deadline);
    EXPECT_TRUE(s.core().isRunning());
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.core().runControl().requestStop();
    });
    EXPECT_EQ(s.core().run(RunLimits()), RunStop::StopRequest);
    stopper.join();
    EXPECT_FALSE(s.core().isRunning());
    EXPECT_EQ(s.target.registers()->pc(), spin);
}

TEST(SimulatorRunEntry, BreakpointsAndWatchpointsReachTheRunThroughItsHooks)
{
    RunEntrySimulator s(boardLibrary("Generic_ARM7TDMI"), "v4T", "ARM7TDMI");
    s.target.connect();
    s.load("arm7");
    ARMBreakpoint *at8 = s.target.createBreakpoint(0x8, 4, 0, 0, 0, BreakpointFlag::Execute, false).release();
    s.target.addBreakpoint(at8);
    s.core().setRunning(true);
    EXPECT_EQ(s.core().run(RunLimits()), RunStop::Breakpoint);
    EXPECT_EQ(s.target.registers()->pc(), 0x8u);
    // the store at 0x10 to the word at 0x40000000
    s.target.removeBreakpoint(at8);
    s.target.breakpointSet().clearHits();
    ARMBreakpoint *watch = s.target.createBreakpoint(0x40000000, 4, 0, 0, 0, BreakpointFlag::DataWrite, false).release();
    s.target.addBreakpoint(watch);
    s.core().setRunning(true);
    EXPECT_EQ(s.core().run(RunLimits()), RunStop::Watchpoint);
    EXPECT_EQ(s.target.registers()->pc(), 0x14u);
    EXPECT_EQ(s.target.breakpointSet().firstHit(), watch);
}

TEST(SimulatorRunEntry, RegionListsThatOverlapOrWrapAreRefused)
{
    const struct
    {
        const char *parameter;
        std::string error;
    } cases[] = {
        {"regions=overlap", "the memory simulation library's direct memory regions 0x00000000-0x0000FFFF and "
                            "0x00008000-0x00008FFF overlap"},
        {"regions=wrap", "the memory simulation library's direct memory region 0xFFFFF000-0x100000FFF wraps past "
                         "the top of the address space"},
    };
    for (const auto &c : cases) {
        RunEntrySimulator s(regionsLibrary(), "v4T", "ARM7TDMI");
        s.project.set("arm_simulator_memory_simulation_parameter", QLatin1String(c.parameter));
        std::string error = "connected";
        try {
            s.target.connect();
        } catch (const HException &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(s.target.isConnected());
    }
    // an accepted list: the program's stores land in the library's bytes
    RunEntrySimulator s(regionsLibrary(), "v4T", "ARM7TDMI");
    s.target.connect();
    const std::uint32_t program[] = {0xE3A00C01, 0xE3A01005, 0xE5801000, 0xDFFFDFFF}; // r0=0x100; str 5 at it
    s.target.writeUint32s(0, 4, program);
    s.target.reset(true, false);
    s.target.go();
    EXPECT_EQ(s.target.readWord(0x100), 5u);
    EXPECT_EQ(s.target.registers()->pc(), 0x10u);
}

// Trace off while the program starts, on from the middle of the run: registers, the last trace
// entries and the counts at the end are those of a run with the trace on all along.
TEST(SimulatorRunEntry, TraceSwitchedOnDuringTheRunEndsLikeOneOnFromTheStart)
{
    RunEntrySimulator reference(boardLibrary("Generic_CortexM3"), "v7M", "Cortex-M3");
    reference.target.connect();
    reference.load("cm3");
    ASSERT_TRUE(reference.target.traceEnabled());
    reference.target.go();
    const CoreState expected = stateOf(reference.target);
    ASSERT_GT(expected.executed, 5000u);
    ASSERT_EQ(expected.trace.size(), 256u);

    for (std::uint64_t switchAt : {std::uint64_t(100), std::uint64_t(expected.executed / 2)}) {
        SCOPED_TRACE(switchAt);
        RunEntrySimulator s(boardLibrary("Generic_CortexM3"), "v7M", "Cortex-M3");
        s.target.connect();
        s.load("cm3");
        s.target.setTraceEnabled(false);
        s.core().setRunning(true);
        RunLimits part;
        part.steps = switchAt;
        ASSERT_EQ(s.core().run(part), RunStop::StepCount);
        EXPECT_TRUE(s.target.trace().empty());
        s.target.setTraceEnabled(true);
        s.target.go();
        const CoreState got = stateOf(s.target);
        EXPECT_EQ(got.words, expected.words);
        EXPECT_EQ(got.trace, expected.trace);
        EXPECT_EQ(got.counts, expected.counts);
        EXPECT_EQ(got.executed, expected.executed);
    }
}

TEST(SimulatorRunEntry, TheAddressFilterLetsThroughTheLinesOfItsRangesOnly)
{
    AddressFilter f;
    EXPECT_TRUE(f.empty());
    EXPECT_FALSE(f.passes(0));
    f.addRange(0x1000, 1);          // one line: 0x1000-0x103F
    f.addRange(0x2030, 0x20);       // two lines: 0x2000-0x207F
    f.addRange(0xFFFFFFF0u, 0x20);  // wraps: the last line and the first
    const struct
    {
        std::uint32_t address;
        bool passes;
    } cases[] = {
        {0x1000, true}, {0x103F, true}, {0x1040, false}, {0x0FFF, false}, {0x1800, false},
        {0x2000, true}, {0x207F, true}, {0x2080, false},
        {0xFFFFFFC0u, true}, {0xFFFFFFBFu, false}, {0x0, true}, {0x3F, true}, {0x40, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.passes(c.address), c.passes) << std::hex << c.address;
    f.clear();
    EXPECT_FALSE(f.passes(0x1000));
    f.addRange(0, 0xFFFFFFFFu);     // too wide to list: everything
    EXPECT_TRUE(f.passes(0x12345678));
}
