// A 10-million-step loop run as a menu item's script: with events processed (as the IDE runs the
// user's scripts), without them (as target scripts run), and in duk. Prints the best of a few runs
// of each, the cost of the events beside the loop (goal: under 10 %) and the engine beside duk.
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
#include <functional>
#include <limits>

namespace {

const QString kLoop = QStringLiteral("for (var i = 0; i < 10000000; i++) {}\n");
constexpr int kRuns = 5;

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
    const double withEvents = bestMs([] { runMenuItemScript(kLoop, QStringLiteral("Loop")); });
    const int ticksWithEvents = ticks;
    const double withoutEvents = bestMs([&system] { system.runScript(kLoop, false); });

    QTemporaryDir dir;
    const double duk = dukMs(writeFile(dir, "loop.js", kLoop), writeFile(dir, "empty.js", QString()));

    std::printf("%-36s %10s\n", "10 million loop steps", "ms");
    std::printf("%-36s %10.1f\n", "menu item script, events on", withEvents);
    std::printf("%-36s %10.1f\n", "menu item script, events off", withoutEvents);
    if (duk >= 0)
        std::printf("%-36s %10.1f\n", "duk", duk);
    else
        std::printf("%-36s %10s\n", "duk", "not installed");
    std::printf("timer rounds served while the scripts ran: %d\n", ticksWithEvents);
    std::printf("events on / events off: %.3f (events cost %.1f %% of the loop; goal under 10 %%)\n",
                withEvents / withoutEvents, (withEvents / withoutEvents - 1) * 100);
    if (duk > 0)
        std::printf("events on / duk: %.2f, events off / duk: %.2f\n", withEvents / duk, withoutEvents / duk);
    return 0;
}
