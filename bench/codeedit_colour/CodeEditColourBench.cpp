// Colouring 50 MB of C: newlib's headers joined and repeated, decoded, split into lines and coloured
// line after line by the C parser (as sennet and the editor's buffer do); beside source-highlight
// -s c -f html on the same file. Prints both rates and the ratio. KESTRUN_COLOUR_MB sets the size.
#include "editors/codeedit/CodeEditKeywordParsers.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const qsizetype inputSize = qsizetype(qEnvironmentVariableIsSet("KESTRUN_COLOUR_MB")
                                          ? qEnvironmentVariableIntValue("KESTRUN_COLOUR_MB")
                                          : 50)
                            << 20;

QByteArray makeInput()
{
    QStringList files;
    QDirIterator it(QStringLiteral(CODEEDIT_BENCH_HEADERS), {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    QByteArray headers;
    for (const QString &name : files) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            headers += f.readAll() + '\n';
    }
    if (headers.isEmpty())
        return {};
    QByteArray input;
    input.reserve(inputSize);
    while (input.size() < inputSize)
        input += headers.left(inputSize - input.size());
    return input;
}

struct Inputs
{
    QTemporaryDir tmp;
    QByteArray bytes;
    QString file;
    Inputs() : bytes(makeInput()), file(tmp.filePath("input.c"))
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

Inputs &inputs()
{
    static Inputs i;
    return i;
}

// Decodes, splits and colours every line; returns the output units written, so nothing is skipped.
qsizetype colourAll(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    CodeEditCParser parser;
    std::vector<char16_t> buffer;
    qsizetype written = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const size_t need = size_t(CodeEditParser::outputBound(line.size()));
        if (buffer.size() < need)
            buffer.resize(need);
        written += parser.parseLine(line.utf16(), line.size(), buffer.data()) - buffer.data();
    }
    return written;
}

void ColourC(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(colourAll(inputs().bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(inputs().bytes.size()));
}
BENCHMARK(ColourC)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double ourSeconds()
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(colourAll(inputs().bytes));
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

double sourceHighlightSeconds()
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(CODEEDIT_BENCH_SOURCE_HIGHLIGHT, {"-s", "c", "-f", "html", "-i", inputs().file, "-o", "STDOUT"});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0)
        return 0;
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (inputs().bytes.size() != inputSize) {
        std::fprintf(stderr, "codeedit_colour_bench: no headers found in %s\n", CODEEDIT_BENCH_HEADERS);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    const double mb = double(inputSize) / 1048576.0;
    const double ours = ourSeconds();
    const double theirs = sourceHighlightSeconds();
    if (theirs <= 0) {
        std::fprintf(stderr, "codeedit_colour_bench: source-highlight failed\n");
        return 1;
    }
    std::printf("\n%-12s %14s %20s %8s\n", "C, MB", "ours MB/s", "source-highlight MB/s", "ratio");
    std::printf("%-12.0f %14.1f %20.2f %7.1fx\n", mb, mb / ours, mb / theirs, theirs / ours);
    return 0;
}
