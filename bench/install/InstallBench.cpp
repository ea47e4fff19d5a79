// setup installs the build's installation layout into a sandbox (its own HOME, XDG and system folders),
// beside `cp -a` of the same tree; the installed uninstall removes it beside `rm -rf` of the copy. Both
// as ratios, best of alternating rounds. KESTRUN_BENCH_LAYOUT names another layout to install.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>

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

double runMs(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
             const QString &folder)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

void BM_SetupBesideCopy(benchmark::State &state)
{
    const QString stage = layoutFolder();
    for (auto _ : state) {
        double install = 1e300, copy = 1e300, removal = 1e300, remove = 1e300;
        for (int round = 0; round < 3; ++round) {
            Sandbox box;
            const double a = runMs(stage + QStringLiteral("/bin/setup"), {}, box.environment, box.dir.path());
            const QString copied = box.dir.filePath(QStringLiteral("copy"));
            const double b = runMs(QStringLiteral("cp"), {QStringLiteral("-a"), stage, copied}, box.environment,
                                   box.dir.path());
            const double c = runMs(box.prefix + QStringLiteral("/bin/uninstall"), {}, box.environment, box.dir.path());
            const double d = runMs(QStringLiteral("rm"), {QStringLiteral("-rf"), copied}, box.environment,
                                   box.dir.path());
            if (a < 0 || b < 0 || c < 0 || d < 0 || QFileInfo::exists(box.prefix)) {
                state.SkipWithError("an installation or removal failed");
                return;
            }
            install = std::min(install, a);
            copy = std::min(copy, b);
            removal = std::min(removal, c);
            remove = std::min(remove, d);
        }
        state.SetIterationTime(install / 1000.0);
        state.counters["setup_ms"] = install;
        state.counters["cp_a_ms"] = copy;
        state.counters["install_ratio"] = install / copy;
        state.counters["uninstall_ms"] = removal;
        state.counters["rm_rf_ms"] = remove;
        state.counters["removal_ratio"] = removal / remove;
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
