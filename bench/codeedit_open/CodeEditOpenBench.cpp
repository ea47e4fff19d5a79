// A 100,000-line C file opened to the first paint and paged through to its end in the code editor,
// beside QPlainTextEdit with a C syntax highlighter and beside QScintilla with its C++ lexer, as
// ratios of time and memory. Then a 1,000,000-line file: a key typed in the middle, and "/*"
// typed at line 1 (which turns the whole rest of the file into a comment), each timed to the end
// of the repaint, on all three. Every step ends with a synchronous repaint of the view.

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditKeywordParsers.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QSize viewSize(900, 640);
const int openLines = qEnvironmentVariableIsSet("KESTRUN_CODEEDIT_LINES") ? qEnvironmentVariableIntValue("KESTRUN_CODEEDIT_LINES")
                                                                         : 100000;
const int bigLines = qEnvironmentVariableIsSet("KESTRUN_CODEEDIT_BIG_LINES")
                         ? qEnvironmentVariableIntValue("KESTRUN_CODEEDIT_BIG_LINES")
                         : 1000000;
constexpr int keyRepeats = 20;

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// C source of the given number of lines: functions with comments, strings, numbers and
// preprocessor lines.
QString writeCFile(const QString &name, int lines)
{
    static const char *const block[] = {
        "/* Function %1: computes a value",
        " * from its arguments. */",
        "#define LIMIT_%1 (%1 * 4)",
        "static int function%1(int a, const char *s)",
        "{",
        "\tint value = a * %1 + 0x1F; // scaled",
        "\tif (s && *s == '\"')",
        "\t\treturn printf(\"text %d\\n\", value);",
        "\tfor (int i = 0; i < LIMIT_%1; ++i)",
        "\t\tvalue += table[i] >> 2;",
        "\treturn value;",
        "}",
        "",
    };
    QByteArray text;
    text.reserve(qsizetype(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        const int n = i / int(std::size(block));
        text += QByteArray(block[i % std::size(block)]).replace("%1", QByteArray::number(n));
        text += '\n';
    }
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return name;
}

QString readFile(const QString &name)
{
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A plain C highlighter for QPlainTextEdit: keywords, numbers, strings, line and block comments.
class CHighlighter : public QSyntaxHighlighter
{
public:
    explicit CHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
    {
        keyword.setForeground(QColor(0x00, 0x00, 0x80));
        keyword.setFontWeight(QFont::Bold);
        literal.setForeground(Qt::red);
        comment.setForeground(QColor(0x00, 0x80, 0x00));
        comment.setFontItalic(true);
        directive.setForeground(QColor(0x00, 0x80, 0x80));
        keywords.setPattern(QStringLiteral(
            "\\b(?:auto|break|case|char|const|continue|default|do|double|else|enum|extern|float|for|goto|if|"
            "int|long|register|return|short|signed|sizeof|static|struct|switch|typedef|union|unsigned|void|"
            "volatile|while)\\b"));
        numbers.setPattern(QStringLiteral("\\b[0-9][0-9A-Za-z]*"));
        strings.setPattern(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*'"));
        directives.setPattern(QStringLiteral("^\\s*#\\w*"));
    }

protected:
    void highlightBlock(const QString &text) override
    {
        apply(text, keywords, keyword);
        apply(text, numbers, literal);
        apply(text, directives, directive);
        apply(text, strings, literal);
        const int lineComment = int(text.indexOf(QLatin1String("//")));
        if (lineComment >= 0)
            setFormat(lineComment, int(text.size()) - lineComment, comment);
        setCurrentBlockState(0);
        int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QLatin1String("/*")));
        while (start >= 0) {
            const int end = int(text.indexOf(QLatin1String("*/"), start + (previousBlockState() == 1 && start == 0 ? 0 : 2)));
            if (end < 0) {
                setCurrentBlockState(1);
                setFormat(start, int(text.size()) - start, comment);
                break;
            }
            setFormat(start, end + 2 - start, comment);
            start = int(text.indexOf(QLatin1String("/*"), end + 2));
        }
    }

private:
    void apply(const QString &text, const QRegularExpression &re, const QTextCharFormat &format)
    {
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), format);
        }
    }

    QTextCharFormat keyword, literal, comment, directive;
    QRegularExpression keywords, numbers, strings, directives;
};

// Counts the paint events a widget receives, so every contender is seen to paint each step.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

PaintCounter &paintCounter()
{
    static PaintCounter counter;
    return counter;
}

// One contender: open a file to the first paint, page down, type a key at the caret, repaint.
struct Contender
{
    const char *name;
    std::function<void(const QString &file)> open;
    std::function<bool()> pageDown;  // false at the end
    std::function<void(int line)> gotoLine;
    std::function<void(const QString &text)> type;
    std::function<void()> close;
};

Contender ours()
{
    auto edit = std::make_shared<std::unique_ptr<CodeEdit>>();
    auto parser = std::make_shared<CodeEditCParser>();
    auto sendKey = [edit](const QString &t) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(edit->get(), &press);
    };
    return {"code editor",
            [edit, parser](const QString &file) {
                QElapsedTimer t;
                t.start();
                *edit = std::make_unique<CodeEdit>();
                CodeEdit *e = edit->get();
                e->installEventFilter(&paintCounter());
                e->resize(viewSize);
                e->show();
                const qint64 made = t.nsecsElapsed();
                e->load(Path(file));
                e->setParser(parser.get());
                const qint64 loaded = t.nsecsElapsed();
                QApplication::processEvents();
                e->repaint(e->textRect());
                if (qEnvironmentVariableIsSet("KESTRUN_CODEEDIT_ALONE"))
                    std::printf("  construction %.1f ms, load %.1f ms, first paint %.1f ms\n", made / 1e6,
                                (loaded - made) / 1e6, (t.nsecsElapsed() - loaded) / 1e6);
            },
            [edit] {
                CodeEdit *e = edit->get();
                const int top = e->topLine();
                e->pageDown();
                e->repaint(e->textRect());
                return e->topLine() != top;
            },
            [edit](int line) {
                CodeEdit *e = edit->get();
                e->setCaret(QCodeBufferPosition(line, 4));
                e->ensureCaretVisible(true);
                e->repaint(e->textRect());
            },
            [edit, sendKey](const QString &t) {
                for (QChar c : t)
                    sendKey(QString(c));
                (*edit)->repaint((*edit)->textRect());
            },
            [edit] { edit->reset(); }};
}

Contender plainTextEdit()
{
    auto edit = std::make_shared<std::unique_ptr<QPlainTextEdit>>();
    auto highlighter = std::make_shared<std::unique_ptr<CHighlighter>>();
    return {"QPlainTextEdit",
            [edit, highlighter](const QString &file) {
                *edit = std::make_unique<QPlainTextEdit>();
                QPlainTextEdit *e = edit->get();
                e->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
                e->setLineWrapMode(QPlainTextEdit::NoWrap);
                e->viewport()->installEventFilter(&paintCounter());
                e->resize(viewSize);
                e->setPlainText(readFile(file));
                *highlighter = std::make_unique<CHighlighter>(e->document());
                e->show();
                QApplication::processEvents();
                e->viewport()->repaint();
            },
            [edit] {
                QPlainTextEdit *e = edit->get();
                QScrollBar *bar = e->verticalScrollBar();
                const int before = bar->value();
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                e->viewport()->repaint();
                return bar->value() != before;
            },
            [edit](int line) {
                QPlainTextEdit *e = edit->get();
                QTextCursor c(e->document()->findBlockByNumber(line));
                c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
                e->setTextCursor(c);
                e->centerCursor();
                e->viewport()->repaint();
            },
            [edit](const QString &t) {
                for (QChar ch : t) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(edit->get(), &press);
                }
                (*edit)->viewport()->repaint();
            },
            [edit, highlighter] {
                highlighter->reset();
                edit->reset();
            }};
}

Contender scintilla()
{
    auto edit = std::make_shared<std::unique_ptr<QsciScintilla>>();
    auto lexer = std::make_shared<std::unique_ptr<QsciLexerCPP>>();
    return {"QScintilla",
            [edit, lexer](const QString &file) {
                *edit = std::make_unique<QsciScintilla>();
                QsciScintilla *e = edit->get();
                *lexer = std::make_unique<QsciLexerCPP>();
                e->setLexer(lexer->get());
                e->viewport()->installEventFilter(&paintCounter());
                e->resize(viewSize);
                e->setText(readFile(file));
                e->show();
                QApplication::processEvents();
                e->viewport()->repaint();
            },
            [edit] {
                QsciScintilla *e = edit->get();
                const int before = int(e->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
                e->SendScintilla(QsciScintilla::SCI_PAGEDOWN);
                e->viewport()->repaint();
                return int(e->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE)) != before;
            },
            [edit](int line) {
                QsciScintilla *e = edit->get();
                e->setCursorPosition(line, 4);
                e->SendScintilla(QsciScintilla::SCI_VERTICALCENTRECARET);
                e->viewport()->repaint();
            },
            [edit](const QString &t) {
                for (QChar ch : t) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(edit->get(), &press);
                }
                (*edit)->viewport()->repaint();
            },
            [edit, lexer] {
                edit->reset();
                lexer->reset();
            }};
}

struct OpenFigures
{
    double openMs = 0;
    double pageMs = 0;  // all pages
    int pages = 0;
    int paints = 0;
    double megabytes = 0;
};

OpenFigures openAndPage(const Contender &c, const QString &file)
{
    OpenFigures f;
    paintCounter().paints = 0;
    malloc_trim(0);
    const double before = residentMB();
    QElapsedTimer t;
    t.start();
    c.open(file);
    f.openMs = double(t.nsecsElapsed()) / 1e6;
    f.megabytes = residentMB() - before;
    t.restart();
    while (c.pageDown())
        ++f.pages;
    f.pageMs = double(t.nsecsElapsed()) / 1e6;
    f.megabytes = qMax(f.megabytes, residentMB() - before);
    f.paints = paintCounter().paints;
    c.close();
    malloc_trim(0);
    return f;
}

struct KeyFigures
{
    double openMs = 0;
    double midKeyMs = 0;    // mean of keyRepeats
    double commentMs = 0;   // "/*" at line 1
    int paints = 0;
};

KeyFigures keys(const Contender &c, const QString &file)
{
    KeyFigures f;
    paintCounter().paints = 0;
    QElapsedTimer t;
    t.start();
    c.open(file);
    f.openMs = double(t.nsecsElapsed()) / 1e6;
    c.gotoLine(bigLines / 2);
    t.restart();
    for (int i = 0; i < keyRepeats; ++i)
        c.type(QStringLiteral("x"));
    f.midKeyMs = double(t.nsecsElapsed()) / 1e6 / keyRepeats;
    c.gotoLine(0);
    t.restart();
    c.type(QStringLiteral("/*"));
    f.commentMs = double(t.nsecsElapsed()) / 1e6;
    f.paints = paintCounter().paints;
    c.close();
    malloc_trim(0);
    return f;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Each contender opens and closes a small file once before anything is timed, so the toolkit's
// first-use costs (font database, style, glyph caches) fall on none of them.
void warmUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString file = writeCFile(folder().filePath(QStringLiteral("warm.c")), 200);
    for (const Contender &c : {ours(), plainTextEdit(), scintilla()}) {
        c.open(file);
        c.pageDown();
        c.close();
    }
}

void BM_OpenAndPage(benchmark::State &state)
{
    const QString file = writeCFile(folder().filePath(QStringLiteral("open.c")), openLines);
    warmUp();
    // KESTRUN_CODEEDIT_ALONE runs the code editor without its peers, for profiling.
    if (qEnvironmentVariableIsSet("KESTRUN_CODEEDIT_ALONE")) {
        for (auto _ : state) {
            const OpenFigures o = openAndPage(ours(), file);
            std::printf("code editor: open %.1f ms, paging %.1f ms (%d pages, %d paints), %.1f MB\n", o.openMs, o.pageMs,
                        o.pages, o.paints, o.megabytes);
        }
        return;
    }
    for (auto _ : state) {
        const OpenFigures o = openAndPage(ours(), file);
        const OpenFigures p = openAndPage(plainTextEdit(), file);
        const OpenFigures s = openAndPage(scintilla(), file);
        std::printf("\n%d lines, open to first paint | paging (pages, paints) | memory:\n", openLines);
        for (const auto &[name, f] : {std::pair{"code editor", o}, std::pair{"QPlainTextEdit", p}, std::pair{"QScintilla", s}})
            std::printf("  %-15s %9.1f ms | %9.1f ms (%d, %d) | %7.1f MB\n", name, f.openMs, f.pageMs, f.pages, f.paints,
                        f.megabytes);
        std::printf("  code editor / QPlainTextEdit: open %.3f, paging %.3f, memory %.3f (goal 0.5 or less)\n",
                    o.openMs / p.openMs, o.pageMs / p.pageMs, o.megabytes / p.megabytes);
        std::printf("  code editor / QScintilla:     open %.3f, paging %.3f, memory %.3f (goal 1 or less)\n",
                    o.openMs / s.openMs, o.pageMs / s.pageMs, o.megabytes / s.megabytes);
        state.counters["open_ratio_plain"] = o.openMs / p.openMs;
        state.counters["page_ratio_plain"] = o.pageMs / p.pageMs;
        state.counters["memory_ratio_plain"] = o.megabytes / p.megabytes;
        state.counters["open_ratio_qsci"] = o.openMs / s.openMs;
        state.counters["page_ratio_qsci"] = o.pageMs / s.pageMs;
        state.counters["memory_ratio_qsci"] = o.megabytes / s.megabytes;
    }
}
BENCHMARK(BM_OpenAndPage)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeysInAMillionLines(benchmark::State &state)
{
    const QString file = writeCFile(folder().filePath(QStringLiteral("big.c")), bigLines);
    warmUp();
    for (auto _ : state) {
        const KeyFigures o = keys(ours(), file);
        const KeyFigures p = keys(plainTextEdit(), file);
        const KeyFigures s = keys(scintilla(), file);
        std::printf("\n%d lines, open | key mid-file to repaint | \"/*\" at line 1 to repaint (paints):\n", bigLines);
        for (const auto &[name, f] : {std::pair{"code editor", o}, std::pair{"QPlainTextEdit", p}, std::pair{"QScintilla", s}})
            std::printf("  %-15s %9.1f ms | %8.2f ms | %9.2f ms (%d)\n", name, f.openMs, f.midKeyMs, f.commentMs, f.paints);
        std::printf("  code editor: key %.2f ms, \"/*\" %.2f ms (goal under 16 ms); / QPlainTextEdit %.3f and %.3f; "
                    "/ QScintilla %.3f and %.3f\n",
                    o.midKeyMs, o.commentMs, o.midKeyMs / p.midKeyMs, o.commentMs / p.commentMs, o.midKeyMs / s.midKeyMs,
                    o.commentMs / s.commentMs);
        state.counters["key_ms"] = o.midKeyMs;
        state.counters["comment_ms"] = o.commentMs;
        state.counters["key_ratio_qsci"] = o.midKeyMs / s.midKeyMs;
        state.counters["comment_ratio_qsci"] = o.commentMs / s.commentMs;
    }
}
BENCHMARK(BM_KeysInAMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond);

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
