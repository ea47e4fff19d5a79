// Loading a large DWARF 2 program, beside the tool chain's own readers of the same file: time and peak
// memory of each as a process of its own, and the ratios; then the in-process figures of the load and
// the lookups.

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/ElfDwarfFile.h"

#include "bench/ChildRuns.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Measures how ElfDwarfFile loads and searches one large program, in three modes chosen by the
// command line. With no special mode, the comparison starts this same executable again as a child
// with --load-only, so that its time and peak memory are taken like those of the other tools, and
// then the registered benchmarks run in this process. --digest instead reduces the loaded data to
// one number for comparing two loaders. Each mode and each benchmark builds its own ElfDwarfFile,
// so no loaded state passes between them.
const char *const kProgram = DEBUGINFO_BENCH_PROGRAM;

void compareWithPeers()
{
    struct stat st;
    // A failed stat prints a size of 0 and does not stop the comparison.
    const double fileMiB = stat(kProgram, &st) == 0 ? st.st_size / 1048576.0 : 0;
    std::printf("program: %s (%.1f MiB)\n", kProgram, fileMiB);
    const int runs = 7;
    // The results come back in the order of the commands: index 0 is this program, index 1
    // readelf.
    const std::vector<Run> measured = measureInTurns(
        {{selfPath(), "--load-only", kProgram}, {DEBUGINFO_BENCH_READELF, "--debug-dump=decodedline", kProgram}}, runs);
    std::printf("best times and largest peak of %d runs each, taken in turns\n", runs);
    const Run &ours = measured[0];
    const Run &readelf = measured[1];
    Run gdb;
    // An empty gdb path skips this run and leaves the Run as constructed. gdb is measured once,
    // after the others have finished their turns.
    if (*DEBUGINFO_BENCH_GDB)
        gdb = measureInTurns({{DEBUGINFO_BENCH_GDB, "-nx", "-batch", "-readnow", kProgram}}, 1)[0];
    auto show = [](const char *name, const Run &r) {
        if (r.ok)
            std::printf("%-40s %7.0f ms wall %7.0f ms cpu %7.1f MiB peak\n", name, r.seconds * 1000,
                        r.cpuSeconds * 1000, r.peakMiB);
        else
            std::printf("%-44s failed or not installed\n", name);
    };
    show("symbols and line map (ElfDwarfFile)", ours);
    show("readelf --debug-dump=decodedline", readelf);
    show("gdb-multiarch -batch -readnow", gdb);
    // Ratios are printed only when both runs succeeded, since a failed run has no figures worth
    // dividing by. Below 1 means this loader needs less: 300 ms against 600 ms prints 0.50x.
    if (ours.ok && readelf.ok)
        std::printf("ratio to readelf: wall %.2fx, cpu %.2fx, memory %.2fx\n", ours.seconds / readelf.seconds,
                    ours.cpuSeconds / readelf.cpuSeconds, ours.peakMiB / readelf.peakMiB);
    if (ours.ok && gdb.ok)
        std::printf("ratio to gdb:     wall %.2fx, cpu %.2fx, memory %.2fx\n", ours.seconds / gdb.seconds,
                    ours.cpuSeconds / gdb.cpuSeconds, ours.peakMiB / gdb.peakMiB);
    // Pushes the table out before the benchmark library prints its own results, which keeps the
    // order right when stdout is a buffered pipe.
    std::fflush(stdout);
}

// Symbols, units, line map and indexes, as the debugger opens a program.
void LoadSymbolsAndLineMap(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        // The object is built and destroyed inside the loop, so both count in the time. Asking for
        // the rows and the name index here also brings in their cost should they be built on first
        // use.
        ElfDwarfFile file(Path(kProgram), true);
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
        ElfDwarfFile file(Path(kProgram), true);
        // Reset in each iteration, so the counter shows the entries of one load and not a sum that
        // grows with the iteration count.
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
    // Loading and collecting the addresses come before the state loop and stay out of the timing.
    ElfDwarfFile file(Path(kProgram), true);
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
    // Gives a rate per lookup: 10 iterations over 50,000 addresses count as 500,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * addresses.size()));
}
BENCHMARK(FunctionAtEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Breakpoint lookups: the addresses of every line of every file that has rows.
void AddressesOfEveryLine(benchmark::State &state)
{
    ElfDwarfFile file(Path(kProgram), true);
    const SourceAddressMap &map = file.sourceAddressMap();
    for (auto _ : state) {
        std::vector<std::uint32_t> out;
        for (const SourceFileLines *f : map.files()) {
            // Starts at null for each file, so a file's first row is looked up even if the
            // previous file ended on the same line number.
            const SourceLine *previous = nullptr;
            for (const SourceLine *l : f->lines()) {
                if (!previous || previous->line != l->line)
                    map.addressesForLine(f->path(), l->line, out);
                previous = l;
            }
        }
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(AddressesOfEveryLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// A digest of everything the load gives (rows, per-file order, public names, unit ranges, symbols), to
// check that a faster loader reads the same.
void printDigest(const char *path)
{
    ElfDwarfFile file(Path(path), true);
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and the result multiplied, with unsigned wraparound, so the digest
    // depends on the order of the data as well as its content. Adding, dropping or moving a field
    // below changes the digest, and older values can then no longer be compared.
    auto mix = [&h](const void *data, std::size_t n) {
        const auto *p = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    // Hashes all eight bytes as they lie in memory, so digests are comparable only between
    // machines of the same byte order.
    auto number = [&mix](std::uint64_t v) { mix(&v, sizeof v); };
    auto text = [&mix](const QString &t) {
        const QByteArray b = t.toUtf8();
        // The extra byte is the terminating zero that QByteArray keeps after its data. It
        // separates neighbouring strings: "ab", "c" and "a", "bc" would otherwise hash alike.
        mix(b.constData(), static_cast<std::size_t>(b.size()) + 1);
    };
    const SourceAddressMap &map = file.sourceAddressMap();
    for (const SourceLine *l : map.rows()) {
        number(l->address);
        // The cast to 32 bits keeps a negative line from being sign-extended: -1 is hashed as
        // 4294967295.
        number(static_cast<std::uint32_t>(l->line));
        text(l->file->path().path());
    }
    // The same rows again, now in each file's own order, so that a loader which sorts them
    // differently within a file is noticed.
    for (const SourceFileLines *f : map.files()) {
        text(f->path().path());
        for (const SourceLine *l : f->lines())
            number(l->address);
    }
    std::printf("rows %zu files %zu ", map.rows().size(), map.files().size());
    DwarfInformation &dwarf = file.dwarfInformation();
    for (const DwarfPublicName *n : dwarf.publicNames().names()) {
        mix(n->name, std::strlen(n->name) + 1);
        number(n->unitOffset);
        number(n->entryOffset);
    }
    for (const DwarfAddressRange *r : dwarf.addressRanges().ranges()) {
        number(r->unitOffset);
        number(r->start);
        number(r->length);
    }
    for (const Path &p : dwarf.sourceFiles())
        text(p.path());
    std::printf("names %zu ranges %zu ", dwarf.publicNames().names().size(), dwarf.addressRanges().ranges().size());
    for (const ElfSymbol *s : file.elfImage().symbolsByName()) {
        text(s->name);
        number(s->value());
        number(s->size());
        number(static_cast<std::uint64_t>(s->instructionSet));
    }
    // The contents were hashed in the pass by name; the names alone are enough here to record the
    // order by address.
    for (const ElfSymbol *s : file.elfImage().symbolsByAddress())
        text(s->name);
    std::printf("symbols %zu digest %016llx\n", file.elfImage().symbolsByName().size(),
                static_cast<unsigned long long>(h));
}

} // namespace

int main(int argc, char **argv)
{
    // Both special modes need exactly one path after the option and return before the benchmark
    // library sees the arguments. Any other command line runs the comparison first and then the
    // benchmarks.
    if (argc == 3 && std::strcmp(argv[1], "--digest") == 0) {
        printDigest(argv[2]);
        return 0;
    }
    // The child that the comparison measures: one load, as the debugger does it.
    if (argc == 3 && std::strcmp(argv[1], "--load-only") == 0) {
        ElfDwarfFile file(Path(argv[2]), true);
        std::printf("%zu rows\n", file.sourceAddressMap().rows().size());
        // A load that yields no rows exits with 1, so that it does not pass for a very fast
        // success.
        return file.sourceAddressMap().rows().empty() ? 1 : 0;
    }
    compareWithPeers();
    // Takes argc and argv by pointer because the library removes the options it recognises from
    // them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
