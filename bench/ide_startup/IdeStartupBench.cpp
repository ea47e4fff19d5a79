// The IDE started from the staged installation on the sample solution, timed until the window that
// shows main.c takes a typed key (the key marks the document modified in the caption), beside
// qtcreator and geany opening the same main.c: a first start with fresh settings, then a second start
// on the settings the first left. Each program runs on the cores the caller gives this benchmark
// (taskset -c 0,1 bench_ide_startup for two) under an X server of its own with a window manager; the
// programs take turns, one first and second start of each a round (--rounds N, 9 by default), and
// the medians are printed with the medians, lowest and highest of the rounds' ratios to geany's and
// qtcreator's, with the resident memory of each when the key is taken. The IDE opens main.c from the
// session kept beside the solution.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "../ChildRuns.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int waitLimitMs = 30000;

QString display;

QByteArray runTool(const QStringList &command)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(command.front(), command.mid(1));
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return p.readAllStandardOutput().trimmed();
}

QByteArray findWindow(const QString &pattern)
{
    const QByteArray found = runTool({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), pattern});
    return found.split('\n').front();
}

QByteArray windowName(const QByteArray &window)
{
    return runTool({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), QString::fromLatin1(window)});
}

// A visible window of the process wider than the splash screen (590 pixels).
bool mainWindowShown(qint64 pid)
{
    const QList<QByteArray> windows = runTool({QStringLiteral("xdotool"), QStringLiteral("search"),
                                               QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                               QString::number(pid)})
                                          .split('\n');
    for (const QByteArray &window : windows) {
        if (window.isEmpty())
            continue;
        const QByteArray geometry = runTool({QStringLiteral("xdotool"), QStringLiteral("getwindowgeometry"),
                                             QString::fromLatin1(window)});
        const int at = geometry.indexOf("Geometry: ");
        if (at >= 0 && geometry.mid(at + 10).split('x').front().toInt() > 600)
            return true;
    }
    return false;
}

// A first start's notice (qtcreator's plugin messages) is answered as a user would.
bool answerNotice()
{
    const QByteArray notice = findWindow(QStringLiteral("^Plugin Loader Messages"));
    if (notice.isEmpty())
        return false;
    runTool({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"),
             QString::fromLatin1(notice), QStringLiteral("key"), QStringLiteral("Return")});
    return true;
}

// The session the IDE keeps beside the solution, holding main.c as the one open editor, so that
// starting on the solution opens main.c as the other programs open it.
void writeSession(const QString &solution, const QString &file)
{
    QFile session(QFileInfo(solution).path() + QLatin1Char('/') + QFileInfo(solution).completeBaseName() +
                  QStringLiteral(".vzs"));
    if (!session.open(QIODevice::WriteOnly))
        return;
    QString path = file.toHtmlEscaped();
    session.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE Kestrun_for_ARM_Session_File>\n<session>\n <Files>\n"
                                 "  <SessionOpenFile path=\"%1\" selected=\"1\" useTextEdit=\"1\" useBinaryEdit=\"0\""
                                 " x=\"0\" y=\"0\" top=\"0\" left=\"0\" codecName=\"UTF-8\" debugPath=\"\"/>\n"
                                 " </Files>\n</session>\n")
                      .arg(path)
                      .toUtf8());
}

struct Program
{
    const char *name;
    QString executable;
    // Arguments given the fresh settings folder and the file.
    std::function<QStringList(const QString &settings, const QString &file)> arguments;
    // Whether the caption shows the document modified; where it does not (qtcreator), the time is
    // taken when the key has been sent to the activated window: a lower bound of that program's time.
    bool captionShowsChange = true;
};

// The processor time all threads of a running process have used so far, in ms (the kernel's
// schedstat, in ns): steadier than the wall time on a busy machine.
double processorMs(qint64 pid)
{
    double ns = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// The resident memory of a running process, in MiB.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Timing
{
    double ms;
    double processorMs;
    double residentMiB;
};

// Milliseconds from the start until the caption of the window showing main.c changes after a key;
// nothing when that did not happen in time.
// settings: the program's settings folder, fresh for a first start, the first's for a second.
std::optional<Timing> timeOnce(const Program &program, const QString &file, const QTemporaryDir &settings,
                               bool anyWindow = false)
{
    QProcess process;
    // The same plain environment for every program: no tool folders of this machine on the path
    // (a first start that detects tools would time this machine's path), no session bus, no GL.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), settings.path());
    env.insert(QStringLiteral("HOME"), settings.path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QFileInfo(file).absolutePath());
    QElapsedTimer timer;
    timer.start();
    // The child keeps this process's cores.
    process.start(program.executable, program.arguments(settings.path(), file));
    std::optional<Timing> result;
    const auto now = [&] {
        return Timing{double(timer.nsecsElapsed()) / 1e6, processorMs(process.processId()),
                      residentMiB(process.processId())};
    };
    QByteArray window;
    while (timer.elapsed() < waitLimitMs && process.state() != QProcess::NotRunning) {
        if (anyWindow) {
            if (mainWindowShown(process.processId())) {
                result = now();
                break;
            }
        } else {
            window = findWindow(QStringLiteral("main\\.c"));
            if (!window.isEmpty())
                break;
        }
        answerNotice();
        QThread::msleep(5);
    }
    if (!window.isEmpty()) {
        const QByteArray before = windowName(window);
        const auto typeKey = [&window] {
            runTool({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::fromLatin1(window)});
            runTool({QStringLiteral("xdotool"), QStringLiteral("type"), QStringLiteral("x")});
        };
        typeKey();
        if (!program.captionShowsChange)
            result = now();
        while (!result && timer.elapsed() < waitLimitMs) {
            const QByteArray name = windowName(window);
            if (!name.isEmpty() && name != before) {
                result = now();
                break;
            }
            // A notice that came up over the window took the key: answered, the key goes again.
            if (answerNotice())
                typeKey();
            QThread::msleep(2);
        }
    }
    // Asked to end, so that a program that keeps its settings at the end has them for the second start.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return result;
}

// The starts of one program in the rounds: [0] first, [1] second.
struct Starts
{
    const Program *program;
    bool anyWindow;
    std::vector<Timing> starts[2];
    bool failed = false;
};

// The programs take turns, a first and a second start of each per round, so that a change in the
// machine's load falls on all of them alike; the i-th start of each program is of round i.
void takeTurns(std::vector<Starts> &all, const QString &file, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        for (Starts &s : all) {
            if (s.failed || s.program->executable.isEmpty())
                continue;
            QTemporaryDir settings;
            for (auto &start : s.starts) {
                const auto t = timeOnce(*s.program, file, settings, s.anyWindow);
                if (!t) {
                    s.failed = true; // a program that never shows the file will not show it on the next run either
                    break;
                }
                start.push_back(*t);
            }
        }
    }
}

template <typename Field> double medianOf(const std::vector<Timing> &runs, Field field)
{
    std::vector<double> values;
    for (const Timing &t : runs)
        values.push_back(field(t));
    return median(values);
}

QString figure(const std::vector<Timing> &runs)
{
    if (runs.empty())
        return QStringLiteral("n/a");
    return QStringLiteral("%1 ms (processor %2 ms), %3 MiB resident")
        .arg(medianOf(runs, [](const Timing &t) { return t.ms; }), 0, 'f', 0)
        .arg(medianOf(runs, [](const Timing &t) { return t.processorMs; }), 0, 'f', 0)
        .arg(medianOf(runs, [](const Timing &t) { return t.residentMiB; }), 0, 'f', 1);
}

// The median, lowest and highest of the rounds' ratios of a field, ours over theirs.
QString ratios(const std::vector<Timing> &ours, const std::vector<Timing> &theirs, double Timing::*field)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (theirs[i].*field > 0)
            r.push_back(ours[i].*field / (theirs[i].*field));
    if (r.empty())
        return QStringLiteral("n/a");
    return QStringLiteral("%1 (%2-%3, %4 rounds)")
        .arg(median(r), 0, 'f', 2)
        .arg(*std::min_element(r.begin(), r.end()), 0, 'f', 2)
        .arg(*std::max_element(r.begin(), r.end()), 0, 'f', 2)
        .arg(r.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::atoi(argv[i + 1]));
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    for (const char *tool : {"Xvfb", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("ide_startup: %s is not installed, nothing measured\n", tool);
            return 0;
        }
    }
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    QByteArray number;
    for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    QProcess openbox;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    openbox.setProcessEnvironment(env);
    openbox.start(QStringLiteral("openbox"), {});
    QThread::msleep(500);

    // A writable copy of the sample, so nothing the programs write lands in the staged one.
    QTemporaryDir work;
    const QString sample = work.filePath(QStringLiteral("Hello"));
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), sample});
    const QString solution = sample + QStringLiteral("/Hello.vzp");
    const QString mainC = sample + QStringLiteral("/src/main.c");
    writeSession(solution, mainC);

    const Program kestrun{"kestrun", QStringLiteral(KESTRUN_STAGE_DIR "/bin/kestrun"),
                          [&](const QString &, const QString &) { return QStringList{solution}; }};
    const Program qtcreator{"qtcreator", QStandardPaths::findExecutable(QStringLiteral("qtcreator")),
                            [](const QString &settings, const QString &file) {
                                return QStringList{QStringLiteral("-settingspath"), settings, QStringLiteral("-noload"),
                                                   QStringLiteral("Welcome"), file};
                            },
                            false};
    const Program geany{"geany", QStandardPaths::findExecutable(QStringLiteral("geany")),
                        [](const QString &settings, const QString &file) {
                            return QStringList{QStringLiteral("-c"), settings, QStringLiteral("-i"), file};
                        }};

    // The second kestrun row: until the main window is on the screen, whatever it shows.
    std::vector<Starts> all = {{&kestrun, false, {}, false}, {&kestrun, true, {}, false}, {&qtcreator, false, {}, false}, {&geany, false, {}, false}};
    takeTurns(all, mainC, rounds);
    const Starts &ide = all[0], &ideWindow = all[1], &creator = all[2], &light = all[3];

    std::printf("Start-up until the window with main.c takes a key (medians of %d rounds taking turns, %d cores, Xvfb + "
                "openbox):\n",
                rounds, coreCount);
    const char *const kinds[2] = {"first start", "second start"};
    for (int k = 0; k < 2; ++k) {
        std::printf(" %s:\n", kinds[k]);
        std::printf("  kestrun    %s\n", qPrintable(figure(ide.starts[k])));
        std::printf("  kestrun until its main window shows: %s\n", qPrintable(figure(ideWindow.starts[k])));
        std::printf("  qtcreator  %s (until the key is sent: its caption does not show the change)\n",
                    qPrintable(figure(creator.starts[k])));
        std::printf("  geany      %s\n", qPrintable(figure(light.starts[k])));
        std::printf("  kestrun / qtcreator = %s (goal <= 0.6)\n", qPrintable(ratios(ide.starts[k], creator.starts[k], &Timing::ms)));
        std::printf("  kestrun / geany     = %s (goal <= 0.8); memory %s (goal <= 1.2)\n",
                    qPrintable(ratios(ide.starts[k], light.starts[k], &Timing::ms)),
                    qPrintable(ratios(ide.starts[k], light.starts[k], &Timing::residentMiB)));
    }
    if (ide.starts[0].empty())
        std::printf("  kestrun showed no window with main.c within %d s\n", waitLimitMs / 1000);

    openbox.kill();
    openbox.waitForFinished(2000);
    xvfb.kill();
    xvfb.waitForFinished(2000);
    return 0;
}
