// A full build of 200 small C files into a library by the installed tessick, beside make -j1
// running the same commands: the difference is our overhead per command.
#include "build/ARMBuildSystem.h"
#include "build/BuildSystem.h"

#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int fileCount = 200;
const QString cfg = QStringLiteral("Debug");
const QString stage = QStringLiteral(KESTRUN_STAGE_DIR);

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

// Keeps every command of the build, in order, without running any.
struct ListingBuilder : Builder
{
    QString folder;
    QStringList commandLine;
    QByteArray recipe;
    int commands = 0;
    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override {}
    void setWorkingDirectory(const QString &f) override { folder = f; }
    void setCommandLine(const QStringList &c) override { commandLine = c; }
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &) override {}
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override
    {
        QStringList line = commandLine;
        if (line.value(0) == QLatin1String("rm"))
            line.insert(1, QStringLiteral("-f"));
        recipe += "\tcd " + BuildSystem::joinShellCommand({folder}).toUtf8() + " && "
            + BuildSystem::joinShellCommand(line).toUtf8().replace('$', "$$") + "\n";
        ++commands;
    }
    void error(const QString &) override {}
};

struct Generated
{
    QTemporaryDir dir;
    QString project;
    QString solutionPath;
    int commands = 0;
    Generated()
    {
        project = dir.path() + QStringLiteral("/lib");
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), stage);
        ARMProjectSystem ps;
        ARMBuildSystem bs{QStringList()};
        ProjectElement *solution = ps.newSolution(QStringLiteral("S"), dir.path());
        ps.newConfiguration(solution, cfg, false);
        ProjectElement *lib = ps.newProject(solution, QStringLiteral("lib"), project, QStringLiteral("Library"));
        ps.setPropertyValue(lib, QStringLiteral("build_debug_information"), QStringLiteral("Common"), QStringLiteral("Yes"));
        for (int i = 0; i < fileCount; ++i) {
            const QString name = QStringLiteral("f%1.c").arg(i, 3, 10, QLatin1Char('0'));
            write(project + QLatin1Char('/') + name,
                  QStringLiteral("int f%1(int x) { return x * %1 + %2; }\n").arg(i).arg(fileCount - i).toUtf8());
            ps.addFile(lib, project + QLatin1Char('/') + name, false);
        }
        ps.writeSolution(solution);
        solutionPath = solution->absoluteFilePath();

        ListingBuilder listing;
        bs.build(lib, cfg, &listing, BuildForce | BuildQuiet, true, false);
        commands = listing.commands;
        write(project + QStringLiteral("/Makefile"), "all:\n" + listing.recipe);
        delete solution;
    }
};

Generated &generated()
{
    static Generated g;
    return g;
}

void runProgram(benchmark::State &state, const QString &program, const QStringList &args)
{
    Generated &g = generated();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(g.project);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        p.waitForFinished(-1);
        p.readAllStandardOutput();
        state.counters["exit"] = p.exitCode();
    }
    state.counters["commands"] = g.commands;
    state.counters["seconds_per_command"] =
        benchmark::Counter(double(g.commands), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TessickRebuild(benchmark::State &state)
{
    runProgram(state, stage + QStringLiteral("/bin/tessick"),
               {generated().solutionPath, QStringLiteral("-config"), cfg, QStringLiteral("-rebuild")});
}
BENCHMARK(BM_TessickRebuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MakeJ1(benchmark::State &state)
{
    runProgram(state, QStringLiteral("make"), {QStringLiteral("-s"), QStringLiteral("-j1"), QStringLiteral("-B")});
}
BENCHMARK(BM_MakeJ1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
