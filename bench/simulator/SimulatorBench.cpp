// The workload (linked list, matrices, state machine, CRC-16; -O1, 1000 passes) on the Cortex-M3
// (Thumb-2) and the ARM7TDMI (ARM): ambrel on the simulator target beside qemu-system-arm with its
// translator and with one instruction per block, each a whole process timed to its verdict line (the
// runs alternating);
// callgrind's host instructions per simulated instruction; a run with trace on and a breakpoint that
// is never hit beside the plain run; and the long run (40,000 passes, where qemu's start-up is under
// 5 % of its run) beside qemu's translator in alternating pairs (--pairs N, 9 by default), as medians
// with the pairs' ratios. Prints the figures, the ratios and the goals.
//
// Child mode: simulator_bench --run CONFIG ELF [--trace | --at-done] [--ops] runs the ELF on the
// simulator target in this process to its verdict line (or to "done") and prints its figures in one
// line; --ops runs every block as its ops, without host code.

#include "target/sim/QuellinTargetInterface.h"
#include "target/sim/ThreadedSimulator.h"

#include "build/ARMBuildSystem.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../ChildRuns.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double goalSingleStepRatio = 0.33;
constexpr double goalTranslatorRatio = 1.0;
constexpr double goalHostPerGuest = 40;
constexpr double goalTraceRatio = 1.5;
constexpr int fullPasses = 1000;
constexpr int longPasses = 40000;

struct Board
{
    const char *title;
    const char *configuration; // of the solution
    const char *program;       // workload_<program>_<passes>.elf for the simulator
    const char *emulated;      // the same for qemu
    QStringList machine;
    const char *note;
};

QString programPath(const char *name, int passes)
{
    return QStringLiteral(WORKLOAD_PROGRAMS "/workload_%1_%2.elf").arg(QLatin1String(name)).arg(passes);
}

// Child mode: the simulator target in process, stopped once the verdict line is out.
int runInProcess(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString configuration = QString::fromLocal8Bit(argv[2]);
    const QString elf = QString::fromLocal8Bit(argv[3]);
    auto option = [argc, argv](const char *name) {
        for (int i = 4; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return true;
        return false;
    };
    const bool trace = option("--trace");
    // Stopped by a breakpoint on "done" rather than by the UART's file: an exact count.
    const bool atDone = option("--at-done");
    const bool opsOnly = option("--ops");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    setMacro(globalMacroMap(), QStringLiteral("TargetsDir"), QStringLiteral(BOARDS_DIR));
    ARMProjectSystem projects;
    ARMBuildSystem builds{QStringList()};
    projects.openSolution(QStringLiteral(WORKLOAD_SOLUTION));
    ProjectElement *project = projects.findProjectByName(projects.root(), QStringLiteral("Workload"));
    if (!project) {
        std::fprintf(stderr, "simulator_bench: no project Workload in " WORKLOAD_SOLUTION "\n");
        return 1;
    }
    // The run ends once the UART's file holds the verdict line: no breakpoint of its own.
    const QString uart = dir.filePath(QStringLiteral("uart.txt"));
    projects.setPropertyValue(project, QStringLiteral("arm_simulator_memory_simulation_parameter"),
                              QStringLiteral("Common"), QStringLiteral("uart=") + uart);
    int status = 0;
    {
        QuellinTargetInterface target;
        target.bindToProject(project, configuration);
        // Another thread watches the file and asks for the stop, so the event loop has no timer to run;
        // it looks every millisecond, so that the run goes on past the verdict line as little as it can.
        std::atomic<bool> watching{false}, finished{false};
        std::thread watcher([&] {
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!watching)
                    continue;
                QFile f(uart);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray text = f.readAll();
                if (text.contains("passes") && text.endsWith('\n')) {
                    watching = false;
                    target.stop(false);
                }
            }
        });
        struct Join
        {
            std::atomic<bool> &finished;
            std::thread &thread;
            ~Join()
            {
                finished = true;
                thread.join();
            }
        } join{finished, watcher};
        try {
            target.connect();
            if (opsOnly)
                target.core()->setHostCode(false);
            const bool traceByDefault = target.traceEnabled();
            ElfDwarfFile image(Path(elf), false);
            target.download(&image, elf, true);
            const ElfSymbol *unreached = image.elfImage().findSymbol(QStringLiteral("unreached"));
            const ElfSymbol *done = image.elfImage().findSymbol(QStringLiteral("done"));
            if (!unreached || !done)
                throw HException("the program has no symbol unreached or done");
            target.reset(true, false);
            if (atDone)
                target.addBreakpoint(
                    target.createBreakpoint(done->value() & ~1u, 2, 0, 0, 0, BreakpointFlag::Execute, false).release());
            if (trace) {
                target.setTraceWrap(true);
                target.setTraceEnabled(true);
                target.addBreakpoint(target.createBreakpoint(unreached->value() & ~1u, 2, 0, 0, 0,
                                                             BreakpointFlag::Execute, false)
                                         .release());
            }
            QElapsedTimer clock;
            clock.start();
            watching = !atDone;
            target.go();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            watching = false;
            QFile f(uart);
            if (!f.open(QIODevice::ReadOnly) || !f.readAll().startsWith("verdict: pass"))
                throw HException("the run stopped before a passing verdict line");
            std::printf("instructions %u seconds %.6f trace-by-default %s counts %s\n", target.executionCount(),
                        seconds, traceByDefault ? "yes" : "no", target.executionCounts().empty() ? "no" : "yes");
            target.disconnect();
        } catch (const HException &e) {
            std::fprintf(stderr, "simulator_bench: %s\n", e.message().c_str());
            status = 1;
        }
    }
    projects.closeSolution();
    return status;
}

struct Timed
{
    double seconds = -1; // to the verdict line; negative: failed
    QString verdict;
    QString output;
};

// Starts the program and ends it once its standard output holds the verdict line.
Timed toVerdict(const QString &program, const QStringList &arguments, int timeoutMs = 600000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEMU_AUDIO_DRV"), QStringLiteral("none"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    Timed t;
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        t.output = QStringLiteral("cannot start ") + program;
        return t;
    }
    QByteArray out;
    const QRegularExpression line(QStringLiteral("verdict: [^\n]*\n"));
    while (clock.elapsed() < timeoutMs) {
        p.waitForReadyRead(50);
        out += p.readAllStandardOutput();
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(out));
        if (m.hasMatch()) {
            t.seconds = double(clock.nsecsElapsed()) / 1e9;
            t.verdict = m.captured(0).trimmed();
            break;
        }
        if (p.state() != QProcess::Running)
            break;
    }
    p.kill();
    p.waitForFinished(10000);
    t.output = QString::fromLocal8Bit(out + p.readAllStandardError());
    return t;
}

// One run, which must print a passing verdict.
Timed passingRun(const QString &program, const QStringList &arguments, const char *what)
{
    const Timed t = toVerdict(program, arguments);
    if (t.seconds < 0 || !t.verdict.startsWith(QStringLiteral("verdict: pass"))) {
        std::fprintf(stderr, "simulator_bench: %s did not print a passing verdict:\n%s\n", what,
                     qPrintable(t.output.right(2000)));
        std::exit(1);
    }
    return t;
}

// One more run into the best so far.
void runInto(Timed &best, const QString &program, const QStringList &arguments, const char *what)
{
    const Timed t = passingRun(program, arguments, what);
    if (best.seconds < 0 || t.seconds < best.seconds)
        best = t;
}

struct Child
{
    double instructions = -1;
    double seconds = -1;
    bool traceByDefault = false;
    bool counted = false; // execution counts were kept
};

Child parseChild(const QByteArray &out)
{
    Child c;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("instructions (\\d+) seconds ([0-9.]+) trace-by-default (yes|no) counts (yes|no)"))
            .match(QString::fromLatin1(out));
    if (m.hasMatch()) {
        c.instructions = m.captured(1).toDouble();
        c.seconds = m.captured(2).toDouble();
        c.traceByDefault = m.captured(3) == QLatin1String("yes");
        c.counted = m.captured(4) == QLatin1String("yes");
    }
    return c;
}

Child runChild(const char *self, const char *configuration, const QString &elf, bool trace)
{
    QProcess p;
    QStringList arguments = {QStringLiteral("--run"), QLatin1String(configuration), elf};
    if (trace)
        arguments << QStringLiteral("--trace");
    p.start(QString::fromLocal8Bit(self), arguments);
    p.waitForFinished(-1);
    const Child c = parseChild(p.readAllStandardOutput());
    if (c.instructions < 0) {
        std::fprintf(stderr, "simulator_bench: the in-process run of %s failed:\n%s\n", qPrintable(elf),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
    return c;
}

// One more run into the fastest so far (the machine may be shared).
void childInto(Child &best, const char *self, const char *configuration, const QString &elf, bool trace)
{
    const Child c = runChild(self, configuration, elf, trace);
    if (best.seconds < 0 || c.seconds < best.seconds)
        best = c;
}

// Host instructions (callgrind's "Collected") of a child run, with the child's own figures.
double callgrind(const char *self, const char *configuration, const QString &elf, Child *child)
{
    QProcess p;
    p.start(QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                                         QString::fromLocal8Bit(self), QStringLiteral("--run"),
                                         QLatin1String(configuration), elf, QStringLiteral("--at-done")});
    if (!p.waitForStarted(10000) || !p.waitForFinished(-1))
        return -1;
    *child = parseChild(p.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Collected : ([0-9]+)")).match(QString::fromLocal8Bit(p.readAllStandardError()));
    return m.hasMatch() && child->instructions > 0 ? m.captured(1).toDouble() : -1;
}

QStringList oneInstructionMode()
{
    QProcess q;
    q.start(QStringLiteral("qemu-system-arm"), {QStringLiteral("-accel"), QStringLiteral("tcg,help")});
    q.waitForFinished(10000);
    if (q.readAllStandardOutput().contains("one-insn-per-tb"))
        return {QStringLiteral("-accel"), QStringLiteral("tcg,one-insn-per-tb=on")};
    return {QStringLiteral("-singlestep")};
}

QStringList qemuArguments(const Board &board, const QStringList &mode, const QString &elf)
{
    return board.machine + mode
           + QStringList{QStringLiteral("-display"), QStringLiteral("none"), QStringLiteral("-monitor"),
                         QStringLiteral("none"), QStringLiteral("-serial"), QStringLiteral("stdio"),
                         QStringLiteral("-kernel"), elf};
}

const char *verdictMark(bool met)
{
    return met ? "goal met" : "goal not met";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--run") == 0)
        return runInProcess(argc, argv);
    const int pairs = pairsOption(argc, argv, 9);

    // ambrel and the children keep their settings out of the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());

    const std::vector<Board> boards = {
        {"Cortex-M3 Thumb-2", "Cortex-M3", "cm3", "cm3", {QStringLiteral("-M"), QStringLiteral("lm3s6965evb")},
         "the same ELF on both sides"},
        {"ARM7TDMI ARM", "ARM7TDMI", "arm7", "arm7_emulated",
         {QStringLiteral("-M"), QStringLiteral("integratorcp"), QStringLiteral("-cpu"), QStringLiteral("ti925t")},
         "qemu runs a second ELF of the same code linked for its integratorcp board (RAM at 0x10000, its "
         "UART); the instruction count is ours on the sample board's ELF"},
    };
    const QStringList single = oneInstructionMode();
    const QString ambrel = QStringLiteral(AMBREL_PROGRAM);
    std::printf("workload: linked list, matrices, state machine, CRC-16; -O1; %d passes; whole processes timed "
                "from start to the verdict line (best of 3, the runs alternating)\n",
                fullPasses);
    std::printf("long run: the same workload, %d passes, the same ELF for ours and qemu on the Cortex-M3 (no "
                "CoreMark source is to be had on this machine: this workload of our own runs the kinds of work "
                "CoreMark runs); ambrel and qemu's translator in %d alternating pairs\n",
                longPasses, pairs);
    std::printf("qemu one instruction per block: %s\n\n", qPrintable(single.join(QLatin1Char(' '))));
    std::fflush(stdout);

    for (const Board &board : boards) {
        const QString elf = programPath(board.program, fullPasses);
        const QString emulatedElf = programPath(board.emulated, fullPasses);
        std::printf("== %s (%s)\n", board.title, board.note);

        // The runs alternate (plain, traced; ours, qemu's translator, qemu one per block), so that a
        // change in the machine's load meets each of them alike.
        Child count, traced;
        // (five of each: the runs are short, so the stop that ends them weighs)
        for (int i = 0; i < 5; ++i) {
            childInto(count, argv[0], board.configuration, elf, false);
            childInto(traced, argv[0], board.configuration, elf, true);
        }
        Timed ours, jit, step;
        const QStringList oursArguments = {QStringLiteral("-target"), QStringLiteral("sim"), QStringLiteral("-solution"),
                                           QStringLiteral(WORKLOAD_SOLUTION), QStringLiteral("-project"),
                                           QStringLiteral("Workload"), QStringLiteral("-config"),
                                           QLatin1String(board.configuration), QStringLiteral("-quiet"), elf};
        for (int i = 0; i < 3; ++i) {
            runInto(ours, ambrel, oursArguments, "ambrel");
            runInto(jit, QStringLiteral("qemu-system-arm"), qemuArguments(board, {}, emulatedElf), "qemu");
            runInto(step, QStringLiteral("qemu-system-arm"), qemuArguments(board, single, emulatedElf),
                    "qemu (one instruction per block)");
        }

        Child shortRun, longRun;
        const double ir1 = callgrind(argv[0], board.configuration, programPath(board.program, 4), &shortRun);
        const double ir2 = callgrind(argv[0], board.configuration, programPath(board.program, 12), &longRun);
        const double hostPerGuest =
            ir1 > 0 && ir2 > 0 ? (ir2 - ir1) / (longRun.instructions - shortRun.instructions) : -1;

        const double n = count.instructions;
        std::printf("  verdict: ours \"%s\", qemu \"%s\"\n", qPrintable(ours.verdict), qPrintable(jit.verdict));
        std::printf("  guest instructions: %.0f (%.0f per pass)\n", n, n / fullPasses);
        std::printf("  %-44s %9s %9s\n", "", "seconds", "MIPS");
        std::printf("  %-44s %9.3f %9.1f\n", "ours (ambrel -target sim, whole process)", ours.seconds,
                    n / ours.seconds / 1e6);
        std::printf("  %-44s %9.3f %9.1f\n", "ours (the simulator target's go alone)", count.seconds,
                    n / count.seconds / 1e6);
        std::printf("  %-44s %9.3f %9.1f\n", "qemu (translator, whole process)", jit.seconds, n / jit.seconds / 1e6);
        std::printf("  %-44s %9.3f %9.1f\n", "qemu (one instruction per block)", step.seconds,
                    n / step.seconds / 1e6);
        const double stepRatio = ours.seconds / step.seconds;
        std::printf("  time ours / qemu one-per-block: %.2fx   (goal <= %.2fx: %s)\n", stepRatio, goalSingleStepRatio,
                    verdictMark(stepRatio <= goalSingleStepRatio));
        const double translatorRatio = ours.seconds / jit.seconds;
        std::printf("  time ours / qemu translator:    %.2fx   (goal <= %.1fx: %s)\n", translatorRatio,
                    goalTranslatorRatio, verdictMark(translatorRatio <= goalTranslatorRatio));
        if (hostPerGuest > 0)
            std::printf("  host instructions per guest instruction (callgrind, %.0f - %.0f guest instructions): %.0f   "
                        "(goal <= %.0f: %s)\n",
                        longRun.instructions, shortRun.instructions, hostPerGuest, goalHostPerGuest,
                        verdictMark(hostPerGuest <= goalHostPerGuest));
        else
            std::printf("  host instructions per guest instruction: n/a (valgrind did not run)\n");
        const double traceRatio = traced.seconds / count.seconds;
        std::printf("  trace on + a breakpoint never hit / plain run (plain run: trace %s, execution counts %s): "
                    "%.3f s / %.3f s = %.2fx   (goal <= %.1fx: %s)\n",
                    count.traceByDefault ? "on" : "off", count.counted ? "on" : "off", traced.seconds, count.seconds,
                    traceRatio, goalTraceRatio, verdictMark(traceRatio <= goalTraceRatio));
        // The long run beside qemu's translator, and qemu's start-up (its whole run of 4 passes) against it.
        QStringList longArguments = oursArguments;
        longArguments.last() = programPath(board.program, longPasses);
        const QStringList qemuLong = qemuArguments(board, {}, programPath(board.emulated, longPasses));
        std::vector<double> startUps;
        const Pairs longPairs = alternatePairs(
            pairs, [&] { return passingRun(ambrel, longArguments, "ambrel (long run)").seconds; },
            [&] {
                startUps.push_back(passingRun(QStringLiteral("qemu-system-arm"),
                                              qemuArguments(board, {}, programPath(board.emulated, 4)), "qemu (4 passes)")
                                       .seconds);
                return passingRun(QStringLiteral("qemu-system-arm"), qemuLong, "qemu (long run)").seconds;
            });
        std::printf("  long run, %d passes: ours (ambrel, whole process) %.3f s, qemu (translator) %.3f s, medians, %s "
                    "(goal <= %.1fx: %s); qemu's start-up (its run of 4 passes, %.3f s) %.1f %% of its long run\n",
                    longPasses, longPairs.ours, longPairs.theirs, longPairs.text().c_str(), goalTranslatorRatio,
                    verdictMark(longPairs.ratio <= goalTranslatorRatio), median(startUps),
                    100 * median(startUps) / longPairs.theirs);
        // The target's trace interface switches the trace only.
        std::printf("  execution counts switched on for the trace run: n/a (the simulator target has no switch for "
                    "them; they stay as the core leaves them: %s)\n\n",
                    traced.counted ? "on" : "off");
        std::fflush(stdout);
    }
    return 0;
}
