// The documentation tools beside the reference tools on the same input, as ratios in one run, and
// the help index's look-ups over 10,000 words.

#include "ide/windows/tools/HelpPanes.h"
#include "ui/controls/VeskLineEdit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

bool run(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// Processor time (user and system) of the child processes ended so far, in milliseconds.
double childProcessorMs()
{
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// The processor time of the programs a piece of work runs, the least of some runs: a busy machine
// stretches the time on the clock far more than the time the programs spend on the processor.
bool anyFailed = false;

double timed(const std::function<bool()> &work, int runs = 3)
{
    double fastest = 1e300;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        const double before = childProcessorMs();
        ok = work() && ok;
        fastest = std::min(fastest, childProcessorMs() - before);
    }
    if (!ok)
        std::printf("  (a run failed)\n");
    anyFailed = anyFailed || !ok;
    return fastest;
}

} // namespace

// The index pane's exact look-up (a search word) and typed look-up (the nearest word) per key.
void indexSearch()
{
    HelpIndexWindow index(nullptr);
    HelpIndexList *list = index.list();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < 10000; ++i) {
        auto *item = new HelpIndexListItem;
        item->setText(0, QStringLiteral("word%1").arg(i * 7, 6, 10, QLatin1Char('0')));
        items << item;
    }
    list->suspendSorting();
    list->addTopLevelItems(items);
    list->resumeSorting();
    int found = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10000; ++i)
        found += index.findWord(QStringLiteral("WORD%1").arg(i * 7, 6, 10, QLatin1Char('0'))) != nullptr;
    const double exact = double(t.nsecsElapsed()) / 1e6 / 10000;
    t.restart();
    const int typed = 2000;
    for (int i = 0; i < typed; ++i)
        index.wordField()->setText(QStringLiteral("word%1").arg(i * 35 + 1, 6, 10, QLatin1Char('0')).left(9));
    const double nearest = double(t.nsecsElapsed()) / 1e6 / typed;
    std::printf("index search, 10000 words: %.4f ms per word looked up (%d found), %.4f ms per typed key; "
                "ratio to the 1 ms goal %.4f (goal < 1)\n",
                exact, found, nearest, std::max(exact, nearest) / 1.0);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --pages N --lines N: a smaller run (the test build's smoke run).
    int pageCount = 2000;
    int lineCount = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pages"))
            pageCount = std::max(2, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--lines"))
            lineCount = std::max(4, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    QByteArray contents = "<contents><content url=\"p0000.htm\" title=\"Home\">\n";
    QStringList pages;
    for (int i = 0; i < pageCount; ++i) {
        const QString name = QStringLiteral("part%1/p%2.htm").arg(i / 100).arg(i, 4, 10, QLatin1Char('0'));
        const QString path = i == 0 ? QStringLiteral("p0000.htm") : name;
        pages << src + "/" + path;
        QByteArray body = "<html><head><title>Page " + QByteArray::number(i) + "</title></head><body>\n";
        for (int k = 0; k < 20; ++k)
            body += "<p>Paragraph " + QByteArray::number(k) + " of page " + QByteArray::number(i) +
                    " with <b>bold</b> <i>words</i>, a <a href=\"#top\">jump</a> and some text about the "
                    "simulator, breakpoints, registers and memory windows.</p>\n";
        body += "</body></html>\n";
        write(pages.last(), body);
        if (i)
            contents += "<content url=\"" + path.toUtf8() + "\"/>\n";
    }
    contents += "</content></contents>\n";
    write(src + "/contents.xml", contents);
    write(src + "/template.html", "<html><head><import element_type=\"title\" import_root=\"1\"/></head><body>"
                                  "<import element_type=\"body\"/><p>footer</p></body></html>");

    const QString drossel = QStringLiteral(DOCS_BENCH_BIN "/drossel");
    auto drosselArgs = [](const QString &folder) {
        return QStringList{"contents.xml", folder, ".", "-t", "template.html", "-bc", folder + "/contents.bin"};
    };
    const double lint = timed([&] { return run(DOCS_BENCH_XMLLINT, QStringList{"--html", "--noout"} + pages, src); });
    // Every first run writes into a folder of its own; the reruns go over the last one.
    int firstRuns = 0;
    QString folder;
    const double first = timed([&] {
        folder = out + QStringLiteral("/run%1").arg(++firstRuns);
        QDir().mkpath(folder);
        return run(drossel, drosselArgs(folder), src);
    });
    // The first rerun after a change goes through drossel-full and leaves the replay record; the
    // reruns after it are repeated from the record by the front end.
    const double firstAgain = timed([&] { return run(drossel, drosselArgs(folder), src); }, 1);
    const double again = timed([&] { return run(drossel, drosselArgs(folder), src); }, 9);
    std::printf("processor time of the programs, least of their runs:\n");
    std::printf("drossel, %d pages: %.0f ms; xmllint --html --noout: %.0f ms; ratio %.2f (goal <= 2)\n", pageCount,
                first, lint, first / lint);
    std::printf("drossel rerun without changes: %.1f ms; first run %.0f ms; ratio %.3f (goal <= 0.1)\n", again,
                first, again / first);
    std::printf("  the first rerun after a change (drossel-full, leaves the replay record): %.0f ms; ratio %.2f\n",
                firstAgain, firstAgain / first);

    QByteArray source;
    QByteArray unit = "/* block comment */\nstatic int table[4] = { 1, 0x20, 3u, 4 };\n"
                      "#define SQUARE(x) ((x) * (x))\nint f(int a) { return a > 2 ? SQUARE(a) : \"s\"[0]; } // c\n";
    while (source.count('\n') < lineCount)
        source += unit;
    write(dir.filePath("big.c"), source);
    const double sennet = timed([&] { return run(DOCS_BENCH_BIN "/sennet", {"big.c", "big.html"}, dir.path()); });
    const double pyg = timed([&] {
        return run(DOCS_BENCH_PYGMENTIZE, {"-l", "c", "-f", "html", "-o", "big-pyg.html", "big.c"}, dir.path());
    });
    std::printf("sennet, %d lines: %.0f ms; pygmentize -f html: %.0f ms; ratio %.2f (goal <= 0.5)\n", lineCount,
                sennet, pyg, sennet / pyg);
    indexSearch();
    return anyFailed ? 1 : 0;
}
