// Line steps in the IDE with Watch (10 expressions), Locals, Globals, Call Stack (21 frames), Registers
// and Memory (256 bytes) shown and refilled at each stop, beside gdb-multiarch stepping the same
// program on qemu-system-arm -S -gdb with the same displays (display of 10 expressions, bt, info
// locals, info registers, x/256xb), each timed per step in blocks taken in turns (--pairs N, 9 by
// default); printed as medians with the pairs' ratios (goal at most 0.5).
#include "bench/IdeBench.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/actions/Actions.h"
#include <QTreeWidget>

#include "ide/windows/debug/CallWindow.h"
#include "ide/windows/debug/MemoryDumpModel.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "ide/windows/debug/VariablesWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>


#include <cstdio>

namespace {

// Builds a simulator solution around the benchmark program, opens six data windows in the IDE and
// brings the debugger to the loop at the bottom of the recursion. From there one lambda steps the
// live IDE session while gdbStepMs() runs the same program in a gdb session of its own, and
// alternatePairs() takes both as callbacks. The two sides share the step count, the watch
// expressions and the loop line, so a change to one of these reaches both. Setup must finish, with
// each window visible, before the first timed block.
constexpr int steps = 100;
const char *const watches[10] = {"g0",     "g1",      "g2",       "g3",        "g4",
                                 "g_big",  "g_ratio", "g_rec",    "g_rec.a",   "buffer[3]"};

// Finds the breakpoint line by its marker text, so data.c can be edited without a line number to
// keep in step here. The result counts from 1, as debuggers do: a marker in lines[30] gives 31.
// Without a marker the result is -1.
int loopLine()
{
    QFile f(QStringLiteral(BENCH_SOURCE));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains("/* BOTTOM_LOOP */"))
            return i + 1;
    return -1;
}

// gdb's milliseconds per next with the same displays, timed inside gdb.
double gdbStepMs(const QString &elf, int line)
{
    QString displays;
    // gdb evaluates each display expression again whenever the program stops, so the ten watches
    // cost time inside every timed next.
    for (const char *w : watches)
        displays += QStringLiteral("display %1\n").arg(QLatin1String(w));
    // The two-argument arg() fills %1 and %2 in one pass; each later call fills the lowest number
    // left, so the calls must stay in the order line, displays, steps. %5 occurs twice, as the
    // loop count and as the divisor, and both are replaced. The script starts its clock only after
    // continue has reached the breakpoint, which leaves connecting and the descent out of the
    // figure. to_string=True collects the output as text instead of printing it.
    return gdbScriptMs(QStringLiteral("set pagination off\nset confirm off\nset debuginfod enabled off\nset remotetimeout 60\n"
                                      "target remote | exec %1 -M lm3s6965evb -nographic -monitor none -serial none -S -gdb stdio "
                                      "-kernel %2\nbreak data.c:%3\ncontinue\n%4"
                                      "python\nimport time\nt = time.perf_counter()\n"
                                      "for i in range(%5):\n"
                                      "    gdb.execute('next', to_string=True)\n"
                                      "    gdb.execute('bt', to_string=True)\n"
                                      "    gdb.execute('info locals', to_string=True)\n"
                                      "    gdb.execute('info registers', to_string=True)\n"
                                      "    gdb.execute('x/256xb buffer', to_string=True)\n"
                                      "print('@@@%f' % ((time.perf_counter() - t) * 1000.0 / %5))\nend\nkill\nquit\n")
                           .arg(QStringLiteral(BENCH_QEMU), elf)
                           .arg(line)
                           .arg(displays)
                           .arg(steps),
                       {elf});
}

// Gives null both when no object has the name and when it is of another class, so one null check
// by the caller covers both cases.
template <class Window> Window *named(const char *name)
{
    return qobject_cast<Window *>(GUIBuilder::namedObject(QString::fromLatin1(name)));
}

bool show(const char *action)
{
    auto *a = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QString::fromLatin1(action)));
    if (!a)
        return false;
    a->activate();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir work;
    useBenchFolders(work);
    QApplication app(argc, argv);
    BenchIdeEnvironment environment;
    if (!environment.loaded)
        return 1;
    const int line = loopLine();
    int status = 0;
    {
        // The inner block ends the IDE's life before the global cleanup at the end of main, while
        // the application and the environment still exist.
        BenchIde ide(1600, 1200);
        KestrunMainWindow &window = ide.window;

        window.openSolution(simulatorSolution(work.path(), QStringLiteral("Data"), QStringLiteral(BENCH_PROGRAM)));
        window.setActiveProject(QStringLiteral("Data"));
        window.setBuildConfiguration(QStringLiteral("Debug"));
        for (const char *action : {"ShowWatch1Window", "ShowLocalsWindow", "ShowGlobalsWindow", "ShowCallsWindow",
                                   "ShowRegister1Window", "ShowMemory1Window"})
            if (!show(action)) {
                std::fprintf(stderr, "bench_data_windows: no action %s\n", action);
                return 1;
            }
        auto *watch = named<WatchWindow>("Watch1Window");
        // Locals and Globals are only docked, raised and tested for visibility, so plain QWidget
        // pointers are enough.
        auto *locals = named<QWidget>("LocalsWindow");
        auto *globals = named<QWidget>("GlobalsWindow");
        auto *memory = named<MemoryWindow>("Memory1Window");
        auto *registers = named<RegistersWindow>("Register1Window");
        auto *calls = named<CallWindow>("CallsWindow");
        if (!watch || !locals || !globals || !memory || !registers || !calls) {
            std::fprintf(stderr, "bench_data_windows: a window is missing\n");
            return 1;
        }
        // Each in a dock site of its own, so that none hides another behind a tab.
        const std::pair<QWidget *, int> sites[] = {{locals, 0}, {globals, 1}, {memory, 2},
                                                   {watch, 3},  {calls, 4},   {registers, 5}};
        for (const auto &[shown, site] : sites)
            window.dockWindow(shown, site, true, true, false);
        for (const char *w : watches)
            watch->addWatch(QString::fromLatin1(w));
        // Set before the program starts, so that the run after the stop at main ends in the loop.
        // The line lies in the endless loop, which is reached only when descend() gets to n = 0.
        if (LineBreakpoints *breakpoints = lineBreakpoints())
            breakpoints->setBreakpoint(QStringLiteral(BENCH_SOURCE), line, DebugModes::SourceMode,
                                       LineBreakpoints::Enabled);
        actionTable->DebugStartActive->activate();
        if (!waitUntil([&] { return window.runState() == 3; })) {
            std::fprintf(stderr, "bench_data_windows: the program did not stop at main\n");
            return 1;
        }
        actionTable->DebugGo->activate();
        // Waits for the same state value that the stop at main left behind. This works only if
        // activating DebugGo moves the window out of state 3 before the condition is first tested;
        // otherwise the old stop would count as the new one.
        if (!waitUntil([&] { return window.runState() == 3; })) {
            std::fprintf(stderr, "bench_data_windows: the program did not stop in the loop\n");
            return 1;
        }
        // The core registers' group and 256 bytes of the buffer.
        for (QAction *a : registers->groupsMenu()->actions())
            if (!a->isSeparator()) {
                // Only the first real entry of the menu is triggered; without the break the loop
                // would go on to trigger the others too.
                a->trigger();
                break;
            }
        // The same range as x/256xb buffer in the gdb script; change both together.
        memory->showExpressions(QStringLiteral("&buffer[0]"), QStringLiteral("256"));
        // The download showed the target log in the Output window, in front of the watch window's
        // tab: each window is brought forward again, as a user clicks its tab.
        for (const auto &[shown, site] : sites)
            window.showWindow(shown, true);
        QCoreApplication::processEvents();
        // A hidden window would have nothing to paint and would make the step look cheaper than it
        // is, so the run ends here rather than print such a figure.
        for (const auto &[shown, site] : sites)
            if (!shown->isVisible()) {
                std::fprintf(stderr, "bench_data_windows: %s is hidden\n", qPrintable(shown->objectName()));
                return 1;
            }
        // descend() runs for n = 19 down to 0, which makes 20 frames, and main adds one: 21 are
        // expected.
        const int frames = calls->list()->topLevelItemCount();
        // Blocks of steps in turns with gdb's runs.
        auto stepBlock = [&]() -> double {
            // One timer spans the whole block, including the waits and the repainting. The block
            // continues from where the last one stopped, which the endless loop in data.c allows.
            // A step that does not stop makes the block return -1 instead of a time.
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < steps; ++i) {
                actionTable->DebugStepOver->activate();
                if (!waitUntil([&] { return window.runState() == 3; })) {
                    std::fprintf(stderr, "bench_data_windows: step %d did not stop\n", i);
                    return -1;
                }
                // Idle: every shown window refilled and painted.
                QCoreApplication::processEvents();
            }
            // Nanoseconds for the block become milliseconds per step: 1,500,000,000 ns over 100
            // steps is 1500 ms, or 15 ms each.
            return double(timer.nsecsElapsed()) / 1e6 / steps;
        };
        const Pairs pairs = alternatePairs(pairsOption(argc, argv, 9), stepBlock,
                                           [&] { return gdbStepMs(QStringLiteral(BENCH_PROGRAM), line); });
        // The watch texts and the row count are read while the program is still stopped at its
        // last step, before debugging ends. They go into the report as name=value pairs, so a
        // reader can see that the watches held real values.
        QStringList shown;
        for (int i = 0; i < watch->list()->topLevelItemCount(); ++i)
            shown << watch->list()->topLevelItem(i)->text(0) + QLatin1Char('=') + watch->list()->topLevelItem(i)->text(1);
        const QString shownValue = shown.join(QStringLiteral(", "));
        const int memoryRows = memory->model()->rowCount();
        window.debugStopClicked();
        std::printf("stop to idle after a step, 6 data windows shown (%d frames, %d memory rows, watches %s): "
                    "%.3f ms; gdb-multiarch next with the same displays on qemu: %.3f ms; medians, %s (goal at most "
                    "0.5)\n",
                    frames, memoryRows, qPrintable(shownValue), pairs.ours, pairs.theirs, pairs.text().c_str());
        // The exit status tells whether the measurement took place with filled windows. The goal
        // of 0.5 is printed for the reader and is not compared here.
        if (!pairs.ok || frames < 20 || memoryRows == 0)
            status = 1;
        window.closeSolution();
    }
    // These globals outlive the window, so they are reset only after the block above has destroyed
    // it.
    setWindowAsker({});
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
