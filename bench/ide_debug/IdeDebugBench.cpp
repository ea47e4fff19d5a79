// 200 line steps in the IDE, each with the source editor, the call stack and the status bar shown
// again for the stop, beside gdb-multiarch's next on qemu-system-arm -S -gdb over the same program;
// and F7 on the up-to-date sample (Hello, "Cortex-M3 Debug") beside tessick on a copy of it. Each
// figure is printed beside the peer's with their ratio.
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/actions/Actions.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "tools/testsupport/CopyTree.h"
#include "ide/windows/tools/BuildLog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int steps = 200;

// The processor time (user and system, all threads) this process has used, in ms: steadier than the
// wall time on a busy machine.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

template <typename Condition> bool waitUntil(Condition done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

QString solutionOf(const QString &folder, const QString &elf)
{
    const QString path = folder + QStringLiteral("/Steps.vzp");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Steps\" version=\"1\">\n"
                           "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                           "  <project Name=\"Steps\">\n    <configuration Name=\"Common\" project_type=\"Externally Built "
                           "Executable\" external_build_file_name=\"%1\" arm_architecture=\"v7M\" arm_core_type=\"Cortex-M3\" "
                           "arm_target_debug_interface_type=\"ADIv5\" arm_endian=\"Little\" "
                           "arm_simulator_memory_simulation_filename=\"%2\"/>\n  </project>\n</solution>\n")
                .arg(elf, QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so"))
                .toUtf8());
    return path;
}

// gdb's milliseconds per next over the same number of steps, timed inside gdb.
double gdbNextMs(const QString &elf)
{
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("steps.gdb")));
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("set pagination off\nset confirm off\nset debuginfod enabled off\n"
                                // A loaded machine may keep qemu from answering within gdb's 2 seconds.
                                "set remotetimeout 60\n"
                                "target remote | exec %1 -M lm3s6965evb -nographic -monitor none -serial none -S -gdb stdio "
                                "-kernel %2\nbreak main\ncontinue\npython\nimport time\nt = time.perf_counter()\n"
                                "for i in range(%3):\n    gdb.execute('next', to_string=True)\n"
                                "print('@@@%f' % ((time.perf_counter() - t) * 1000.0 / %3))\nend\nkill\nquit\n")
                     .arg(QStringLiteral(BENCH_QEMU), elf)
                     .arg(steps)
                     .toUtf8());
    script.close();
    QProcess gdb;
    gdb.start(QStringLiteral(BENCH_GDB), {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-x"),
                                          script.fileName(), elf});
    gdb.waitForFinished(300000);
    for (const QString &line : QString::fromLocal8Bit(gdb.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("@@@")))
            return line.mid(3).toDouble();
    return -1;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
    QApplication app(argc, argv);
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    VeskCodeEdit::registerLanguages();
    GUIBuilder builder;
    if (!builder.load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml")))
        return 1;
    setGUIBuilder(&builder);
    // Every question is answered with its default button.
    setWindowAsker([](QWidget *, const WindowQuestion &q) {
        for (int button : q.buttons)
            if (button & VeskMessageBox::Default)
                return button & VeskMessageBox::ButtonMask;
        return q.buttons[0] & VeskMessageBox::ButtonMask;
    });
    int status = 0;
    {
        new BuildLog(nullptr, "#Build_Log");
        KestrunMainWindow window;
        KestrunStartupWindow startupWindow(window);
        KestrunStartup startup(startupWindow, nullptr);
        startup.createDockWindows();
        startup.createHelpAndScriptSystems();
        startup.createTargetWindow();
        startup.loadConfigurationAndConnect();
        startup.restoreLayout();
        window.resize(1280, 900);
        window.show();

        // Steps.
        window.openSolution(solutionOf(work.path(), QStringLiteral(BENCH_PROGRAM)));
        window.setActiveProject(QStringLiteral("Steps"));
        window.setBuildConfiguration(QStringLiteral("Debug"));
        actionTable->DebugStartActive->activate();
        if (!waitUntil([&] { return window.runState() == 3; })) {
            std::fprintf(stderr, "bench_ide_debug: the program did not stop at main\n");
            return 1;
        }
        int lastLine = -1;
        QElapsedTimer timer;
        timer.start();
        const double processorBefore = processorMs();
        for (int i = 0; i < steps; ++i) {
            actionTable->DebugStepOver->activate();
            if (!waitUntil([&] { return window.runState() == 3; })) {
                std::fprintf(stderr, "bench_ide_debug: step %d did not stop\n", i);
                return 1;
            }
            // The stop shown: the editor, the call stack and the status bar painted.
            QCoreApplication::processEvents();
            int line = -1;
            for (CodeEdit *edit : window.codeEditors())
                if (edit->executionLine() >= 0)
                    line = edit->executionLine();
            if (line < 0 || line == lastLine) {
                std::fprintf(stderr, "bench_ide_debug: step %d did not move to another line\n", i);
                return 1;
            }
            lastLine = line;
        }
        const double ideStep = double(timer.nsecsElapsed()) / 1e6 / steps;
        const double ideStepProcessor = (processorMs() - processorBefore) / steps;
        window.debugStopClicked();
        const double gdbStep = gdbNextMs(QStringLiteral(BENCH_PROGRAM));
        std::printf("line step with views refreshed: %.3f ms, gdb-multiarch next on qemu: %.3f ms, ratio %.2f\n",
                    ideStep, gdbStep, gdbStep > 0 ? ideStep / gdbStep : 0.0);
        std::printf("line step processor time: %.3f ms\n", ideStepProcessor);
        if (gdbStep <= 0)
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
        constexpr int runs = 10;
        timer.restart();
        for (int i = 0; i < runs; ++i)
            window.build(7);
        const double f7 = double(timer.nsecsElapsed()) / 1e6 / runs;
        const double tessick = tessickMs(theirs, runs);
        std::printf("F7 up to date: %.1f ms, tessick up to date: %.1f ms, difference %+.1f ms (goal within 100 ms), "
                    "ratio %.2f\n",
                    f7, tessick, f7 - tessick, f7 / tessick);
        window.closeSolution();
    }
    setWindowAsker({});
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
