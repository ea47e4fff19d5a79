// No-op build of a generated solution of 2,000 C files (20 headers each, 3 folder levels, two
// inherited configurations) beside make -q and ninja -n over the same files and dependency files.
#include "build/GCCBuildSystem.h"

#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int fileCount = 2000;
constexpr int headerCount = 200;
const QString cfg = QStringLiteral("Debug");

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

// Stands in for the tools: every command "writes" its outputs.
struct TouchBuilder : Builder
{
    QStringList outputs;
    int executed = 0;
    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override { outputs.clear(); }
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &) override {}
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &f) override { outputs = f; }
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override
    {
        ++executed;
        for (const QString &o : outputs)
            if (!QFile::exists(o))
                write(o, "");
    }
    void error(const QString &) override {}
};

struct Generated
{
    QTemporaryDir dir;
    QString project;
    QString solutionPath;
    Generated()
    {
        project = dir.path() + QStringLiteral("/app");
        for (int h = 0; h < headerCount; ++h)
            write(project + QStringLiteral("/inc/h%1.h").arg(h), "int x;\n");
        GCCProjectSystem ps(QStringLiteral(".elf"));
        GCCBuildSystem bs({}, QString(), QStringLiteral("/usr/bin"), false);
        ProjectElement *s = ps.newSolution(QStringLiteral("S"), dir.path());
        ProjectElement *p = ps.newProject(s, QStringLiteral("app"), project, QStringLiteral("Executable"));
        ps.newConfiguration(s, QStringLiteral("Base"), false);
        ps.newConfiguration(s, cfg, false);
        ps.setInheritedConfigurations(s, cfg, {QStringLiteral("Base")});
        ps.setPropertyValue(p, QStringLiteral("linker_map_file"), QStringLiteral("Base"), QStringLiteral("No"));
        QByteArray makefile = "all: Debug/app.elf\n";
        QByteArray ninja = "rule cc\n  command = true\n  depfile = $out.d\nrule ld\n  command = true\n";
        QByteArray objects;
        for (int i = 0; i < fileCount; ++i) {
            const QString rel = QStringLiteral("l%1/m%2/n%3/f%4.c").arg(i % 4).arg(i % 5).arg(i % 7).arg(i);
            write(project + QLatin1Char('/') + rel, "int f(void) { return 0; }\n");
            ps.addFile(p, project + QLatin1Char('/') + rel, false);
            const QByteArray obj = QStringLiteral("Debug/f%1.o").arg(i).toUtf8();
            QByteArray deps = obj + ": " + rel.toUtf8();
            for (int h = 0; h < 20; ++h)
                deps += " \\\n inc/h" + QByteArray::number((i + h * 7) % headerCount) + ".h";
            write(project + QStringLiteral("/Debug/f%1.d").arg(i), deps + "\n");
            write(project + QStringLiteral("/Debug/f%1.o.d").arg(i), deps + "\n");
            makefile += obj + ": " + rel.toUtf8() + "\n\ttrue\n";
            ninja += "build " + obj + ": cc " + rel.toUtf8() + "\n";
            objects += ' ' + obj;
        }
        makefile += "Debug/app.elf:" + objects + "\n\ttrue\n-include Debug/*.o.d\n";
        ninja += "build Debug/app.elf: ld" + objects + "\n";
        write(project + QStringLiteral("/Makefile"), makefile);
        write(project + QStringLiteral("/build.ninja"), ninja);
        ps.writeSolution(s);
        solutionPath = s->absoluteFilePath();
        delete s;
        // One build through the stand-in tools leaves every output and its command record.
        GCCProjectSystem ps2(QStringLiteral(".elf"));
        GCCBuildSystem bs2({}, QString(), QStringLiteral("/usr/bin"), false);
        ps2.openSolution(solutionPath);
        TouchBuilder touch;
        bs2.build(ps2.root(), cfg, &touch, 0, true, false);
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
            QStringLiteral("cd '%1' && touch -d '+1 minute' Debug/*.o && touch -d '+2 minutes' Debug/app.elf").arg(project)});
        ps2.closeSolution();
    }
};

Generated &generated()
{
    static Generated g;
    return g;
}

void BM_NoOpBuild(benchmark::State &state)
{
    Generated &g = generated();
    GCCProjectSystem ps(QStringLiteral(".elf"));
    GCCBuildSystem bs({}, QString(), QStringLiteral("/usr/bin"), false);
    ps.openSolution(g.solutionPath);
    for (auto _ : state) {
        TouchBuilder builder;
        const BuildResult r = bs.build(ps.root(), cfg, &builder, BuildQuiet, true, false);
        state.counters["commands"] = builder.executed;
        state.counters["result"] = r;
    }
    ps.closeSolution();
}
BENCHMARK(BM_NoOpBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void runTool(benchmark::State &state, const QString &program, const QStringList &args)
{
    Generated &g = generated();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(g.project);
        p.start(program, args);
        p.waitForFinished(-1);
        state.counters["exit"] = p.exitCode();
    }
}

void BM_MakeQ(benchmark::State &state) { runTool(state, QStringLiteral("make"), {QStringLiteral("-q")}); }
BENCHMARK(BM_MakeQ)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NinjaN(benchmark::State &state) { runTool(state, QStringLiteral("ninja"), {QStringLiteral("-n")}); }
BENCHMARK(BM_NinjaN)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
