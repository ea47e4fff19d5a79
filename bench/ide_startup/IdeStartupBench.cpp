// The IDE started from the staged installation on the sample solution, timed until the window that
// shows main.c takes a typed key (the key marks the document modified in the caption), beside
// qtcreator and geany opening the same main.c with fresh settings. Each program runs on two cores
// (taskset) under an X server of its own with a window manager; the programs take turns, and the
// median of a few runs of each is printed with the ratios to the goals. The IDE opens main.c from the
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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Five: over three runs geany's own median swung by a third between runs of the benchmark.
constexpr int runsPerProgram = 5;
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

struct Timing
{
    double ms;
    double processorMs;
};

// Milliseconds from the start until the caption of the window showing main.c changes after a key;
// nothing when that did not happen in time.
std::optional<Timing> timeOnce(const Program &program, const QString &file, bool anyWindow = false)
{
    QTemporaryDir settings;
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
    QStringList arguments = {QStringLiteral("-c"), QStringLiteral("0,1"), program.executable};
    arguments += program.arguments(settings.path(), file);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("taskset"), arguments);
    std::optional<Timing> result;
    const auto now = [&] { return Timing{double(timer.nsecsElapsed()) / 1e6, processorMs(process.processId())}; };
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
    process.kill();
    process.waitForFinished(5000);
    return result;
}

struct Run
{
    const Program *program;
    bool anyWindow;
    std::vector<double> times, processor;
    bool failed = false;
};

// The programs take turns, one run of each per round (A B A B), so that a change in the machine's
// load falls on all of them alike; the median of each is returned in the order given.
std::vector<std::optional<Timing>> medians(std::vector<Run> runs, const QString &file)
{
    for (int i = 0; i < runsPerProgram; ++i) {
        for (Run &run : runs) {
            if (run.failed || run.program->executable.isEmpty())
                continue;
            const auto t = timeOnce(*run.program, file, run.anyWindow);
            if (!t)
                run.failed = true;   // a program that never shows the file will not show it on the next run either
            else {
                run.times.push_back(t->ms);
                run.processor.push_back(t->processorMs);
            }
        }
    }
    std::vector<std::optional<Timing>> result;
    for (Run &run : runs) {
        if (run.times.empty()) {
            result.push_back(std::nullopt);
            continue;
        }
        std::sort(run.times.begin(), run.times.end());
        std::sort(run.processor.begin(), run.processor.end());
        result.push_back(Timing{run.times[run.times.size() / 2], run.processor[run.processor.size() / 2]});
    }
    return result;
}

QString figure(const std::optional<Timing> &t)
{
    return t ? QStringLiteral("%1 ms (processor %2 ms)").arg(t->ms, 0, 'f', 0).arg(t->processorMs, 0, 'f', 0)
             : QStringLiteral("n/a");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "taskset"}) {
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
    const auto times = medians({{&kestrun, false, {}, {}}, {&kestrun, true, {}, {}}, {&qtcreator, false, {}, {}}, {&geany, false, {}, {}}},
                               mainC);
    const auto &ide = times[0], &ideWindow = times[1], &creator = times[2], &light = times[3];

    std::printf("Start-up until the window with main.c takes a key (median of %d taking turns, 2 cores, Xvfb + openbox):\n",
                runsPerProgram);
    std::printf("  kestrun    %s\n", qPrintable(figure(ide)));
    std::printf("  kestrun until its main window shows: %s\n", qPrintable(figure(ideWindow)));
    std::printf("  qtcreator  %s (until the key is sent: its caption does not show the change)\n",
                qPrintable(figure(creator)));
    std::printf("  geany      %s\n", qPrintable(figure(light)));
    if (ide && creator)
        std::printf("  kestrun / qtcreator = %.2f (goal <= 0.6)\n", ide->ms / creator->ms);
    if (ide && light)
        std::printf("  kestrun / geany     = %.2f (goal <= 1)\n", ide->ms / light->ms);
    if (ide)
        std::printf("  kestrun under 1 s: %s\n", ide->ms < 1000 ? "yes" : "no");
    else
        std::printf("  kestrun showed no window with main.c within %d s\n", waitLimitMs / 1000);

    openbox.kill();
    openbox.waitForFinished(2000);
    xvfb.kill();
    xvfb.waitForFinished(2000);
    return 0;
}
