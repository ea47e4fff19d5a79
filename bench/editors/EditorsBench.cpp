// The difference engine on two 100,000-line files, with few and with many changes, beside
// diff --minimal (reading both files and comparing; goal: at most 1x), and the binary editor's data
// source opening a 100 MB file and searching it for a text beside LC_ALL=C grep -obUa (goal: within
// 2x), with the memory the open takes (goal: at most 1.2x the file's size). Each figure is the median
// of runs taken in turns with the peer's (--runs N pairs, 9 by default) after one run that fills the
// page cache, with the pairs' ratios. Each run is checked against its peer: the text is
// found where grep finds it, and the lines our changes remove number as many as diff's.
// Options --bytes N, --lines N and --runs N make it smaller (the tests' smoke run); it ends with
// status 1 when a check fails.

#include "bench/ChildRuns.h"
#include "editors/binaryedit/FileBinaryEdit.h"
#include "editors/diff/Diff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

int runs = 9;
int failures = 0;

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
}

QStringList readLines(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

QByteArray peer(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

void check(bool ok, const char *what, long ours, long theirs)
{
    if (ok)
        return;
    std::printf("check failed: %s: %ld here, %ld by the peer\n", what, ours, theirs);
    ++failures;
}

// The value of an option "--name N", or the default.
qint64 option(const QStringList &args, const char *name, qint64 fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : fallback;
}

long maxRssKiB()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void row(const char *what, long count, const char *peerName, long peerCount, const Pairs &pairs)
{
    std::printf("%-36s %9.1f ms %9ld   %-14s %9.1f ms %9ld   medians, %s\n", what, pairs.ours, count, peerName,
                pairs.theirs, peerCount, pairs.text().c_str());
}

// The milliseconds of one call.
template <typename F> double timed(F run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    runs = int(option(args, "--runs", runs));
    QTemporaryDir dir;
    QRandomGenerator rng(2718);

    // ---- binary editor data source: first, so that the peak memory of the open is its own
    const qint64 size = std::max<qint64>(option(args, "--bytes", 100 * 1000 * 1000), 2000);
    const QByteArray needle("Kestrun-needle-7Q");
    const QString bin = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(bin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // Whole chunks: the size is rounded down to a multiple of the chunk.
        QByteArray chunk(std::min<qint64>(size, 1000 * 1000) & ~qint64(3), Qt::Uninitialized);
        for (qint64 done = 0; done < size; done += chunk.size()) {
            for (qsizetype i = 0; i < chunk.size(); i += 4) {
                const quint32 r = rng.generate();
                std::memcpy(chunk.data() + i, &r, 4);
            }
            if (done + 2 * chunk.size() > size)
                chunk.replace(chunk.size() - 1000, needle.size(), needle);
            f.write(chunk);
            if (done + 2 * chunk.size() > size)
                break;
        }
    }

    long opened = 0;
    const long rssBefore = maxRssKiB();
    {
        FileBinaryEdit source{Path(bin)};
        opened = long(source.size());
    }
    const long rssGrowth = maxRssKiB() - rssBefore;
    long found = 0;
    long grepFound = 0;
    std::vector<double> openTimes, searchTimes;
    QByteArray grepOut;
    auto grepRun = [&] {
        return timed([&] {
            grepOut = peer(QStringLiteral("grep"), {QStringLiteral("-obUa"), QString::fromLatin1(needle), bin});
            grepFound = long(grepOut.count('\n'));
        });
    };
    grepRun();
    const Pairs binary = alternatePairs(
        runs,
        [&] {
            QElapsedTimer t;
            t.start();
            FileBinaryEdit source{Path(bin)};
            opened = long(source.size());
            openTimes.push_back(double(t.nsecsElapsed()) / 1e6);
            searchTimes.push_back(timed([&] { found = long(findText(source, QString::fromLatin1(needle), 0)); }));
            return openTimes.back() + searchTimes.back();
        },
        grepRun);
    const double openMs = median(openTimes);
    const double searchMs = median(searchTimes);
    // grep writes "offset:match" for each match; the needle is there once.
    const long grepOffset = grepFound == 1 ? grepOut.left(grepOut.indexOf(':')).toLong() : -1;
    check(found == grepOffset, "offset of the text", found, grepOffset);
    const qint64 megabytes = QFileInfo(bin).size() / (1000 * 1000);
    const QByteArray sizeText = megabytes ? QByteArray::number(megabytes) + " MB"
                                          : QByteArray::number(QFileInfo(bin).size() / 1000) + " kB";
    std::printf("binary open, %s %.1f ms; search %.1f ms, found at %ld (grep: %ld matches)\n", sizeText.constData(),
                openMs, searchMs, found, grepFound);
    row(("binary open and text search, " + sizeText).constData(), opened, "grep -obUa", grepFound, binary);
    std::printf("%-36s %9.2f x the file's size (%ld KiB for %lld KiB)\n", "binary open, memory",
                double(rssGrowth) * 1024.0 / double(size), rssGrowth, size / 1024);
    QFile::remove(bin);

    // ---- differences
    const int lines = int(std::max<qint64>(option(args, "--lines", 100000), 100));
    QByteArrayList base;
    base.reserve(lines);
    for (int i = 0; i < lines; ++i)
        base << QByteArray("line ") + QByteArray::number(i) + " value " + QByteArray::number(rng.bounded(1000000)) +
                    " of the generated test file";
    const QString left = dir.filePath(QStringLiteral("left.txt"));
    writeFile(left, base.join('\n') + '\n');
    struct Case
    {
        const char *name;
        int every;
    } cases[] = {{"few changes", lines / 10}, {"many changes", 10}};
    for (const Case &c : cases) {
        QByteArrayList changed = base;
        for (int i = 0; i < lines; i += c.every) {
            const int at = i + int(rng.bounded(c.every));
            switch (rng.bounded(3)) {
            case 0:
                changed[at] = "changed " + QByteArray::number(at);
                break;
            case 1:
                changed[at] = changed[at] + "\ninserted after " + QByteArray::number(at);
                break;
            default:
                changed[at] = "\x01";  // removed below
                break;
            }
        }
        changed.removeAll("\x01");
        const QString right = dir.filePath(QStringLiteral("right.txt"));
        writeFile(right, changed.join('\n') + '\n');
        long ours = 0;
        long theirs = 0;
        QList<DiffChange> changes;
        QByteArray diffOut;
        auto diffRun = [&] {
            return timed([&] {
                diffOut = peer(QStringLiteral("diff"), {QStringLiteral("--minimal"), left, right});
                theirs = long(diffOut.count('\n'));
            });
        };
        diffRun();
        const Pairs pairs = alternatePairs(
            runs,
            [&] {
                return timed([&] {
                    Diff engine;
                    changes = engine.diff(readLines(left), readLines(right));
                    ours = long(changes.size());
                });
            },
            diffRun);
        // Both find a longest common subsequence: they remove as many lines of the left.
        long removed = 0;
        for (const DiffChange &d : changes)
            if (d.kind != DiffChange::Inserted)
                removed += d.leftLast - d.leftFirst + 1;
        const long diffRemoved = long(diffOut.count("\n< ")) + long(diffOut.startsWith("< "));
        check(removed == diffRemoved, "lines removed", removed, diffRemoved);
        const QByteArray name = "diff, " + QByteArray::number(lines) + " lines, " +
                                QByteArray::number(lines / c.every) + " changes";
        row(name.constData(), ours, "diff --minimal", theirs, pairs);
    }

    return failures ? 1 : 0;
}
