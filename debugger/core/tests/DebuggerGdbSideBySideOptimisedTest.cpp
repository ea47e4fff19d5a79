// The debugger on the simulator target beside gdb on the emulated board over programs built with
// -O2 (ARM7TDMI ARM and Thumb, Cortex-M3): breakpoints on functions and on lines that keep their
// code, a step into a function, finishes, and a backtrace through a recursion, with the same
// registers and frames (function, PC, SP, line) at every stop; variables where both have a value.
#include "GdbSideBySide.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sidebyside;

namespace {

// In the Thumb build the rows of middle's lines 16 and 19 share the address of its call: for the
// caller frame the debugger names the greatest line there, gdb the row written last.
bool sharedRowLine(const FrameState &ours, const FrameState &theirs)
{
    return ours.function == QLatin1String("middle") && ours.line == markedLine("MIDDLE_CALL") + 3 &&
           theirs.line == markedLine("MIDDLE_CALL");
}

// A variable gdb calls optimised out ("?") may have no value here, or any: only values both
// sides know are compared.
void expectSameFrame(const FrameState &ours, const FrameState &theirs, bool thumbCaller)
{
    EXPECT_EQ(ours.function.toStdString(), theirs.function.toStdString());
    EXPECT_EQ(text(ours.pc), text(theirs.pc));
    EXPECT_EQ(text(ours.sp), text(theirs.sp));
    if (ours.line != 0 && !(thumbCaller && sharedRowLine(ours, theirs))) {
        EXPECT_EQ(ours.line, theirs.line);
    }
    for (auto it = theirs.variables.begin(); it != theirs.variables.end(); ++it) {
        if (*it == QLatin1String("?") || !ours.variables.contains(it.key()) ||
            ours.variables.value(it.key()) == QLatin1String("?"))
            continue;
        EXPECT_EQ(ours.variables.value(it.key()).toStdString(), it->toStdString()) << it.key().toStdString();
    }
}

// Sets the source the helpers read for the test's lifetime.
struct OptimisedSource
{
    OptimisedSource() { sourceName = QStringLiteral("sidebyside_o2.c"); }
    ~OptimisedSource() { sourceName = QStringLiteral("sidebyside.c"); }
};

Scenario optimisedScenario(bool thumb)
{
    Scenario scenario;
    auto at = [&](const char *marker) {
        scenario << QStringLiteral("break sidebyside_o2.c:%1").arg(markedLine(marker));
    };
    // The breakpoint on main's closing loop stays throughout: a run that misses its breakpoint
    // ends there instead of running on.
    auto clear = [&] {
        scenario << QStringLiteral("delete");
        at("MAIN_LOOP");
    };
    at("MAIN_LOOP");
    // A function breakpoint, hit from main's first call; out of leaf and middle.
    scenario << QStringLiteral("break leaf") << QStringLiteral("continue") << QStringLiteral("finish")
             << QStringLiteral("finish");
    clear();
    // The bottom of the recursion: four frames of recurse below main. Into middle, on into leaf
    // over the push inside middle's call line, and out into the recursion. (In the Thumb build
    // not on into leaf: the step range of middle's call line ends at a row that starts no
    // statement, where the debugger stops and gdb goes on; the debugger's line table keeps no
    // statement flags.)
    at("RECURSE_BOTTOM");
    scenario << QStringLiteral("continue") << QStringLiteral("step");
    if (!thumb)
        scenario << QStringLiteral("step") << QStringLiteral("finish");
    scenario << QStringLiteral("finish");
    clear();
    // Out of the recursion frame by frame. (Not by a breakpoint on the store after the call: its
    // line's first row, at the return address, is not a statement start, and gdb puts the
    // breakpoint on the later row that is; the debugger takes the line's first address.)
    scenario << QStringLiteral("finish") << QStringLiteral("finish") << QStringLiteral("finish");
    clear();
    at("MAIN_DONE");
    scenario << QStringLiteral("continue") << QStringLiteral("continue");
    return scenario;
}

void compareWithGdb(const char *name, const char *machine)
{
    OptimisedSource source;
    const QString elf = debuggertest::programPath(name);
    SideSession s(elf);
    const bool thumb = QByteArray(name).contains("thumb");
    const Scenario scenario = optimisedScenario(thumb);
    QString log;
    const std::vector<StopState> theirs = gdbStops(elf, QLatin1String(machine), scenario, &log, 20);
    const int runs = int(std::count_if(scenario.begin(), scenario.end(), isRun));
    ASSERT_EQ(int(theirs.size()), runs) << log.toStdString();
    std::vector<StopState> ours;
    try {
        ours = s.run(scenario);
    } catch (...) {
        FAIL() << "the scenario failed on the simulator target:\n" << scenario.join(QLatin1Char('\n')).toStdString();
    }
    const QString all = describeAll(ours, theirs);
    ASSERT_EQ(ours.size(), theirs.size()) << all.toStdString();
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("stop %1 (%2)%3").arg(i).arg(theirs[i].action, all).toStdString());
        const StopState &o = ours[i];
        const StopState &t = theirs[i];
        ASSERT_FALSE(o.frames.empty());
        ASSERT_FALSE(t.frames.empty());
        // The emulator keeps the abort mask (bit 8) in the ARMv4T status register, which has none.
        const std::uint32_t ignored = s.cortexM3 ? 0 : 0x100u;
        for (std::size_t r = 0; r < t.registers.size() && r < o.registers.size(); ++r)
            EXPECT_EQ(text(o.registers[r] & ~(r == 16 ? ignored : 0)), text(t.registers[r] & ~(r == 16 ? ignored : 0)))
                << "register " << r;
        ASSERT_EQ(o.frames.size(), t.frames.size());
        for (std::size_t f = 0; f < t.frames.size(); ++f) {
            SCOPED_TRACE(f);
            expectSameFrame(o.frames[f], t.frames[f], f > 0 && thumb);
        }
    }
}

} // namespace

TEST(GdbSideBySide, ARM7TDMIOptimised)
{
    compareWithGdb("side_arm7_O2", "-M versatilepb -cpu ti925t");
}

TEST(GdbSideBySide, ARM7TDMIThumbOptimised)
{
    compareWithGdb("side_arm7thumb_O2", "-M versatilepb -cpu ti925t");
}

TEST(GdbSideBySide, CortexM3Optimised)
{
    compareWithGdb("side_m3_O2", "-M lm3s6965evb");
}
