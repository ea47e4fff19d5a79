// Opening and saving a large solution, and property lookups from deep in a tree.

#include "project/ProjectSystem.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

class BenchProjectSystem : public ProjectSystem
{
public:
    BenchProjectSystem() : ProjectSystem({QStringLiteral("C")}, {QStringLiteral("Executable")}) {}
    ~BenchProjectSystem() override { closeSolution(); }
    using ProjectSystem::setRoot;
    PropertyValueList *elementProperties(ProjectElement *, const QString &) override
    {
        return new PropertyValueList(true);
    }
    QString getFileType(ProjectElement *) override { return QString(); }
    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString executableFileExtension() override { return QStringLiteral(".elf"); }
};

// 100 projects of 10 folders with 18 files each, with configurations: just over 20,000 nodes.
int buildLargeSolution(BenchProjectSystem &system, const QString &dir)
{
    ProjectElement *root = system.newSolution(QStringLiteral("Large"), dir);
    system.setRoot(root);
    int nodes = 1;
    for (const char *cfg : {"Debug", "Release"}) {
        system.newConfiguration(root, QString::fromLatin1(cfg), false);
        ++nodes;
    }
    for (int p = 0; p < 100; ++p) {
        ProjectElement *project = system.newProject(root, QStringLiteral("P%1").arg(p), dir,
                                                    QStringLiteral("Executable"));
        nodes += 2;
        for (int f = 0; f < 10; ++f) {
            ProjectElement *folder =
                system.newFolder(project, QStringLiteral("F%1").arg(f), QStringLiteral("c;h"), false);
            nodes += 2;
            for (int i = 0; i < 18; ++i) {
                system.addFile(folder, dir + QStringLiteral("/p%1/f%2/file%3.c").arg(p).arg(f).arg(i),
                               false);
                ++nodes;
            }
        }
    }
    return nodes;
}

void BM_OpenAndSaveLargeSolution(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchProjectSystem system;
    const int nodes = buildLargeSolution(system, dir.path());
    const QString path = dir.path() + QStringLiteral("/Large.vzp");
    if (!system.saveSolutionAs(system.root(), path)) {
        state.SkipWithError("could not write the solution");
        return;
    }
    for (auto _ : state) {
        system.openSolution(path);
        benchmark::DoNotOptimize(system.saveSolutionAs(system.root(), path));
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_OpenAndSaveLargeSolution)->Unit(benchmark::kMillisecond);

void BM_GetPropertyValueDeepTree(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchProjectSystem system;
    ProjectElement *root = system.newSolution(QStringLiteral("Deep"), dir.path());
    system.setRoot(root);
    for (const char *cfg : {"Debug", "Base", "Extra"})
        system.newConfiguration(root, QString::fromLatin1(cfg), false);
    system.setInheritedConfigurations(root, QStringLiteral("Debug"),
                                      {QStringLiteral("Base"), QStringLiteral("Extra")});
    ProjectElement *node = system.newProject(root, QStringLiteral("P"), dir.path(),
                                             QStringLiteral("Executable"));
    const int depth = int(state.range(0));
    for (int i = 0; i < depth; ++i) {
        node = system.newFolder(node, QStringLiteral("F%1").arg(i), QString(), false);
        // Every level holds some other value, so that no level is skipped.
        system.setPropertyValue(node, QStringLiteral("other"), QStringLiteral("Debug"),
                                QStringLiteral("x"));
    }
    ProjectElement *file = system.addFile(node, dir.path() + QStringLiteral("/deep.c"), false);
    system.setPropertyValue(root, QStringLiteral("opt"), QStringLiteral("Common"), QStringLiteral("v"));
    system.setPropertyValue(root, QStringLiteral("list"), QStringLiteral("Common"), QStringLiteral("a"));
    PropertyClass opt(QStringLiteral("opt"), PropertyClass::String, QString(), QString(), QString());
    PropertyClass list(QStringLiteral("list"), PropertyClass::StringList, QString(), QString(), QString());
    const PropertyClass *cls = state.range(1) ? &list : &opt;
    for (auto _ : state)
        benchmark::DoNotOptimize(system.getPropertyValue(file, cls, QStringLiteral("Debug")));
}
BENCHMARK(BM_GetPropertyValueDeepTree)->Args({10, 0})->Args({100, 0})->Args({100, 1});

} // namespace

BENCHMARK_MAIN();
