// setup installs the build's whole installation layout into a sandbox (its own HOME, XDG and system
// folders), beside `cp -a` of the same tree; the installed uninstall removes it beside `rm -rf` of the
// copy. Both as ratios of wall time and of processor time (user and system, the children waited for
// included), the least of --rounds alternating rounds (nine unless told). --layout (or
// KESTRUN_BENCH_LAYOUT) names another layout built with this setup in its bin/; a layout without the
// IDE is refused, since the fixed costs of a run would then be all that is measured.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sandbox
{
    QTemporaryDir dir;
    QProcessEnvironment environment;
    QString prefix;
    Sandbox()
    {
        environment = QProcessEnvironment::systemEnvironment();
        // No display: the run nobody watches, as the copy is.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("tmp")));
        for (const char *name : {"home", "data", "config", "all", "sys", "tmp"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("all")));
        environment.insert(QStringLiteral("KESTRUN_SYSTEM_ROOT"), dir.filePath(QStringLiteral("sys")));
        environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        const QString opt = ::geteuid() == 0 ? dir.filePath(QStringLiteral("sys/opt"))
                                             : dir.filePath(QStringLiteral("home/.local/opt"));
        prefix = opt + QStringLiteral("/Tellwyn Associates Limited/Ferrovane for ARM 1.7");
    }
};

// One run of a program: its wall time and the processor time (user and system) of it and of the
// children it waited for, in milliseconds; negative when it failed.
struct Run
{
    double wallMs = -1;
    double cpuMs = -1;
};

Run runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &folder)
{
    std::vector<QByteArray> strings;
    strings.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        strings.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStrings;
    for (const QString &entry : environment.toStringList())
        envStrings.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(where.constData()) != 0)
            ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Run run;
    if (pid < 0)
        return run;
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.wallMs = wall;
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

// The least wall and the least processor time over the rounds.
struct Best
{
    double wallMs = 1e300;
    double cpuMs = 1e300;
    void add(const Run &run)
    {
        wallMs = std::min(wallMs, run.wallMs);
        cpuMs = std::min(cpuMs, run.cpuMs);
    }
};

void printPair(const char *what, const Best &ours, const char *peer, const Best &theirs, double goal)
{
    std::printf("%-10s %9.1f ms  %-7s %9.1f ms  ratio %5.2f (goal %.1f)   processor %8.1f ms / %8.1f ms  ratio %5.2f\n",
                what, ours.wallMs, peer, theirs.wallMs, ours.wallMs / theirs.wallMs, goal, ours.cpuMs, theirs.cpuMs,
                ours.cpuMs / theirs.cpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString layout = qEnvironmentVariable("KESTRUN_BENCH_LAYOUT", QStringLiteral(KESTRUN_STAGE_DIR));
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc)
            layout = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "bench_install: usage: bench_install [--rounds N] [--layout FOLDER]\n");
            return 1;
        }
    }
    for (const char *needed : {"bin/setup", "bin/brandle", "bin/kestrun", "lib", "html", "targets"}) {
        if (!QFileInfo::exists(layout + QLatin1Char('/') + QLatin1String(needed))) {
            std::fprintf(stderr, "bench_install: %s is not a whole installation layout (no %s): build the whole tree\n",
                         qPrintable(layout), needed);
            return 1;
        }
    }
    qint64 entries = 0;
    qint64 bytes = 0;
    for (QDirIterator it(layout, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        ++entries;
        if (it.fileInfo().isFile() && !it.fileInfo().isSymLink())
            bytes += it.fileInfo().size();
    }
    std::printf("layout %s: %lld entries, %.1f MiB; least of %d rounds\n", qPrintable(layout), entries,
                double(bytes) / (1024.0 * 1024.0), rounds);

    Best install, copy, removal, remove;
    for (int round = 0; round < rounds; ++round) {
        Sandbox box;
        const QString copied = box.dir.filePath(QStringLiteral("copy"));
        // Alternate which side goes first, so neither always meets the caches the other warmed.
        Run a, b;
        if (round % 2 == 0) {
            a = runProgram(layout + QStringLiteral("/bin/setup"), {}, box.environment, box.dir.path());
            b = runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), layout, copied}, box.environment, box.dir.path());
        } else {
            b = runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), layout, copied}, box.environment, box.dir.path());
            a = runProgram(layout + QStringLiteral("/bin/setup"), {}, box.environment, box.dir.path());
        }
        const Run c = runProgram(box.prefix + QStringLiteral("/bin/uninstall"), {}, box.environment, box.dir.path());
        const Run d = runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), copied}, box.environment, box.dir.path());
        if (a.wallMs < 0 || b.wallMs < 0 || c.wallMs < 0 || d.wallMs < 0 || QFileInfo::exists(box.prefix)) {
            std::fprintf(stderr, "bench_install: round %d: an installation or removal failed (setup %s, cp %s, "
                                 "uninstall %s, rm %s, prefix %s)\n",
                         round + 1, a.wallMs < 0 ? "failed" : "ok", b.wallMs < 0 ? "failed" : "ok",
                         c.wallMs < 0 ? "failed" : "ok", d.wallMs < 0 ? "failed" : "ok",
                         QFileInfo::exists(box.prefix) ? "left" : "gone");
            return 1;
        }
        install.add(a);
        copy.add(b);
        removal.add(c);
        remove.add(d);
    }
    printPair("setup", install, "cp -a", copy, 1.5);
    printPair("uninstall", removal, "rm -rf", remove, 2.0);
    return 0;
}
