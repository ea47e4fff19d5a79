// Find in files over the system's include folder beside LC_ALL=C grep -rn on the same folder and
// text: the search and walk alone (case-insensitive, the default; match case; a regular
// expression), and the find-in-files dialog filling its result page. The runs alternate ours and
// grep's (the files in the page cache), so the load of a shared machine falls on both; each figure
// is the median of its runs and the ratio is ours over grep's (goals: the search at most 1.0, the
// dialog with its page at most 1.2).

#include "ide/windows/toolcore/FileTextSearch.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/toolcore/TextSearch.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString folder = qEnvironmentVariableIsSet("KESTRUN_FIND_FOLDER") ? qEnvironmentVariable("KESTRUN_FIND_FOLDER")
                                                                         : QStringLiteral("/usr/include");
constexpr int runs = 9;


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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double timed(const std::function<long()> &run, long &count)
{
    QElapsedTimer t;
    t.start();
    count = run();
    return double(t.nsecsElapsed()) / 1e6;
}

// Ours and grep's in turns (which goes first alternates), after one run of each to fill the page
// cache; prints the medians and their ratio.
void pairedRow(const char *what, const std::function<long()> &ours, const std::function<long()> &grep, double goal)
{
    long lines = 0, peerLines = 0;
    timed(grep, peerLines);
    timed(ours, lines);
    std::vector<double> ms, peerMs;
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            ms.push_back(timed(ours, lines));
            peerMs.push_back(timed(grep, peerLines));
        } else {
            peerMs.push_back(timed(grep, peerLines));
            ms.push_back(timed(ours, lines));
        }
    }
    const double m = median(ms), peer = median(peerMs);
    std::printf("%-44s %9.1f ms %8ld lines   grep %8.1f ms %8ld lines   ratio %.2f (goal at most %.1f)\n", what,
                m, lines, peer, peerLines, m / peer, goal);
    std::fflush(stdout);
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
        const TextSearch search(c.text, c.regularExpression, c.matchCase, false);
        pairedRow(c.name, [&] { return searchLines(search); }, [&] { return grepLines(c.grep, c.text); }, 1.0);
    }

    // The dialog as the user runs it, its page filled with groups and results.
    FindFilesDialog dialog;
    dialog.setFindText(text);
    dialog.setFolder(folder);
    pairedRow("find-in-files dialog with its page (entries)",
        [&] {
            dialog.findClicked();
            return long(dialog.findLog()->entries().size());
        },
        [&] { return grepLines({QStringLiteral("-rni")}, text); }, 1.2);
    return 0;
}
