// Loading a large DWARF 2 program, beside the tool chain's own readers of the same file.

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/ElfDwarfFile.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Symbols, units, line map and indexes, as the debugger opens a program.
void LoadSymbolsAndLineMap(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        ElfDwarfFile file(Path(DEBUGINFO_BENCH_PROGRAM), true);
        rows = file.sourceAddressMap().rows().size();
        benchmark::DoNotOptimize(file.elfImage().symbolsByName().size());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(LoadSymbolsAndLineMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, then every unit's entry tree decoded (what a full symbol read costs).
void LoadAndDecodeEveryEntry(benchmark::State &state)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        ElfDwarfFile file(Path(DEBUGINFO_BENCH_PROGRAM), true);
        entries = 0;
        for (DwarfCompilationUnit *unit : file.dwarfInformation().units())
            entries += unit->entryTable().size();
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(LoadAndDecodeEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// Address lookups of the debugger on the loaded program: function and row of every row start.
void FunctionAtEveryRow(benchmark::State &state)
{
    ElfDwarfFile file(Path(DEBUGINFO_BENCH_PROGRAM), true);
    std::vector<std::uint32_t> addresses;
    for (const SourceLine *l : file.sourceAddressMap().rows())
        addresses.push_back(l->address);
    for (auto _ : state) {
        for (std::uint32_t a : addresses) {
            QString name, type;
            Path path;
            int line;
            std::uint32_t start, end;
            benchmark::DoNotOptimize(file.dwarfInformation().functionAt(a, name, type, path, line, start, end));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * addresses.size()));
}
BENCHMARK(FunctionAtEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void runTool(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    if (program.isEmpty()) {
        state.SkipWithError("tool not installed");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, arguments);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("tool failed");
            return;
        }
    }
}

void GdbReadNow(benchmark::State &state)
{
    runTool(state, DEBUGINFO_BENCH_GDB, {"-nx", "-batch", "-readnow", DEBUGINFO_BENCH_PROGRAM});
}
BENCHMARK(GdbReadNow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void ReadelfDecodedLine(benchmark::State &state)
{
    runTool(state, DEBUGINFO_BENCH_READELF, {"--debug-dump=decodedline", DEBUGINFO_BENCH_PROGRAM});
}
BENCHMARK(ReadelfDecodedLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
