// The documentation tools beside the reference tools on the same input, as ratios in one run.

#include "bench/BestOfRuns.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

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

double timed(const std::function<bool()> &work)
{
    long ok = 0;
    const double ms = bestOfRuns(1, [&] { return work() ? 1L : 0L; }, ok);
    if (!ok)
        std::printf("  (a run failed)\n");
    return ms;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    QByteArray contents = "<contents><content url=\"p0000.htm\" title=\"Home\">\n";
    QStringList pages;
    for (int i = 0; i < 2000; ++i) {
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
    const QStringList drosselArgs{"contents.xml", out, ".", "-t", "template.html", "-bc", out + "/contents.bin"};
    const double lint = timed([&] { return run(DOCS_BENCH_XMLLINT, QStringList{"--html", "--noout"} + pages, src); });
    const double first = timed([&] { return run(drossel, drosselArgs, src); });
    const double again = timed([&] { return run(drossel, drosselArgs, src); });
    std::printf("drossel, 2000 pages: %.0f ms; xmllint --html --noout: %.0f ms; ratio %.2f (goal <= 2)\n", first,
                lint, first / lint);
    std::printf("drossel rerun without changes: %.0f ms; %.2f of the first run (goal <= 0.1)\n", again,
                again / first);

    QByteArray source;
    QByteArray unit = "/* block comment */\nstatic int table[4] = { 1, 0x20, 3u, 4 };\n"
                      "#define SQUARE(x) ((x) * (x))\nint f(int a) { return a > 2 ? SQUARE(a) : \"s\"[0]; } // c\n";
    while (source.count('\n') < 100000)
        source += unit;
    write(dir.filePath("big.c"), source);
    const double sennet = timed([&] { return run(DOCS_BENCH_BIN "/sennet", {"big.c", "big.html"}, dir.path()); });
    const double pyg = timed([&] {
        return run(DOCS_BENCH_PYGMENTIZE, {"-l", "c", "-f", "html", "-o", "big-pyg.html", "big.c"}, dir.path());
    });
    std::printf("sennet, 100000 lines: %.0f ms; pygmentize -f html: %.0f ms; ratio %.2f (goal <= 0.5)\n", sennet, pyg,
                sennet / pyg);
    return 0;
}
