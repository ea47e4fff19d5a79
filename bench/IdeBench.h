#pragma once

// The IDE made in the benchmark's own process, as kestrun makes it at start-up, for the benchmarks
// that time what a user does in it: the environment, the main window with its dock windows, and a
// solution over an externally built program on the simulator.

#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/tools/BuildLog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "bench/ChildRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

template <typename Condition> bool waitUntil(Condition done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// gdb-multiarch running script (written to a file of its own) with args after it: the milliseconds
// the script printed after "@@@", or -1.
inline double gdbScriptMs(const QString &script, const QStringList &args = QStringList())
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("script.gdb")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return -1;
    file.close();
    std::vector<std::string> command{BENCH_GDB, "-batch", "-nx", "-x", file.fileName().toStdString()};
    for (const QString &a : args)
        command.push_back(a.toStdString());
    return peerReportedMs(command);
}

// Settings, runtime files and data in the benchmark's own folder; call before the application is made.
inline void useBenchFolders(const QTemporaryDir &work)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
}

// A solution of one project named name over the program elf, a Cortex-M3 on the simulator.
inline QString simulatorSolution(const QString &folder, const QString &name, const QString &elf)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".vzp");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"%1\" version=\"1\">\n"
                           "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                           "  <project Name=\"%1\">\n    <configuration Name=\"Common\" project_type=\"Externally Built "
                           "Executable\" external_build_file_name=\"%2\" arm_architecture=\"v7M\" arm_core_type=\"Cortex-M3\" "
                           "arm_target_debug_interface_type=\"ADIv5\" arm_endian=\"Little\" "
                           "arm_simulator_memory_simulation_filename=\"%3\"/>\n  </project>\n</solution>\n")
                .arg(name, elf,
                     QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so"))
                .toUtf8());
    return path;
}

// The user interface description and settings the IDE loads, with every question answered by its
// default button (and printed when reportQuestions).
class BenchIdeEnvironment
{
public:
    explicit BenchIdeEnvironment(bool reportQuestions = false)
    {
        installEnvironmentSettings(settings);
        VeskCodeEdit::registerLanguages();
        builder = std::make_unique<GUIBuilder>();
        loaded = builder->load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml"));
        setGUIBuilder(builder.get());
        setWindowAsker([reportQuestions](QWidget *, const WindowQuestion &q) {
            if (reportQuestions)
                std::fprintf(stderr, "asked: %s\n", qPrintable(q.text));
            for (int button : q.buttons)
                if (button & VeskMessageBox::Default)
                    return button & VeskMessageBox::ButtonMask;
            return q.buttons[0] & VeskMessageBox::ButtonMask;
        });
    }

    bool loaded = false;

private:
    ARMKestrunEnvironmentSettings settings;
    std::unique_ptr<GUIBuilder> builder;
};

// The main window made and shown as at start-up, its build log first.
class BenchIde
{
    struct MadeLog
    {
        MadeLog() { new BuildLog(nullptr, "#Build_Log"); }
    };

public:
    BenchIde(int width, int height)
    {
        startup.createDockWindows();
        startup.createHelpAndScriptSystems();
        startup.createTargetWindow();
        startup.loadConfigurationAndConnect();
        startup.restoreLayout();
        window.resize(width, height);
        window.show();
    }

private:
    MadeLog log;

public:
    KestrunMainWindow window;

private:
    KestrunStartupWindow startupWindow{window};
    KestrunStartup startup{startupWindow, nullptr};
};

} // namespace
