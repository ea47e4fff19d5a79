// The debugger on the simulator target beside gdb on the emulated board, over the same programs
// (ARM7TDMI ARM and Thumb, Cortex-M3, unoptimised): the same breakpoints hit in the
// same order, steps landing on the same lines, the same frames through calls, a recursion and an
// interrupt, and the same registers and variables at every stop.
#include "GdbSideBySide.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sidebyside;

namespace {

// Frame against frame: where both know a variable's value, it is the same.
void expectSameFrame(const FrameState &ours, const FrameState &theirs)
{
    EXPECT_EQ(ours.function.toStdString(), theirs.function.toStdString());
    EXPECT_EQ(text(ours.pc), text(theirs.pc));
    EXPECT_EQ(text(ours.sp), text(theirs.sp));
    // Code without functions in the debug information (the start-up's assembly) is shown as
    // disassembly here, gdb shows the assembly source.
    if (ours.line != 0) {
        EXPECT_EQ(ours.line, theirs.line);
    }
    // The same names as gdb's arguments and locals of the frame: no file-scope variables.
    EXPECT_EQ(ours.variables.keys().join(QLatin1Char(' ')).toStdString(),
              theirs.variables.keys().join(QLatin1Char(' ')).toStdString());
    for (auto it = theirs.variables.begin(); it != theirs.variables.end(); ++it) {
        if (*it == QLatin1String("?") || !ours.variables.contains(it.key()))
            continue;
        EXPECT_EQ(ours.variables.value(it.key()).toStdString(), it->toStdString()) << it.key().toStdString();
    }
}

struct Program
{
    const char *name;
    const char *machine;
};

// The scenario over the program's own line table: breakpoints only on lines that have code.
Scenario scenarioFor(SideSession &s)
{
    Scenario scenario;
    auto at = [&](const char *marker) {
        std::uint32_t address = 0;
        if (s.debugger.firstAddressOfLine(SymbolicDebuggerInterface::SourceMode, sourcePath(), markedLine(marker),
                                          address))
            scenario << QStringLiteral("break sidebyside.c:%1").arg(markedLine(marker));
    };
    // Breakpoints are taken out together; the one on main's closing loop stays, so that a run
    // whose breakpoints the optimiser left behind ends there.
    auto clear = [&] {
        scenario << QStringLiteral("delete");
        at("MAIN_LOOP");
    };
    at("MAIN_LOOP");
    at("MAIN_FIRST");
    scenario << QStringLiteral("continue");
    // Over, into middle and leaf, out again, and on over the returns.
    scenario << QStringLiteral("next") << QStringLiteral("step") << QStringLiteral("next") << QStringLiteral("step")
             << QStringLiteral("next") << QStringLiteral("finish") << QStringLiteral("next");
    clear();
    // The bottom of the recursion, then leaf below it; out of both.
    at("RECURSE_BOTTOM");
    at("LEAF_ADD");
    scenario << QStringLiteral("continue") << QStringLiteral("continue") << QStringLiteral("finish")
             << QStringLiteral("finish");
    clear();
    // The function with the very long line.
    at("LONG_LINE");
    at("LONG_RETURN");
    scenario << QStringLiteral("continue") << QStringLiteral("continue") << QStringLiteral("next");
    clear();
    // The interrupt: in the handler, and where the interrupted function goes on.
    if (s.cortexM3) {
        at("TICK_WORK");
        scenario << QStringLiteral("continue") << QStringLiteral("finish");
    } else {
        scenario << QStringLiteral("break *%1").arg(hex(s.symbol("irq_handler"))) << QStringLiteral("continue");
        clear();
        scenario << QStringLiteral("break *%1").arg(hex(s.symbol("enable_irq") + 16)) << QStringLiteral("continue");
    }
    clear();
    at("MAIN_DONE");
    scenario << QStringLiteral("continue");
    return scenario;
}

void compareWithGdb(const Program &program)
{
    const QString elf = debuggertest::programPath(program.name);
    SideSession s(elf);
    const Scenario scenario = scenarioFor(s);
    QString log;
    const std::vector<StopState> theirs = gdbStops(elf, QLatin1String(program.machine), scenario, &log);
    const std::vector<StopState> ours = s.run(scenario);
    const int runs = int(std::count_if(scenario.begin(), scenario.end(), isRun));
    ASSERT_EQ(int(theirs.size()), runs) << log.toStdString();
    const QString all = describeAll(ours, theirs);
    ASSERT_EQ(ours.size(), theirs.size()) << all.toStdString();
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("stop %1 (%2)\n ours   %3\n theirs %4")
                         .arg(i)
                         .arg(theirs[i].action, describe(ours[i]), describe(theirs[i]))
                         .toStdString());
        const StopState &o = ours[i];
        const StopState &t = theirs[i];
        ASSERT_FALSE(o.frames.empty());
        ASSERT_FALSE(t.frames.empty());
        // The emulator keeps the abort mask (bit 8) in the ARMv4T status register, which has none.
        const std::uint32_t ignored = s.cortexM3 ? 0 : 0x100u;
        // In a Cortex-M exception handler r0-r3 and r12 are unknown until the handler sets them:
        // the simulator marks them, the emulator keeps the interrupted values.
        const bool inHandler = s.cortexM3 && (o.registers[16] & 0x1FF) != 0;
        for (std::size_t r = 0; r < t.registers.size() && r < o.registers.size(); ++r)
            if (!inHandler || (r > 3 && r != 12)) {
                EXPECT_EQ(text(o.registers[r] & ~(r == 16 ? ignored : 0)), text(t.registers[r] & ~(r == 16 ? ignored : 0)))
                << "register " << r;
            }
        // gdb does not unwind out of an ARM exception mode: in the IRQ handler only frame 0 is
        // compared, and the interrupted frames with gdb's at the next stop, where they go on.
        const bool inIrqMode = !s.cortexM3 && (o.registers[16] & 0x1F) == 0x12;
        if (inIrqMode) {
            expectSameFrame(o.frames[0], t.frames[0]);
            ASSERT_LT(i + 1, theirs.size());
            const std::vector<FrameState> &after = theirs[i + 1].frames;
            ASSERT_EQ(o.frames.size(), after.size() + 1);
            for (std::size_t f = 0; f < after.size(); ++f) {
                SCOPED_TRACE(f + 1);
                EXPECT_EQ(o.frames[f + 1].function.toStdString(), after[f].function.toStdString());
                EXPECT_EQ(text(o.frames[f + 1].sp), text(after[f].sp));
                EXPECT_EQ(text(o.frames[f + 1].pc), text(after[f].pc));
            }
            continue;
        }
        ASSERT_EQ(o.frames.size(), t.frames.size());
        for (std::size_t f = 0; f < t.frames.size(); ++f) {
            SCOPED_TRACE(f);
            expectSameFrame(o.frames[f], t.frames[f]);
        }
    }
}

} // namespace

TEST(GdbSideBySide, ARM7TDMIUnoptimised)
{
    compareWithGdb({"side_arm7_O0", "-M versatilepb -cpu ti925t"});
}

TEST(GdbSideBySide, ARM7TDMIThumbUnoptimised)
{
    compareWithGdb({"side_arm7thumb_O0", "-M versatilepb -cpu ti925t"});
}

TEST(GdbSideBySide, CortexM3Unoptimised)
{
    compareWithGdb({"side_m3_O0", "-M lm3s6965evb"});
}

namespace {

// Sets the loop program's source for the helpers for the test's lifetime.
struct CountLoopSource
{
    CountLoopSource() { sourceName = QStringLiteral("countloop.c"); }
    ~CountLoopSource() { sourceName = QStringLiteral("sidebyside.c"); }
};

} // namespace

// Two breakpoints in one loop with counts 3 and 4 stop at every third and fourth pass of their
// lines, each counting for itself, and the one after the loop at once. gdb's ignore skips the next
// n - 1 crossings, so it is set again after each stop of that breakpoint.
TEST(GdbSideBySide, BreakpointCountsStopAtEveryNthPassAsGdbsIgnoreDoes)
{
    CountLoopSource source;
    const QString elf = debuggertest::programPath("countloop_m3");
    SideSession s(elf);
    const int add = markedLine("LOOP_ADD"), twice = markedLine("LOOP_TWICE"), done = markedLine("MAIN_DONE");
    const QString again[] = {QString(), QStringLiteral("ignore 1 2"), QStringLiteral("ignore 2 3")};
    Scenario scenario = {QStringLiteral("break countloop.c:%1").arg(add),
                         QStringLiteral("break countloop.c:%1").arg(twice),
                         QStringLiteral("break countloop.c:%1").arg(done), again[1], again[2]};
    // The breakpoint each run stops at, to set its count again.
    for (int stoppedAt : {1, 2, 1, 2, 1, 3}) {
        scenario << QStringLiteral("continue");
        if (stoppedAt < 3)
            scenario << again[stoppedAt];
    }
    QString log;
    const std::vector<StopState> theirs = gdbStops(elf, QStringLiteral("-M lm3s6965evb"), scenario, &log);
    ASSERT_EQ(theirs.size(), 6u) << log.toStdString();

    ASSERT_NE(s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(), add, false,
                                           false, 0, 3),
              nullptr);
    ASSERT_NE(s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(), twice, false,
                                           false, 0, 4),
              nullptr);
    ASSERT_NE(s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(), done, false,
                                           false, 0, 0),
              nullptr);
    const std::vector<StopState> ours = s.run(Scenario(6, QStringLiteral("continue")));
    ASSERT_EQ(ours.size(), theirs.size()) << describeAll(ours, theirs).toStdString();

    QStringList ourStops, gdbStops;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        ASSERT_FALSE(ours[i].frames.empty());
        ASSERT_FALSE(theirs[i].frames.empty());
        const FrameState &o = ours[i].frames[0], &t = theirs[i].frames[0];
        ourStops << QStringLiteral("%1 i=%2").arg(o.line).arg(o.variables.value(QStringLiteral("i")));
        gdbStops << QStringLiteral("%1 i=%2").arg(t.line).arg(t.variables.value(QStringLiteral("i")));
        SCOPED_TRACE(i);
        expectSameFrame(o, t);
        EXPECT_EQ(ours[i].registers, theirs[i].registers);
    }
    EXPECT_EQ(ourStops, gdbStops);
    EXPECT_EQ(gdbStops, (QStringList{QStringLiteral("%1 i=2").arg(add), QStringLiteral("%1 i=3").arg(twice),
                                     QStringLiteral("%1 i=5").arg(add), QStringLiteral("%1 i=7").arg(twice),
                                     QStringLiteral("%1 i=8").arg(add), QStringLiteral("%1 i=10").arg(done)}));
}
