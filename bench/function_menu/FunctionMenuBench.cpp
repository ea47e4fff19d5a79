// The function menu of a 20,000-line C file (about 1,500 functions, with comments, strings,
// declarations and preprocessor lines between them), built by the source editor as the menu opens,
// beside `ctags -x` of the same file, as a ratio.

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/windows/toolcore/SourceBrowserSymbols.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int lineCount = 20000;

QStringList sourceLines()
{
    QStringList lines;
    lines << QStringLiteral("/* Generated: a driver of many small functions. */") << QStringLiteral("#include <stdint.h>")
          << QString();
    for (int i = 0; lines.size() < lineCount; ++i) {
        lines << QStringLiteral("/* Register block %1 { } */").arg(i)
              << QStringLiteral("#define BLOCK_%1_BASE 0x%2u").arg(i).arg(0x40000000 + i * 0x100, 0, 16)
              << QStringLiteral("static volatile uint32_t *const block_%1 = (uint32_t *)BLOCK_%1_BASE;").arg(i)
              << QStringLiteral("int block_%1_read(int reg);").arg(i)
              << QStringLiteral("int block_%1_read(int reg)").arg(i) << QStringLiteral("{")
              << QStringLiteral("    const char *name = \"block %1 { read }\";").arg(i)
              << QStringLiteral("    if (reg < 0) {") << QStringLiteral("        return -1; // \"}\"")
              << QStringLiteral("    }") << QStringLiteral("    return (int)block_%1[reg] + (name[0] == '{');").arg(i)
              << QStringLiteral("}") << QString();
    }
    lines = lines.mid(0, lineCount);
    return lines;
}

double menuMs(VeskCodeEdit &edit)
{
    QElapsedTimer timer;
    timer.start();
    emit edit.functionsMenu()->aboutToShow();
    return double(timer.nsecsElapsed()) / 1e6;
}

double ctagsMs(const QString &file)
{
    QProcess ctags;
    QElapsedTimer timer;
    timer.start();
    ctags.start(QStringLiteral("ctags"), {QStringLiteral("-x"), file});
    ctags.waitForFinished(-1);
    ctags.readAllStandardOutput();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ctags.exitCode() == 0 ? ms : -1;
}

void BM_FunctionMenuBesideCtags(benchmark::State &state)
{
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("driver.c"));
    const QStringList lines = sourceLines();
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') < 0) {
            state.SkipWithError("cannot write the source");
            return;
        }
    }
    VeskCodeEdit edit;
    if (!edit.load(Path(file))) {
        state.SkipWithError("cannot load the source");
        return;
    }
    for (auto _ : state) {
        // Alternating rounds, best of each, so a busy moment of the machine does not pick a side.
        double ours = 1e300, peer = 1e300;
        for (int round = 0; round < 5; ++round) {
            const double a = menuMs(edit);
            const double b = ctagsMs(file);
            if (b < 0) {
                state.SkipWithError("ctags failed");
                return;
            }
            ours = std::min(ours, a);
            peer = std::min(peer, b);
        }
        state.SetIterationTime(ours / 1000.0);
        state.counters["menu_ms"] = ours;
        state.counters["ctags_x_ms"] = peer;
        state.counters["ratio"] = ours / peer;
        state.counters["functions"] = double(edit.functionMap().size());
    }
}
BENCHMARK(BM_FunctionMenuBesideCtags)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setSourceSymbols(&sourceBrowserSymbols());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
