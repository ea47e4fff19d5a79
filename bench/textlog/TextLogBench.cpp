// A million lines of build output, plain and in compiler colours, appended to the text log with
// the event loop turning, then scrolled through from top to bottom; beside a QPlainTextEdit with a
// maximum block count doing the same (colours as character formats), as ratios. The log takes the
// lines one at a time, as a build feeds it, and in batches of a thousand; the peer takes them in
// batches of a thousand, its fast form (one line at a time it lays the document out per line). Each
// scroll step repaints the whole widget, scroll bars included, on both sides.

#include "ui/controls/TextLogWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>
#include <unistd.h>

namespace {

// KESTRUN_TEXTLOG_LINES overrides the count for a quick look.
const int lineCount = qEnvironmentVariableIsSet("KESTRUN_TEXTLOG_LINES") ? qEnvironmentVariableIntValue("KESTRUN_TEXTLOG_LINES")
                                                                         : 1000000;
constexpr int scrollSteps = 2000;
constexpr int batchLines = 1000;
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

// The peer's colours: the character formats of the log's ANSI spans, inserted through a cursor (its
// fastest way in; an HTML import of the same lines takes several times as long).
struct PeerFormats
{
    QTextCharFormat plain;
    QTextCharFormat bold;
    QTextCharFormat warning;

    PeerFormats()
    {
        bold.setFontWeight(QFont::Bold);
        warning = bold;
        warning.setForeground(QColor(0xff, 0x00, 0xff));
    }

    void insertLine(QTextCursor &cursor, int i) const
    {
        cursor.insertText(QStringLiteral("src/module%1/file%2.c:%3:%4:")
                              .arg(i % 97)
                              .arg(i % 13)
                              .arg(i % 2000 + 1)
                              .arg(i % 40 + 1),
                          bold);
        cursor.insertText(QStringLiteral(" "), plain);
        cursor.insertText(QStringLiteral("warning: "), warning);
        cursor.insertText(QStringLiteral("unused variable '"), plain);
        cursor.insertText(QStringLiteral("value%1").arg(i), bold);
        cursor.insertText(QStringLiteral("' ["), plain);
        cursor.insertText(QStringLiteral("-Wunused-variable"), warning);
        cursor.insertText(QStringLiteral("]"), plain);
    }
};

struct Figures
{
    double appendMs = 0;
    double scrollMs = 0;  // per step
    double megabytes = 0;
};

// Collects line numbers and hands them on a thousand at a time, as flush(first, count).
class Batch
{
public:
    template <class Flush>
    void add(int line, Flush flush)
    {
        if (m_count == 0)
            m_first = line;
        if (++m_count == batchLines)
            finish(flush);
    }
    template <class Flush>
    void finish(Flush flush)
    {
        if (m_count != 0)
            flush(m_first, m_count);
        m_count = 0;
    }

private:
    int m_first = 0;
    int m_count = 0;
};

// append(i) takes line i; finish() hands on what a batching append still holds.
template <class View, class Append, class Finish, class Scroll, class Repaint>
Figures measure(View &view, Append append, Finish finish, Scroll scrollTo, Repaint repaintNow)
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
    finish();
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

Figures runTextLog(bool coloured, bool batched)
{
    TextLogWidget log;
    log.setMaximumLines(lineCount);
    Batch batch;
    const auto flush = [&](int first, int count) {
        QStringList lines;
        lines.reserve(count + 1);
        for (int i = first; i < first + count; ++i)
            lines.append(coloured ? colouredLine(i) : plainLine(i));
        lines.append(QString());
        log.appendLines(lines);
    };
    return measure(
        log,
        [&](int i) {
            if (batched)
                batch.add(i, flush);
            else
                log.append((coloured ? colouredLine(i) : plainLine(i)) + QLatin1Char('\n'));
        },
        [&] { batch.finish(flush); }, [&](int line) { log.setTopLine(line); }, [&] { log.repaint(); });
}

// Fails the run when the peer's document does not hold one block per line, so that both sides lay
// out, cap and scroll the same lines.
Figures runPeer(bool coloured, benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setMaximumBlockCount(lineCount);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    edit.setFont(font);
    Batch batch;
    const PeerFormats formats;
    const auto flush = [&](int first, int count) {
        if (!coloured) {
            QStringList lines;
            lines.reserve(count);
            for (int i = first; i < first + count; ++i)
                lines.append(plainLine(i));
            edit.appendPlainText(lines.join(QLatin1Char('\n')));
            return;
        }
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (int i = first; i < first + count; ++i) {
            if (i != 0)
                cursor.insertBlock();
            formats.insertLine(cursor, i);
        }
        cursor.endEditBlock();
        // As appendPlainText does for a view at its end.
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    };
    const Figures f = measure(
        edit, [&](int i) { batch.add(i, flush); }, [&] { batch.finish(flush); },
        [&](int line) { edit.verticalScrollBar()->setValue(line); }, [&] { edit.repaint(); });
    if (edit.document()->blockCount() != lineCount)
        state.SkipWithError("the peer's document does not hold one block per line");
    return f;
}

void report(benchmark::State &state, const Figures &ours, const Figures &oursBatched, const Figures &peer)
{
    state.counters["append_ms"] = ours.appendMs;
    state.counters["batched_append_ms"] = oursBatched.appendMs;
    state.counters["peer_append_ms"] = peer.appendMs;
    state.counters["append_ratio"] = ours.appendMs / peer.appendMs;
    state.counters["batched_append_ratio"] = oursBatched.appendMs / peer.appendMs;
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
        ours = runTextLog(state.range(0) != 0, false);
    state.counters["append_ms"] = ours.appendMs;
    state.counters["scroll_ms_per_step"] = ours.scrollMs;
    state.counters["MB"] = ours.megabytes;
}
BENCHMARK(BM_TextLogOnly)->ArgName("coloured")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MillionLines(benchmark::State &state)
{
    const bool coloured = state.range(0) != 0;
    Figures ours;
    Figures oursBatched;
    Figures peer;
    for (auto _ : state) {
        ours = runTextLog(coloured, false);
        malloc_trim(0);
        oursBatched = runTextLog(coloured, true);
        malloc_trim(0);
        peer = runPeer(coloured, state);
        malloc_trim(0);
    }
    report(state, ours, oursBatched, peer);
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
