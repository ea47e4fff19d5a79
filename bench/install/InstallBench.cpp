// setup installs the build's installation layout into a sandbox (its own HOME, XDG and system folders),
// beside `cp -a` of the same tree; the installed uninstall removes it beside `rm -rf` of the copy. Both
// as ratios of wall time and of processor time (user and system, the children waited for included),
// the least of alternating rounds (KESTRUN_BENCH_ROUNDS, five at least). KESTRUN_BENCH_LAYOUT names
// another layout to install.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The layout installed: the build's own, or another one built with this setup in its bin/.
QString layoutFolder()
{
    const QString other = qEnvironmentVariable("KESTRUN_BENCH_LAYOUT");
    return other.isEmpty() ? QStringLiteral(KESTRUN_STAGE_DIR) : other;
}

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

void BM_SetupBesideCopy(benchmark::State &state)
{
    const QString stage = layoutFolder();
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KESTRUN_BENCH_ROUNDS"));
    for (auto _ : state) {
        Best install, copy, removal, remove;
        for (int round = 0; round < std::max(rounds, 5); ++round) {
            Sandbox box;
            const Run a = runProgram(stage + QStringLiteral("/bin/setup"), {}, box.environment, box.dir.path());
            const QString copied = box.dir.filePath(QStringLiteral("copy"));
            const Run b = runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), stage, copied}, box.environment,
                                     box.dir.path());
            const Run c = runProgram(box.prefix + QStringLiteral("/bin/uninstall"), {}, box.environment,
                                     box.dir.path());
            const Run d = runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), copied}, box.environment,
                                     box.dir.path());
            if (a.wallMs < 0 || b.wallMs < 0 || c.wallMs < 0 || d.wallMs < 0 || QFileInfo::exists(box.prefix)) {
                state.SkipWithError("an installation or removal failed");
                return;
            }
            install.add(a);
            copy.add(b);
            removal.add(c);
            remove.add(d);
        }
        state.SetIterationTime(install.wallMs / 1000.0);
        state.counters["setup_ms"] = install.wallMs;
        state.counters["cp_a_ms"] = copy.wallMs;
        state.counters["install_ratio"] = install.wallMs / copy.wallMs;
        state.counters["setup_cpu_ms"] = install.cpuMs;
        state.counters["cp_a_cpu_ms"] = copy.cpuMs;
        state.counters["install_cpu_ratio"] = install.cpuMs / copy.cpuMs;
        state.counters["uninstall_ms"] = removal.wallMs;
        state.counters["rm_rf_ms"] = remove.wallMs;
        state.counters["removal_ratio"] = removal.wallMs / remove.wallMs;
        state.counters["uninstall_cpu_ms"] = removal.cpuMs;
        state.counters["rm_rf_cpu_ms"] = remove.cpuMs;
        state.counters["removal_cpu_ratio"] = removal.cpuMs / remove.cpuMs;
    }
}
BENCHMARK(BM_SetupBesideCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
