// 200 line steps in the IDE, each with the source editor, the call stack and the status bar shown
// again for the stop, beside gdb-multiarch's next on qemu-system-arm -S -gdb over the same program;
// and F7 on the up-to-date sample (Hello, "Cortex-M3 Debug") beside tessick on a copy of it. Each
// figure is printed beside the peer's with their ratio; the steps in blocks taken in turns with gdb's
// runs (--pairs N, 9 by default), as medians with the pairs' ratios.
#include "bench/IdeBench.h"
#include "ide/actions/Actions.h"
#include "tools/testsupport/CopyTree.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>


namespace {

constexpr int steps = 200;

// gdb's milliseconds per next over the same number of steps, timed inside gdb.
double gdbNextMs(const QString &elf)
{
    return gdbScriptMs(QStringLiteral("set pagination off\nset confirm off\nset debuginfod enabled off\n"
                                      // A loaded machine may keep qemu from answering within gdb's 2 seconds.
                                      "set remotetimeout 60\n"
                                      "target remote | exec %1 -M lm3s6965evb -nographic -monitor none -serial none -S -gdb "
                                      "stdio -kernel %2\nbreak main\ncontinue\npython\nimport time\nt = time.perf_counter()\n"
                                      "for i in range(%3):\n    gdb.execute('next', to_string=True)\n"
                                      "print('@@@%f' % ((time.perf_counter() - t) * 1000.0 / %3))\nend\nkill\nquit\n")
                           .arg(QStringLiteral(BENCH_QEMU), elf)
                           .arg(steps),
                       {elf});
}

double tessickMs(const QString &folder, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QProcess tessick;
        tessick.setWorkingDirectory(folder);
        tessick.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/tessick"),
                      {QStringLiteral("Hello.vzp"), QStringLiteral("-config"), QStringLiteral("Cortex-M3 Debug")});
        tessick.waitForFinished(120000);
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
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
    int status = 0;
    {
        BenchIde ide(1280, 900);
        KestrunMainWindow &window = ide.window;

        // Steps.
        window.openSolution(simulatorSolution(work.path(), QStringLiteral("Steps"), QStringLiteral(BENCH_PROGRAM)));
        window.setActiveProject(QStringLiteral("Steps"));
        window.setBuildConfiguration(QStringLiteral("Debug"));
        actionTable->DebugStartActive->activate();
        if (!waitUntil([&] { return window.runState() == 3; })) {
            std::fprintf(stderr, "bench_ide_debug: the program did not stop at main\n");
            return 1;
        }
        // Blocks of steps in turns with gdb's runs.
        int lastLine = -1;
        std::vector<double> processor;
        auto stepBlock = [&]() -> double {
            QElapsedTimer timer;
            timer.start();
            const double processorBefore = processorMs();
            for (int i = 0; i < steps; ++i) {
                actionTable->DebugStepOver->activate();
                if (!waitUntil([&] { return window.runState() == 3; })) {
                    std::fprintf(stderr, "bench_ide_debug: step %d did not stop\n", i);
                    return -1;
                }
                // The stop shown: the editor, the call stack and the status bar painted.
                QCoreApplication::processEvents();
                int line = -1;
                for (CodeEdit *edit : window.codeEditors())
                    if (edit->executionLine() >= 0)
                        line = edit->executionLine();
                if (line < 0 || line == lastLine) {
                    std::fprintf(stderr, "bench_ide_debug: step %d did not move to another line\n", i);
                    return -1;
                }
                lastLine = line;
            }
            processor.push_back((processorMs() - processorBefore) / steps);
            return double(timer.nsecsElapsed()) / 1e6 / steps;
        };
        const Pairs pairs =
            alternatePairs(pairsOption(argc, argv, 9), stepBlock, [&] { return gdbNextMs(QStringLiteral(BENCH_PROGRAM)); });
        window.debugStopClicked();
        std::printf("line step with views refreshed: %.3f ms, gdb-multiarch next on qemu: %.3f ms, medians, %s\n",
                    pairs.ours, pairs.theirs, pairs.text().c_str());
        std::printf("line step processor time: %.3f ms\n", median(processor));
        if (!pairs.ok)
            status = 1;

        // F7 on an up-to-date sample, beside tessick on its own up-to-date copy.
        const QString ours = work.filePath(QStringLiteral("a/Hello"));
        const QString theirs = work.filePath(QStringLiteral("b/Hello"));
        copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), ours);
        copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), theirs);
        window.openSolution(ours + QStringLiteral("/Hello.vzp"));
        window.setActiveProject(QStringLiteral("Hello"));
        window.setBuildConfiguration(QStringLiteral("Cortex-M3 Debug"));
        if (!window.build(7)) {
            std::fprintf(stderr, "bench_ide_debug: the sample did not build\n");
            return 1;
        }
        tessickMs(theirs, 1);
        const Pairs f7 = alternatePairs(
            10,
            [&] {
                QElapsedTimer t;
                t.start();
                window.build(7);
                return double(t.nsecsElapsed()) / 1e6;
            },
            [&] { return tessickMs(theirs, 1); });
        std::printf("F7 up to date: %.1f ms, tessick up to date: %.1f ms, medians, difference %+.1f ms (goal within "
                    "100 ms), %s\n",
                    f7.ours, f7.theirs, f7.ours - f7.theirs, f7.text().c_str());
        window.closeSolution();
    }
    setWindowAsker({});
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
