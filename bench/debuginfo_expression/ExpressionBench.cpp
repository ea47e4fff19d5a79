// One refresh of the locals and watch windows: the frame's parameters and locals, then watch lines up
// to 200 variables, each evaluated and reported to a builder, against the Cortex-M3 program's
// snapshot. Beside it, gdb-multiarch printing the same watch expressions from the program file (the
// time of a run with them less the time of a run without, per refresh).

#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debugger/expression/TargetSnapshot.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ExpressionTokenizer.h"
#include "ide/windows/base/VariableListBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

namespace {

// A window that shows structures and arrays expanded, as a watch window with open items does.
class WindowBuilder : public VariableListBuilder
{
public:
    int arrayExpansion(const QString &, const QString &, int &count) override
    {
        if (count > 16)
            count = 16;
        return 2;
    }
    void addValue(const QString &, const QString &, const ExpressionType &value, const QString &,
                  std::unique_ptr<VarInfo> variable) override
    {
        texts += value.toString(10).size();
        kept.push_back(std::move(variable));
        line();
    }
    int beginStruct(const QString &, const QString &, const ExpressionType &, const QString &,
                    std::unique_ptr<VarInfo> variable, std::uint32_t) override
    {
        kept.push_back(std::move(variable));
        line();
        return depth++;
    }
    void endStruct(int) override { --depth; }
    int beginArray(const QString &, const QString &, const ExpressionType &, const QString &,
                   std::unique_ptr<VarInfo> variable, std::uint32_t) override
    {
        kept.push_back(std::move(variable));
        line();
        return depth++;
    }
    void endArray(int) override { --depth; }
    void clear() override { kept.clear(); lines = variables = depth = 0; }
    void line()
    {
        ++lines;
        if (depth == 0)
            ++variables;
    }

    std::vector<std::unique_ptr<VarInfo>> kept;
    int lines = 0, variables = 0, depth = 0;
    std::size_t texts = 0;
};

struct Fixture
{
    Fixture() : file(Path(EXPR_BENCH_DIR "/c_m3.elf"), true), evaluator(standardTokenizer())
    {
        QFile gdb(EXPR_BENCH_DIR "/c_m3/gdb.txt");
        gdb.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(gdb.readAll());
        registers.readListing(text.section("@@@registers\n", 1).section("@@@", 0, 0));
        memory.addRegionFromFile(0x20000000, EXPR_BENCH_DIR "/c_m3/ram.bin");
        memory.addRegionFromFile(0, EXPR_BENCH_DIR "/c_m3/code.bin");
        evaluator.setTarget(&memory);
        // The watch lines: every expression of the comparison list that names globals, repeated.
        QFile list(EXPR_BENCH_DATA "/expressions.txt");
        list.open(QIODevice::ReadOnly);
        for (const QString &line : QString::fromUtf8(list.readAll()).split('\n')) {
            QStringList c = line.split('\t');
            if (line.isEmpty() || line.startsWith('#') || c.value(4) == "locals" || c.value(0).contains('@'))
                continue;
            globals << c[0];
        }
    }
    static ExpressionTokenizer *standardTokenizer()
    {
        static ExpressionTokenizer t;
        static const bool filled = (t.addStandardTokens(), true);
        (void)filled;
        return &t;
    }
    // Evaluates and reports one refresh of `total` variables (parameters and locals first, then watch
    // lines); returns how many watch lines it took.
    int refresh(WindowBuilder &builder, int total)
    {
        builder.clear();
        evaluator.setRequest(&registers, &file);
        evaluator.variables(0, &builder);
        evaluator.variables(1, &builder);
        int watches = 0;
        for (; builder.variables < total; ++watches) {
            const QString &e = globals[watches % globals.size()];
            ExpressionType v = evaluator.evaluate(e);
            if (auto *record = dynamic_cast<VarInfo *>(v.marker()))
                evaluator.report(e, e, record, &builder);
            else
                builder.addValue(e, e, v, v.typeName(false), nullptr);
        }
        return watches;
    }

    ElfDwarfFile file;
    ARMDwarfExpressionEvaluator evaluator;
    TargetSnapshot memory;
    ARMRegisterSet registers;
    QStringList globals;
};

// Seconds gdb needs to print n watch expressions from the program file, less its start-up.
double gdbSecondsPerRefresh(const QStringList &expressions, int n)
{
    auto run = [&](int count) {
        QTemporaryFile commands;
        commands.open();
        for (int i = 0; i < count; ++i)
            commands.write(("output " + expressions[i % expressions.size()] + "\necho \\n\n").toUtf8());
        commands.flush();
        QElapsedTimer timer;
        timer.start();
        QProcess gdb;
        gdb.start(EXPR_BENCH_GDB, {"-batch", "-nx", "-x", commands.fileName(), EXPR_BENCH_DIR "/c_m3.elf"});
        gdb.waitForFinished(120000);
        return timer.nsecsElapsed() / 1e9;
    };
    double best = 1e9, base = 1e9;
    for (int i = 0; i < 3; ++i) {
        base = std::min(base, run(0));
        best = std::min(best, run(n));
    }
    return std::max(best - base, 0.0);
}

void LocalsAndWatchesRefresh200(benchmark::State &state)
{
    Fixture f;
    WindowBuilder builder;
    int watches = 0;
    for (auto _ : state)
        watches = f.refresh(builder, 200);
    state.counters["variables"] = builder.variables;
    state.counters["watches"] = watches;
    state.counters["lines"] = builder.lines;
    // The same refresh timed once more by hand, for the ratio beside gdb.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i)
        f.refresh(builder, 200);
    const double ours = timer.nsecsElapsed() / 1e9 / 20;
    // gdb prints only the watch expressions (it has no frame without a target).
    const double gdb = gdbSecondsPerRefresh(f.globals, watches);
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["gdb_ms"] = gdb * 1e3;
    state.counters["ours_over_gdb"] = gdb > 0 ? ours / gdb : 0.0;
}
BENCHMARK(LocalsAndWatchesRefresh200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing alone: the watch lines as texts, through the standard token table.
void ParseWatchLines(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        for (const QString &e : f.globals)
            benchmark::DoNotOptimize(f.evaluator.parse(e.toLatin1().constData()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.globals.size()));
}
BENCHMARK(ParseWatchLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
