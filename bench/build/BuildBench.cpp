// No-op builds beside ninja -n and make -q over the same files and dependency files: a generated
// library project of 2,000 C files (20 headers each, 3 folder levels, two inherited
// configurations), built in-process and by tessick, and one of 8 files, where tessick's start-up
// counts. The three programs run in turn, and the figures end with the ratios of their medians to
// ninja and make, with the no-op right after a build that ran commands beside ninja -n after
// ninja's own build, and with the number of shared libraries each program loads before it looks
// at the first file.
#include "build/ARMBuildSystem.h"

#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString cfg = QStringLiteral("Debug");
const QString stage = QStringLiteral(KESTRUN_STAGE_DIR);

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

// Stands in for the tools: every command "writes" its outputs, "rm" removes.
struct TouchBuilder : Builder
{
    QStringList outputs;
    QStringList commandLine;
    int executed = 0;
    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override { outputs.clear(); }
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &c) override { commandLine = c; }
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &f) override { outputs = f; }
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override
    {
        ++executed;
        if (commandLine.value(0) == QLatin1String("rm")) {
            QFile::remove(commandLine.value(1));
            return;
        }
        for (const QString &o : outputs)
            write(o, "");
    }
    void error(const QString &) override {}
};

// A library project of generated C files, built once through the stand-in tools so that every
// output and command record exists, and the build.ninja and Makefile of the same graph, with
// ninja's log made by one real ninja run.
struct Generated
{
    QTemporaryDir dir;
    QString project;
    QString solutionPath;
    QString config;
    QDateTime libraryTime;

    Generated(int fileCount, int headerCount, int headersPerFile)
    {
        // BENCH_KEEP=1 keeps the generated files for a look afterwards.
        if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "generated in %s\n", qPrintable(dir.path()));
        }
        config = dir.path() + QStringLiteral("/config");
        project = dir.path() + QStringLiteral("/lib");
        // The directory macros as tessick sets them.
        const QString veskDir = QDir(stage).canonicalPath();
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), veskDir);
        setMacro(globalMacroMap(), QStringLiteral("PackagesDir"), veskDir);
        setMacro(globalMacroMap(), QStringLiteral("TargetsDir"), veskDir + QStringLiteral("/targets"));
        setMacro(globalMacroMap(), QStringLiteral("SamplesDir"), veskDir + QStringLiteral("/samples"));
        // The settings tessick reads, so that the commands recorded here are the ones it makes.
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        ARMKestrunEnvironmentSettings settings;
        environmentSettings = &settings;
        settings.defineProperties();
        for (int h = 0; h < headerCount; ++h)
            write(project + QStringLiteral("/inc/h%1.h").arg(h), "int x;\n");
        QByteArray makefile = "all: Debug/lib.a\n";
        QByteArray ninja = "rule cc\n  command = touch $out\n  depfile = $out.d\n"
                           "rule ar\n  command = touch $out\n";
        QByteArray objects;
        QStringList sources;
        for (int i = 0; i < fileCount; ++i) {
            const QString rel = QStringLiteral("l%1/m%2/n%3/f%4.c").arg(i % 4).arg(i % 5).arg(i % 7).arg(i);
            write(project + QLatin1Char('/') + rel, "int f(void) { return 0; }\n");
            sources << rel;
            const QByteArray obj = QStringLiteral("Debug/f%1.o").arg(i).toUtf8();
            QByteArray deps = obj + ": " + rel.toUtf8();
            for (int h = 0; h < headersPerFile; ++h)
                deps += " \\\n inc/h" + QByteArray::number((i + h * 7) % headerCount) + ".h";
            write(project + QStringLiteral("/Debug/f%1.d").arg(i), deps + "\n");
            write(project + QStringLiteral("/Debug/f%1.o.d").arg(i), deps + "\n");
            makefile += obj + ": " + rel.toUtf8() + "\n\ttouch $@\n";
            ninja += "build " + obj + ": cc " + rel.toUtf8() + "\n";
            objects += ' ' + obj;
        }
        makefile += "Debug/lib.a:" + objects + "\n\ttouch $@\n-include Debug/*.o.d\n";
        ninja += "build Debug/lib.a: ar" + objects + "\n";
        write(project + QStringLiteral("/Makefile"), makefile);
        write(project + QStringLiteral("/build.ninja"), ninja);

        {
            ARMProjectSystem ps;
            ARMBuildSystem bs{QStringList()};
            ProjectElement *s = ps.newSolution(QStringLiteral("S"), dir.path());
            ProjectElement *p = ps.newProject(s, QStringLiteral("lib"), project, QStringLiteral("Library"));
            ps.newConfiguration(s, QStringLiteral("Base"), false);
            ps.newConfiguration(s, cfg, false);
            ps.setInheritedConfigurations(s, cfg, {QStringLiteral("Base")});
            ps.setPropertyValue(p, QStringLiteral("arm_core_type"), QStringLiteral("Base"), QStringLiteral("ARM7TDMI"));
            for (const QString &rel : sources)
                ps.addFile(p, project + QLatin1Char('/') + rel, false);
            ps.writeSolution(s);
            solutionPath = s->absoluteFilePath();
            delete s;
        }
        {
            // One build through the stand-in tools leaves every output and its command record.
            ARMProjectSystem ps;
            ARMBuildSystem bs{QStringList()};
            ps.openSolution(solutionPath);
            TouchBuilder touch;
            bs.build(ps.root(), cfg, &touch, BuildQuiet, true, false);
            ps.closeSolution();
        }
        QProcess::execute(QStringLiteral("ninja"), {QStringLiteral("-C"), project, QStringLiteral("-j3")});
        // Sources and headers before the objects, and those before the library, in the past, so
        // that what a real build writes later is newer than all of them.
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
            QStringLiteral("cd '%1' && find inc l0 l1 l2 l3 -type f -exec touch -d '-3 minutes' {} + "
                           "&& touch -d '-2 minutes' Debug/*.o && touch -d '-1 minute' Debug/lib.a").arg(project)});
        libraryTime = QFileInfo(project + QStringLiteral("/Debug/lib.a")).lastModified();
        environmentSettings = nullptr;
    }
};

Generated &large()
{
    static Generated g(2000, 200, 20);
    return g;
}

Generated &small()
{
    static Generated g(8, 8, 4);
    return g;
}

// Wall-clock and CPU (user + system) times of each case, in milliseconds, one a run. The machine
// may be shared, so the CPU times are shown as well: they do not count time spent waiting for a core.
std::map<std::string, std::vector<double>> g_times;
std::map<std::string, std::vector<double>> g_cpuTimes;

void keep(const std::string &name, double ms, double cpuMs)
{
    g_times[name].push_back(ms);
    g_cpuTimes[name].push_back(cpuMs);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double processCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage u;
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
        + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_NoOpBuildInProcess(benchmark::State &state)
{
    Generated &g = large();
    ARMKestrunEnvironmentSettings settings;
    environmentSettings = &settings;
    settings.defineProperties();
    ARMProjectSystem ps;
    ARMBuildSystem bs{QStringList()};
    ps.openSolution(g.solutionPath);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = processCpuMs();
        TouchBuilder builder;
        const BuildResult r = bs.build(ps.root(), cfg, &builder, BuildQuiet, true, false);
        keep("2000 in-process", timer.nsecsElapsed() / 1e6, processCpuMs() - cpu);
        state.counters["commands"] = builder.executed;
        state.counters["result"] = r;
    }
    ps.closeSolution();
    environmentSettings = nullptr;
}
BENCHMARK(BM_NoOpBuildInProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

struct Run
{
    bool built = false;   // the library's time moved: the no-op build built something
    int exitCode = -1;
    QByteArray out;
};

// One run of a program in the project's folder; timed under name unless name is empty.
Run runProgram(Generated &g, const std::string &name, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(g.project);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g.config);
    // tessick's no-op records stay with the generated files.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), g.dir.path() + QStringLiteral("/cache"));
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    const double cpu = childrenCpuMs();
    p.start(program, args);
    p.waitForFinished(-1);
    if (!name.empty())
        keep(name, timer.nsecsElapsed() / 1e6, childrenCpuMs() - cpu);
    Run r;
    r.out = p.readAllStandardOutput();
    r.exitCode = p.exitCode();
    r.built = QFileInfo(g.project + QStringLiteral("/Debug/lib.a")).lastModified() != g.libraryTime;
    return r;
}

// The time of the library as the last build left it, which no no-op build may change.
void noteLibraryTime(Generated &g)
{
    g.libraryTime = QFileInfo(g.project + QStringLiteral("/Debug/lib.a")).lastModified();
}

// A build right after an edit of one source (untimed: it compiles with the real tools, or touches),
// then the program's no-op build, timed under name: the no-op a user runs after building.
Run noOpAfterBuild(Generated &g, const std::string &name, const QString &program, const QStringList &buildArgs,
                   const QStringList &noOpArgs)
{
    const QString source = g.project + QStringLiteral("/l0/m0/n0/f0.c");
    const QByteArray path = QFile::encodeName(source);
    ::utimensat(AT_FDCWD, path.constData(), nullptr, 0);
    const Run build = runProgram(g, "", program, buildArgs);
    noteLibraryTime(g);
    Run r = runProgram(g, name, program, noOpArgs);
    if (build.exitCode != 0)
        r.exitCode = build.exitCode;
    return r;
}

// tessick, tessick-full ("full": the program tessick starts when no record answers; "full-cold":
// the same without its store of build files), ninja -n and make -q in turn, run after run
// (A B C D E A B C D E), so that a load on the machine falls on each
// alike; the ratios are of the medians. One untimed run of each comes first, as one
// real ninja run made ninja's log: tessick's first no-op build leaves the record later ones
// repeat from. Every tessick run must print what the first one printed. Before them, each run
// times the no-op right after a build that ran commands ("after-build"): one source is touched
// and built by tessick, which compiles it and archives the library with the real tools, and by
// ninja, beside ninja -n after it.
void pairedNoOps(benchmark::State &state, Generated &g, const std::string &files)
{
    const QString tessick = stage + QStringLiteral("/bin/tessick");
    const QStringList tessickArgs{g.solutionPath, QStringLiteral("-config"), cfg};
    // A file changed within the file system's last clock tick cannot vouch for itself: tessick
    // leaves no record while the generated files are that new.
    QThread::msleep(200);
    runProgram(g, "", QStringLiteral("ninja"), {QStringLiteral("-n")});
    runProgram(g, "", QStringLiteral("make"), {QStringLiteral("-q")});
    const Run first = runProgram(g, "", tessick, tessickArgs);
    for (auto _ : state) {
        const Run nb = noOpAfterBuild(g, files + " ninja-after-build", QStringLiteral("ninja"), {},
                                      {QStringLiteral("-n")});
        const Run tb = noOpAfterBuild(g, files + " after-build", tessick, tessickArgs, tessickArgs);
        if (tb.out != first.out || tb.exitCode != first.exitCode || nb.exitCode != 0 || tb.built || nb.built) {
            std::fprintf(stderr, "%s", tb.out.constData());
            state.SkipWithError("a build or the no-op after it failed or printed otherwise");
            break;
        }
        const Run t = runProgram(g, files + " tessick", tessick, tessickArgs);
        // The full program, as a no-op build runs when it cannot be answered from a record: with
        // the store of the build files the last one read, and without it (as for the files a
        // build rewrote), which reads them all and keeps them again.
        const Run full = runProgram(g, files + " full", stage + QStringLiteral("/bin/tessick-full"), tessickArgs);
        QDir(g.dir.path() + QStringLiteral("/cache/tessick/files")).removeRecursively();
        const Run cold = runProgram(g, files + " full-cold", stage + QStringLiteral("/bin/tessick-full"), tessickArgs);
        const Run n = runProgram(g, files + " ninja", QStringLiteral("ninja"), {QStringLiteral("-n")});
        const Run m = runProgram(g, files + " make", QStringLiteral("make"), {QStringLiteral("-q")});
        if (first.built || t.built || full.built || cold.built || n.built || m.built) {
            std::fprintf(stderr, "%s", t.out.constData());
            state.SkipWithError("the no-op build built something");
            break;
        }
        if (t.out != first.out || t.exitCode != first.exitCode || full.out != first.out || full.exitCode != first.exitCode
            || cold.out != first.out || cold.exitCode != first.exitCode) {
            state.SkipWithError("tessick printed or ended otherwise than its first no-op build");
            break;
        }
        state.counters["exit"] = t.exitCode;
        // A no-op says that it builds the project (tessick), nothing (make -q) or that there is no work (ninja).
        state.counters["output_lines"] = t.out.count('\n');
    }
}

void BM_NoOps2000(benchmark::State &s) { pairedNoOps(s, large(), "2000"); }
void BM_NoOps8(benchmark::State &s) { pairedNoOps(s, small(), "8"); }
BENCHMARK(BM_NoOps2000)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_NoOps8)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

// The shared libraries the dynamic loader maps for a program (as ldd lists them, the loader itself
// included), counted before it runs.
int librariesLoaded(const QString &program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    if (!p.waitForFinished(10000))
        return -1;
    int count = 0;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.contains(".so") && !line.contains("linux-vdso"))
            ++count;
    }
    return count;
}

QString programPath(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

// True when the program names a dynamic loader (it is not linked statically).
bool isDynamic(const QString &program)
{
    QProcess p;
    p.start(QStringLiteral("readelf"), {QStringLiteral("-l"), program});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().contains("INTERP");
}

void printRatios()
{
    const auto med = [](const std::map<std::string, std::vector<double>> &table, const std::string &name) {
        auto it = table.find(name);
        return it == table.end() ? 0.0 : median(it->second);
    };
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nno-op builds, medians of the runs: wall-clock ms (CPU ms) and ratios to ninja -n and make -q\n");
    for (const char *files : {"2000", "8"}) {
        const std::string f(files);
        const double ninja = med(g_times, f + " ninja"), ninjaCpu = med(g_cpuTimes, f + " ninja");
        const double make = med(g_times, f + " make"), makeCpu = med(g_cpuTimes, f + " make");
        std::printf("  %s files: ninja -n %.1f (%.1f), make -q %.1f (%.1f)\n", files, ninja,
                    ninjaCpu, make, makeCpu);
        for (const char *ours : {"in-process", "tessick", "full", "full-cold"}) {
            const double t = med(g_times, f + " " + ours), cpu = med(g_cpuTimes, f + " " + ours);
            if (t <= 0)
                continue;
            std::printf("    %-10s %7.1f (%6.1f)   %.2fx (%.2fx) ninja   %.2fx (%.2fx) make\n", ours,
                        t, cpu, ratio(t, ninja), ratio(cpu, ninjaCpu), ratio(t, make),
                        ratio(cpu, makeCpu));
        }
        // Right after a build that ran commands, beside ninja -n right after ninja's own build.
        const double after = med(g_times, f + " after-build"), afterCpu = med(g_cpuTimes, f + " after-build");
        const double ninjaAfter = med(g_times, f + " ninja-after-build");
        const double ninjaAfterCpu = med(g_cpuTimes, f + " ninja-after-build");
        if (after > 0)
            std::printf("    %-10s %7.1f (%6.1f)   %.2fx (%.2fx) ninja -n after its build %.1f (%.1f)\n",
                        "after-build", after, afterCpu, ratio(after, ninjaAfter), ratio(afterCpu, ninjaAfterCpu),
                        ninjaAfter, ninjaAfterCpu);
    }
    // Start-up: what the loader maps before the first file is looked at. tessick is a front end
    // linked statically; tessick-full, which it starts when a build has work, loads the toolkit.
    const QString front = stage + QStringLiteral("/bin/tessick");
    const int ours = isDynamic(front) ? librariesLoaded(front) : 0;
    const int full = librariesLoaded(stage + QStringLiteral("/bin/tessick-full"));
    const int ninjaLibraries = librariesLoaded(programPath(QStringLiteral("ninja")));
    const int makeLibraries = librariesLoaded(programPath(QStringLiteral("make")));
    std::printf("  shared libraries loaded: tessick %d (tessick-full %d), ninja %d, make %d   %.2fx ninja   %.2fx make\n",
                ours, full, ninjaLibraries, makeLibraries, ratio(ours, ninjaLibraries), ratio(ours, makeLibraries));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
