// Disassembly of 1 MB of real code (the .text sections of newlib's objects, repeated up to 1 MB) in
// Thumb-2 and in ARM state, beside arm-none-eabi-objdump -D on the same bytes; prints the ratio.

#include "target/sim/ARMInstructionSetDisassembler.h"

#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr std::size_t codeSize = 1 << 20;

// The .text bytes of every member of the archives, repeated up to codeSize.
std::vector<std::uint8_t> codeOf(const QString &archives, const QTemporaryDir &tmp, const QString &name)
{
    std::vector<std::uint8_t> code;
    QDir dir(tmp.filePath(name));
    dir.mkpath(".");
    for (const QString &archive : archives.split('|')) {
        QProcess ar;
        ar.setWorkingDirectory(dir.path());
        ar.start(DISASM_BENCH_AR, {"x", archive});
        ar.waitForFinished(60000);
        for (const QString &member : dir.entryList({"*.o"}, QDir::Files, QDir::Name)) {
            try {
                ElfImage image(dir.filePath(member));
                if (ElfSection *text = image.findSection(".text")) {
                    ByteReader r = text->reader();
                    const std::uint8_t *bytes = r.bytes(r.size() & ~std::size_t(3));
                    if (bytes)
                        code.insert(code.end(), bytes, bytes + (r.size() & ~std::size_t(3)));
                }
            } catch (const HException &) {
            }
            QFile::remove(dir.filePath(member));
        }
    }
    if (code.empty())
        return code;
    std::size_t real = code.size();
    while (code.size() < codeSize)
        code.push_back(code[code.size() % real]);
    code.resize(codeSize);
    return code;
}

std::size_t disassembleAll(const std::vector<std::uint8_t> &code, bool thumb)
{
    ARMInstructionSetDisassembler d;
    ByteReader reader(code);
    ARMDisassembledInstruction ins;
    std::size_t n = 0;
    while (d.disassembleNext(reader, 0x8000, thumb, ins))
        n += ins.text.size() != 0;
    return n;
}

// Seconds for objdump to disassemble the same bytes as a raw binary.
double objdumpSeconds(const QString &file, bool thumb)
{
    QStringList args{"-D", "-b", "binary", "-m", "arm", "--adjust-vma=0x8000"};
    if (thumb)
        args << "-M" << "force-thumb";
    args << file;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(DISASM_BENCH_OBJDUMP, args);
    p.waitForFinished(600000);
    return double(t.nsecsElapsed()) / 1e9;
}

double ourSeconds(const std::vector<std::uint8_t> &code, bool thumb)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(disassembleAll(code, thumb));
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

struct Inputs
{
    QTemporaryDir tmp;
    std::vector<std::uint8_t> thumb2, arm;
    QString thumb2File, armFile;
    Inputs()
    {
        thumb2 = codeOf(DISASM_BENCH_THUMB2_LIBS, tmp, "thumb2");
        arm = codeOf(DISASM_BENCH_ARM_LIBS, tmp, "arm");
        thumb2File = tmp.filePath("thumb2.bin");
        armFile = tmp.filePath("arm.bin");
        QFile f(thumb2File);
        if (f.open(QIODevice::WriteOnly))
            f.write(reinterpret_cast<const char *>(thumb2.data()), qint64(thumb2.size()));
        QFile g(armFile);
        if (g.open(QIODevice::WriteOnly))
            g.write(reinterpret_cast<const char *>(arm.data()), qint64(arm.size()));
    }
};

Inputs &inputs()
{
    static Inputs i;
    return i;
}

void DisassembleThumb2(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(disassembleAll(inputs().thumb2, true));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(inputs().thumb2.size()));
}
BENCHMARK(DisassembleThumb2)->Unit(benchmark::kMillisecond)->UseRealTime();

void DisassembleARM(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(disassembleAll(inputs().arm, false));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(inputs().arm.size()));
}
BENCHMARK(DisassembleARM)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Inputs &in = inputs();
    benchmark::RunSpecifiedBenchmarks();
    if (in.thumb2.size() != codeSize || in.arm.size() != codeSize) {
        std::fprintf(stderr, "disasm_bench: no newlib code found\n");
        return 1;
    }
    struct Row
    {
        const char *name;
        const std::vector<std::uint8_t> &code;
        const QString &file;
        bool thumb;
    } rows[] = {{"Thumb-2", in.thumb2, in.thumb2File, true}, {"ARM", in.arm, in.armFile, false}};
    std::printf("\n%-8s %14s %14s %8s\n", "1 MB of", "ours MB/s", "objdump MB/s", "ratio");
    for (const Row &r : rows) {
        double ours = ourSeconds(r.code, r.thumb);
        double objdump = objdumpSeconds(r.file, r.thumb);
        std::printf("%-8s %14.1f %14.1f %7.1fx\n", r.name, 1.0 / ours, 1.0 / objdump, objdump / ours);
    }
    return 0;
}
