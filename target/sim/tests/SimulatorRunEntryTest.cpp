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
    ARMBreakpoint *watch = s.target.createBreakpoint(0x40000000, 4, 0, 0xFFFFFFFF, 0, BreakpointFlag::DataWrite, false).release();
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

TEST(SimulatorRunEntry, TheAddressFilterLetsThroughTheHalfwordsOfItsRangesOnly)
{
    AddressFilter f;
    EXPECT_TRUE(f.empty());
    EXPECT_FALSE(f.passes(0));
    f.addRange(0x1000, 1);          // one halfword: 0x1000-0x1001
    f.addRange(0x2031, 0x20);       // 0x2030-0x2051, over a word of the page's bits
    f.addRange(0xFFFFFFF0u, 0x20);  // wraps: the last halfwords and the first
    const struct
    {
        std::uint32_t address;
        bool passes;
    } cases[] = {
        {0x1000, true}, {0x1001, true}, {0x1002, false}, {0x0FFF, false}, {0x103F, false}, {0x1800, false},
        {0x202F, false}, {0x2030, true}, {0x2040, true}, {0x2051, true}, {0x2052, false}, {0x2000, false},
        {0xFFFFFFF0u, true}, {0xFFFFFFEFu, false}, {0x0, true}, {0xF, true}, {0x10, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.passes(c.address), c.passes) << std::hex << c.address;
    f.clear();
    EXPECT_FALSE(f.passes(0x1000));
    f.addRange(0, 0xFFFFFFFFu);     // too wide to list: everything
    EXPECT_TRUE(f.passes(0x12345678));
}

TEST(SimulatorRunEntry, TheAddressFilterTakesAWideRangeAPageAtATime)
{
    // Just under a sixteenth of the address space is still listed halfword by halfword, over 65,280
    // pages; done a halfword at a time with a search for each one's page it would take minutes.
    const std::uint32_t start = 0x20000FC0u, length = 255u << 20;
    const auto began = std::chrono::steady_clock::now();
    AddressFilter f;
    f.addRange(start, length);
    f.addRange(0x10FF0, 0x20);      // halfwords in two pages
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 2.0);
    const struct
    {
        std::uint32_t address;
        bool passes;
    } cases[] = {
        {start - 1, false}, {start, true}, {0x20001000u, true}, {0x28000000u, true},
        {start + length - 1, true}, {start + length, false}, {0x40000000u, false},
        {0x10FEF, false}, {0x10FF0, true}, {0x1100F, true}, {0x11010, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.passes(c.address), c.passes) << std::hex << c.address;
    const unsigned version = f.version();
    f.clear();
    EXPECT_NE(f.version(), version);
    EXPECT_TRUE(f.empty());
    EXPECT_FALSE(f.passes(0x28000000u));
}

TEST(SimulatorRunEntry, DirectRegionsEndAtTheLastByteOfTheHighest)
{
    std::uint8_t low[16] = {}, high[8] = {};
    // given out of order: the highest ends at 0x1007
    const QuellinDirectRegion regions[] = {{0x1000, 8, high, 0}, {0x0, 16, low, QUELLIN_REGION_PROGRAM_WRITES}};
    DirectMemory direct;
    ASSERT_EQ(direct.setRegions(regions, 2), "");
    EXPECT_EQ(direct.readable(0x1007, 1), high + 7);
    EXPECT_EQ(direct.readable(0x1004, 4), high + 4);
    EXPECT_EQ(direct.readable(0x1006, 4), nullptr);
    EXPECT_EQ(direct.readable(0x1008, 1), nullptr);
    EXPECT_EQ(direct.readable(0xE000ED04, 4), nullptr);
    EXPECT_EQ(direct.readable(0x0, 4), low);
    EXPECT_EQ(direct.writable(0xC, 4), low + 12);
    EXPECT_EQ(direct.writable(0x1000, 4), nullptr); // no program stores
    std::uint32_t base = 0, size = 0;
    std::uint8_t *bytes = nullptr;
    EXPECT_TRUE(direct.regionOf(0x1007, base, size, bytes));
    EXPECT_EQ(base, 0x1000u);
    EXPECT_FALSE(direct.regionOf(0x1008, base, size, bytes));
    // a refused list keeps the regions taken before
    const QuellinDirectRegion wrap[] = {{0xFFFFF000u, 0x2000, high, 0}};
    EXPECT_NE(direct.setRegions(wrap, 1), "");
    EXPECT_EQ(direct.readable(0x1007, 1), high + 7);
    direct.clear();
    EXPECT_EQ(direct.readable(0x0, 1), nullptr);
}

// Fetches read the window in place up to its last whole word; the bytes after it (and a window too
// small for a word) come through the fetch operations, with the same values.
TEST(SimulatorRunEntry, FetchesReadTheWindowToItsLastByte)
{
    struct WindowFetcher : ARMPrefetchSimulator
    {
        std::uint8_t bytes[10] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
        std::uint32_t windowSize = 10;
        int outside = 0;
        std::uint32_t at(std::uint32_t a, unsigned n) const
        {
            std::uint32_t v = 0;
            for (unsigned i = 0; i < n; ++i)
                v |= std::uint32_t(a - 0x100 + i < 10 ? bytes[a - 0x100 + i] : 0xEE) << (8 * i);
            return v;
        }
        bool fetchWord(std::uint32_t a, std::uint32_t &w) override
        {
            ++outside;
            w = at(a, 4);
            return true;
        }
        bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override
        {
            ++outside;
            h = std::uint16_t(at(a, 2));
            return true;
        }
        bool findFetchWindow(std::uint32_t a, FetchWindow &w) override
        {
            if (a - 0x100 >= windowSize)
                return false;
            w.bytes = bytes;
            w.base = 0x100;
            w.size = windowSize;
            return true;
        }
    };
    for (std::uint32_t size : {10u, 2u}) {
        WindowFetcher f;
        f.windowSize = size;
        f.oneAhead = true;
        for (std::uint32_t a = 0x100; a < 0x10A; a += 2) {
            std::uint32_t h = 0;
            ASSERT_TRUE(f.fetch(false, a, h));
            EXPECT_EQ(h, f.at(a, 2)) << std::hex << a << " window " << size;
        }
        std::uint32_t w = 0;
        ASSERT_TRUE(f.fetch(true, 0x104, w));
        EXPECT_EQ(w, 0x17161514u);
        EXPECT_GT(f.outside, 0);
    }
}
