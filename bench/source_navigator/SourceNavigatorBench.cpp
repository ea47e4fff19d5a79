// The source navigator's refresh of 2,000 C and C++ files from the system's include folder (copied
// into a folder of their own) beside ctags -R on the same folder: the model's refresh alone, and the
// navigator window's with its output page and its tree. Each figure is the best of five runs with
// the files in the page cache; the ratio is ours over ctags's (goal: within 2).

#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "ide/windows/toolcore/SourceBrowserUpdate.h"
#include "ide/windows/tools/SourceBrowserWindow.h"
#include "bench/BestOfRuns.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int fileCount = 2000;
constexpr int runs = 5;


// The first files of the include folder in name order, copied with their relative paths.
QStringList copySources(const QString &from, const QString &to, qint64 &bytes)
{
    QStringList names;
    QDirIterator it(from, {QStringLiteral("*.h"), QStringLiteral("*.c"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    names.sort();
    QStringList copies;
    bytes = 0;
    for (const QString &name : names) {
        if (copies.size() == fileCount)
            break;
        const QString copy = to + QLatin1Char('/') + QDir(from).relativeFilePath(name);
        QDir().mkpath(QFileInfo(copy).path());
        if (!QFile::copy(name, copy))
            continue;
        bytes += QFileInfo(copy).size();
        copies << copy;
    }
    return copies;
}

long countEntries(const SourceBrowserContainer &scope)
{
    long n = scope.methods().size() + scope.variables().size();
    for (const SourceBrowserContainer *c : scope.namespaces())
        n += 1 + countEntries(*c);
    for (const SourceBrowserContainer *c : scope.classes())
        n += 1 + countEntries(*c);
    for (const SourceBrowserContainer *c : scope.structures())
        n += 1 + countEntries(*c);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qint64 bytes = 0;
    const QString folder = dir.filePath(QStringLiteral("src"));
    const QStringList files = copySources(QStringLiteral("/usr/include"), folder, bytes);
    std::printf("source navigator refresh of %lld files (%.1f MB) copied from /usr/include\n",
                static_cast<long long>(files.size()), double(bytes) / 1e6);

    long tags = 0;
    const QString tagFile = dir.filePath(QStringLiteral("tags"));
    const double peer = bestOfRuns(runs,
        [&] {
            QProcess ctags;
            ctags.start(QStringLiteral("ctags"), {QStringLiteral("-R"), QStringLiteral("-f"), tagFile, folder});
            ctags.waitForFinished(-1);
            QFile out(tagFile);
            out.open(QIODevice::ReadOnly);
            return long(out.readAll().count('\n'));
        },
        tags);

    long entries = 0;
    const double ms = bestOfRuns(runs,
        [&] {
            SourceBrowserContainer root;
            SourceBrowserParser parser(&root, nullptr);
            SourceBrowserUpdate update(&root, &parser, nullptr);
            update.refresh(files);
            return countEntries(root);
        },
        entries);
    std::printf("%-44s %9.1f ms %8ld entries   ctags -R %8.1f ms %8ld tags   ratio %.2f\n", "first refresh (all files)",
                ms, entries, peer, tags, ms / peer);

    long rows = 0;
    const double window = bestOfRuns(runs,
        [&] {
            SourceBrowserWindow navigator;
            navigator.setFileSource([&files]() -> std::optional<QStringList> { return files; });
            navigator.refresh();
            long n = 0;
            for (QTreeWidgetItemIterator it(navigator.listView()); *it; ++it)
                ++n;
            return n;
        },
        rows);
    std::printf("%-44s %9.1f ms %8ld rows      ctags -R %8.1f ms %8ld tags   ratio %.2f\n",
                "navigator window: first refresh with its tree", window, rows, peer, tags, window / peer);

    // A refresh with nothing touched reads only the files' times.
    SourceBrowserContainer root;
    SourceBrowserParser parser(&root, nullptr);
    SourceBrowserUpdate update(&root, &parser, nullptr);
    update.refresh(files);
    long parsed = 0;
    const double again = bestOfRuns(runs, [&] { return long(update.refresh(files).size()); }, parsed);
    std::printf("%-44s %9.1f ms %8ld parsed    ctags -R %8.1f ms              ratio %.2f\n",
                "refresh with nothing touched", again, parsed, peer, again / peer);
    return 0;
}
