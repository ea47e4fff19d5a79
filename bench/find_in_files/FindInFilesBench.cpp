// Find in files over the system's include folder beside LC_ALL=C grep -rn on the same folder and
// text: the search and walk alone (case-insensitive, the default; match case; a regular
// expression), and the find-in-files dialog filling its result page. Each figure is the best of
// five runs with the files in the page cache; the ratio is ours over grep's (goal: within 3).

#include "ide/windows/toolcore/FileTextSearch.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/toolcore/TextSearch.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "bench/BestOfRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const QString folder = qEnvironmentVariableIsSet("KESTRUN_FIND_FOLDER") ? qEnvironmentVariable("KESTRUN_FIND_FOLDER")
                                                                         : QStringLiteral("/usr/include");
constexpr int runs = 5;


long grepLines(const QStringList &options, const QString &text)
{
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(env);
    grep.start(QStringLiteral("grep"), options + QStringList{QStringLiteral("-e"), text, folder});
    grep.waitForFinished(-1);
    return long(grep.readAllStandardOutput().count('\n'));
}

long searchLines(const TextSearch &search)
{
    const FileTextSearch files(search);
    long n = 0;
    FolderWalk({QStringLiteral("*")}, true).walk(folder, [&](const QFileInfo &info) {
        QList<FileMatch> matches;
        files.searchFile(info, matches);
        n += long(matches.size());
    });
    return n;
}

void row(const char *what, double ms, long lines, double peerMs, long peerLines)
{
    std::printf("%-44s %9.1f ms %8ld lines   grep %8.1f ms %8ld lines   ratio %.2f\n", what, ms, lines, peerMs,
                peerLines, ms / peerMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    const QString text = QStringLiteral("mutex");
    std::printf("find in files over %s for '%s'\n", qPrintable(folder), qPrintable(text));

    struct Case
    {
        const char *name;
        bool regularExpression, matchCase;
        QString text;
        QStringList grep;
    } cases[] = {
        {"search and walk, default options (-i)", false, false, text, {"-rni"}},
        {"search and walk, match case", false, true, text, {"-rn"}},
        {"search and walk, regular expression (-P)", true, true, QStringLiteral("mute[xX]_(lock|unlock)"),
         {"-rnP"}},
    };
    for (const Case &c : cases) {
        long ours = 0, theirs = 0;
        const double peer = bestOfRuns(runs, [&] { return grepLines(c.grep, c.text); }, theirs);
        const TextSearch search(c.text, c.regularExpression, c.matchCase, false);
        const double ms = bestOfRuns(runs, [&] { return searchLines(search); }, ours);
        row(c.name, ms, ours, peer, theirs);
    }

    // The dialog as the user runs it, its page filled with groups and results.
    FindFilesDialog dialog;
    dialog.setFindText(text);
    dialog.setFolder(folder);
    long pageLines = 0, grepCount = 0;
    const double peer = bestOfRuns(runs, [&] { return grepLines({QStringLiteral("-rni")}, text); }, grepCount);
    const double ms = bestOfRuns(runs,
        [&] {
            dialog.findClicked();
            return long(dialog.findLog()->entries().size());
        },
        pageLines);
    row("find-in-files dialog with its page (entries)", ms, pageLines, peer, grepCount);
    return 0;
}
