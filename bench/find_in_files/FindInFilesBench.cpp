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

#include <sys/resource.h>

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
    FolderWalk({QStringLiteral("*")}, true).walkOpenFiles(folder, [&](const QFileInfo &, int descriptor) {
        QList<FileMatch> matches;
        files.searchFile(descriptor, matches);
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

// Processor time (user and system) in milliseconds of this process or of its waited-for children.
double processorMs(int who)
{
    struct rusage usage;
    getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing
{
    double ms = 0;
    double cpuMs = 0;
};

// Wall time, and processor time of this process or (grep) of the child it ran.
Timing timed(const std::function<long()> &run, long &count, int who)
{
    const double cpu = processorMs(who);
    QElapsedTimer t;
    t.start();
    count = run();
    return {double(t.nsecsElapsed()) / 1e6, processorMs(who) - cpu};
}

// Ours and grep's in turns (which goes first alternates), after one run of each to fill the page
// cache; prints the medians of wall time and their ratio (the goal's), and the ratio of the medians
// of processor time, which a busy machine sways less.
void pairedRow(const char *what, const std::function<long()> &ours, const std::function<long()> &grep, double goal)
{
    long lines = 0, peerLines = 0;
    timed(grep, peerLines, RUSAGE_CHILDREN);
    timed(ours, lines, RUSAGE_SELF);
    std::vector<double> ms, peerMs, cpu, peerCpu;
    const auto runOurs = [&] {
        const Timing t = timed(ours, lines, RUSAGE_SELF);
        ms.push_back(t.ms);
        cpu.push_back(t.cpuMs);
    };
    const auto runGrep = [&] {
        const Timing t = timed(grep, peerLines, RUSAGE_CHILDREN);
        peerMs.push_back(t.ms);
        peerCpu.push_back(t.cpuMs);
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            runOurs();
            runGrep();
        } else {
            runGrep();
            runOurs();
        }
    }
    const double m = median(ms), peer = median(peerMs);
    std::printf("%-44s %9.1f ms %8ld lines   grep %8.1f ms %8ld lines   ratio %.2f (goal at most %.1f), "
                "processor time %.2f\n",
                what, m, lines, peer, peerLines, m / peer, goal, median(cpu) / median(peerCpu));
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
