// A 10-million-step loop run as a menu item's script: with events processed (as the IDE runs the
// user's scripts), without them (as target scripts run), and in duk. The two runs in the IDE take
// turns and are timed by the CPU time of the GUI thread (the event rounds run there too), which a
// busy machine disturbs less than the wall clock; duk is timed by the wall clock less its time for
// an empty script. Prints the best of a few runs of each, the cost of the events beside the loop
// (goal: under 10 %) and the engine beside duk.
#include "ide/scripting/IdeScriptHooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>

namespace {

const QString kLoop = QStringLiteral("for (var i = 0; i < 10000000; i++) {}\n");
constexpr int kRuns = 7;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double cpuMs(const std::function<void()> &run)
{
    const double start = threadCpuMs();
    run();
    return threadCpuMs() - start;
}

double bestMs(const std::function<void()> &run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// duk's time for a file, less its time for an empty one; negative when duk is not installed.
double dukMs(const QString &loop, const QString &empty)
{
    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    if (duk.isEmpty())
        return -1;
    auto runFile = [&](const QString &file) {
        return bestMs([&] {
            QProcess process;
            process.start(duk, {file});
            process.waitForFinished(-1);
        });
    };
    return runFile(loop) - runFile(empty);
}

QString writeFile(const QTemporaryDir &dir, const char *name, const QString &text)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return file.fileName();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QMainWindow window;
    IdeScriptHooks hooks(&window);
    window.show();
    // The IDE keeps timers of its own running (status bar, polls); one here gives every event round
    // something to do.
    int ticks = 0;
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, [&ticks] { ++ticks; });
    status.start(10);

    VeskScriptSystem &system = VeskScriptSystem::instance();
    double withEvents = std::numeric_limits<double>::max();
    double withoutEvents = withEvents;
    int ticksWithEvents = 0;
    for (int i = 0; i < kRuns; ++i) {
        const int before = ticks;
        withEvents = std::min(withEvents, cpuMs([] { runMenuItemScript(kLoop, QStringLiteral("Loop")); }));
        ticksWithEvents += ticks - before;
        withoutEvents = std::min(withoutEvents, cpuMs([&system] { system.runScript(kLoop, false); }));
    }

    QTemporaryDir dir;
    const double duk = dukMs(writeFile(dir, "loop.js", kLoop), writeFile(dir, "empty.js", QString()));

    std::printf("%-36s %10s\n", "10 million loop steps", "ms");
    std::printf("%-36s %10.1f\n", "menu item script, events on", withEvents);
    std::printf("%-36s %10.1f\n", "menu item script, events off", withoutEvents);
    if (duk >= 0)
        std::printf("%-36s %10.1f\n", "duk", duk);
    else
        std::printf("%-36s %10s\n", "duk", "not installed");
    std::printf("timer rounds served while the scripts ran with events: %d\n", ticksWithEvents);
    std::printf("events on / events off: %.3f (events cost %.1f %% of the loop; goal under 10 %%)\n",
                withEvents / withoutEvents, (withEvents / withoutEvents - 1) * 100);
    if (duk > 0)
        std::printf("events on / duk: %.2f, events off / duk: %.2f\n", withEvents / duk, withoutEvents / duk);
    return 0;
}
