// A million lines of build output, plain and in compiler colours, appended to the text log one
// line at a time with the event loop turning, then scrolled through from top to bottom; beside a
// QPlainTextEdit with a maximum block count doing the same (colours as HTML spans), as ratios.
// Each scroll step repaints the whole widget, scroll bars included, on both sides.

#include "ui/controls/TextLogWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <malloc.h>
#include <unistd.h>

namespace {

// KESTRUN_TEXTLOG_LINES overrides the count for a quick look.
const int lineCount = qEnvironmentVariableIsSet("KESTRUN_TEXTLOG_LINES") ? qEnvironmentVariableIntValue("KESTRUN_TEXTLOG_LINES")
                                                                         : 1000000;
constexpr int scrollSteps = 2000;
const QSize viewSize(900, 640);

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

QString plainLine(int i)
{
    return QStringLiteral("src/module%1/file%2.c:%3:%4: warning: unused variable 'value%5' [-Wunused-variable]")
        .arg(i % 97)
        .arg(i % 13)
        .arg(i % 2000 + 1)
        .arg(i % 40 + 1)
        .arg(i);
}

QString colouredLine(int i)
{
    return QStringLiteral("\x1b[01m\x1b[Ksrc/module%1/file%2.c:%3:%4:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: "
                          "\x1b[m\x1b[Kunused variable '\x1b[01m\x1b[Kvalue%5\x1b[m\x1b[K' "
                          "[\x1b[01;35m\x1b[K-Wunused-variable\x1b[m\x1b[K]")
        .arg(i % 97)
        .arg(i % 13)
        .arg(i % 2000 + 1)
        .arg(i % 40 + 1)
        .arg(i);
}

// What the peer needs for the same colours.
QString colouredHtml(int i)
{
    return QStringLiteral("<b>src/module%1/file%2.c:%3:%4:</b> <b style=\"color:#ff00ff\">warning: </b>unused "
                          "variable '<b>value%5</b>' [<b style=\"color:#ff00ff\">-Wunused-variable</b>]")
        .arg(i % 97)
        .arg(i % 13)
        .arg(i % 2000 + 1)
        .arg(i % 40 + 1)
        .arg(i);
}

struct Figures
{
    double appendMs = 0;
    double scrollMs = 0;  // per step
    double megabytes = 0;
};

template <class View, class Append, class Scroll, class Repaint>
Figures measure(View &view, Append append, Scroll scrollTo, Repaint repaintNow)
{
    Figures f;
    view.resize(viewSize);
    view.show();
    QApplication::processEvents();
    malloc_trim(0);
    const double before = residentMB();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lineCount; ++i) {
        append(i);
        if (i % 1000 == 999)
            QApplication::processEvents();
    }
    QApplication::processEvents();
    f.appendMs = double(timer.nsecsElapsed()) / 1e6;
    f.megabytes = residentMB() - before;
    timer.restart();
    for (int step = 0; step <= scrollSteps; ++step) {
        scrollTo(int(qint64(lineCount) * step / scrollSteps));
        repaintNow();
    }
    f.scrollMs = double(timer.nsecsElapsed()) / 1e6 / (scrollSteps + 1);
    return f;
}

Figures runTextLog(bool coloured)
{
    TextLogWidget log;
    log.setMaximumLines(lineCount);
    return measure(
        log,
        [&](int i) { log.append((coloured ? colouredLine(i) : plainLine(i)) + QLatin1Char('\n')); },
        [&](int line) { log.setTopLine(line); }, [&] { log.repaint(); });
}

Figures runPeer(bool coloured)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setMaximumBlockCount(lineCount);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    edit.setFont(font);
    return measure(
        edit,
        [&](int i) {
            if (coloured)
                edit.appendHtml(colouredHtml(i));
            else
                edit.appendPlainText(plainLine(i));
        },
        [&](int line) { edit.verticalScrollBar()->setValue(line); }, [&] { edit.repaint(); });
}

void report(benchmark::State &state, const Figures &ours, const Figures &peer)
{
    state.counters["append_ms"] = ours.appendMs;
    state.counters["peer_append_ms"] = peer.appendMs;
    state.counters["append_ratio"] = ours.appendMs / peer.appendMs;
    state.counters["scroll_ms_per_step"] = ours.scrollMs;
    state.counters["peer_scroll_ms_per_step"] = peer.scrollMs;
    state.counters["scroll_ratio"] = ours.scrollMs / peer.scrollMs;
    state.counters["MB"] = ours.megabytes;
    state.counters["peer_MB"] = peer.megabytes;
    state.counters["memory_ratio"] = ours.megabytes / peer.megabytes;
}

void BM_TextLogOnly(benchmark::State &state)
{
    Figures ours;
    for (auto _ : state)
        ours = runTextLog(state.range(0) != 0);
    state.counters["append_ms"] = ours.appendMs;
    state.counters["scroll_ms_per_step"] = ours.scrollMs;
    state.counters["MB"] = ours.megabytes;
}
BENCHMARK(BM_TextLogOnly)->ArgName("coloured")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MillionLines(benchmark::State &state)
{
    const bool coloured = state.range(0) != 0;
    Figures ours;
    Figures peer;
    for (auto _ : state) {
        ours = runTextLog(coloured);
        malloc_trim(0);
        peer = runPeer(coloured);
        malloc_trim(0);
    }
    report(state, ours, peer);
}
BENCHMARK(BM_MillionLines)->ArgName("coloured")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
