// The status of every file of a 500-file folder through the CVS and the Subversion provider (a
// cleared cache, then one query per file, as the project tree asks) beside one run of the client
// that shows the same: "cvs -n -q update" and "svn status -u -v" in that folder. Each figure is
// the best of eleven runs, ours and the client's in turns; the ratio is ours over the client's (goal: within 1.2).

#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "bench/BestOfRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

int files = 500;
int runs = 11;
int disagreements = 0;

bool run(const QStringList &arguments, const QString &folder, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(arguments.first(), arguments.mid(1));
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void makeTree(const QString &tree)
{
    QDir().mkpath(tree);
    for (int i = 0; i < files; ++i) {
        QFile f(tree + QString("/file%1.c").arg(i, 3, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("int v") + QByteArray::number(i) + ";\n");
    }
}

struct Provider
{
    void *library = nullptr;
    SourceCodeControlSystemProviderInterface *object = nullptr;
    ReleaseSourceCodeControlSystemInterfaceFunction release = nullptr;
    explicit Provider(const char *path)
    {
        library = dlopen(path, RTLD_NOW);
        if (!library) {
            std::fprintf(stderr, "%s\n", dlerror());
            return;
        }
        auto allocate = reinterpret_cast<AllocateSourceCodeControlSystemInterfaceFunction>(
            dlsym(library, AllocateSourceCodeControlSystemInterfaceName));
        release = reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(
            dlsym(library, ReleaseSourceCodeControlSystemInterfaceName));
        object = allocate ? allocate() : nullptr;
    }
    ~Provider()
    {
        if (release)
            release(object);
        if (library)
            dlclose(library);
    }
};

long statusOfAll(SourceCodeControlSystemProviderInterface *provider)
{
    provider->clearStatusCache();
    long controlled = 0;
    for (int i = 0; i < files; ++i) {
        bool c = false, checkedOut, modified, old;
        QString text, local, repository;
        provider->getStatus({QString("file%1.c").arg(i, 3, 10, QLatin1Char('0'))}, c, checkedOut, modified, old, text,
                            local, repository);
        controlled += c;
    }
    return controlled;
}

// The best of each, run in turns so that both see the same load.
void bestOfTurns(const std::function<long()> &ours, double &oursMs, long &count, const std::function<long()> &peer,
                 double &peerMs)
{
    oursMs = peerMs = 1e300;
    long peerCount = 0;
    for (int i = 0; i < runs; ++i) {
        oursMs = std::min(oursMs, bestOfRuns(1, ours, count));
        peerMs = std::min(peerMs, bestOfRuns(1, peer, peerCount));
    }
}

void row(const char *what, double ms, long count, const char *peer, double peerMs)
{
    // Every file of the folder is under source control: a provider that says otherwise is wrong.
    if (count != files) {
        std::fprintf(stderr, "%s: %ld of %d files under source control\n", what, count, files);
        ++disagreements;
    }
    std::printf("%-12s %8.1f ms %5ld files   %-22s %8.1f ms   ratio %.2f\n", what, ms, count, peer, peerMs, ms / peerMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // --files N --runs N: a smaller run (the test build's smoke run).
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--files"))
            files = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString tree = dir.filePath("tree");
    makeTree(tree);
    std::printf("status of a %d-file folder, best of %d runs\n", files, runs);

    const QString svn = QStandardPaths::findExecutable("svn");
    if (!svn.isEmpty()) {
        const QString url = "file://" + dir.filePath("svnrepo");
        const QString wc = dir.filePath("svnwc");
        run({"svnadmin", "create", dir.filePath("svnrepo")}, dir.path());
        run({svn, "import", "-q", "-m", "files", tree, url + "/proj"}, dir.path());
        run({svn, "checkout", "-q", url + "/proj", wc}, dir.path());
        Provider plimsy(PLIMSY);
        if (plimsy.object) {
            plimsy.object->setProperty("Environment/Source Code Control/SVNExecutable", svn);
            plimsy.object->setProperty("Environment/Source Code Control/SVNRepositoryURL", url);
            plimsy.object->setRootMappings(wc.split('/', Qt::SkipEmptyParts), {"proj"});
            long count = 0;
            double ms, peer;
            bestOfTurns([&] { return statusOfAll(plimsy.object); }, ms, count,
                        [&] { return long(run({svn, "status", "-u", "-v"}, wc)); }, peer);
            row("Subversion", ms, count, "svn status -u -v", peer);
        } else {
            ++disagreements;
        }
    }

    const QString cvs = QStandardPaths::findExecutable("cvs");
    if (!cvs.isEmpty()) {
        const QString repo = dir.filePath("cvsrepo");
        run({cvs, "-d", repo, "init"}, dir.path());
        run({cvs, "-Q", "-d", repo, "import", "-m", "files", "proj", "vendor", "start"}, tree);
        run({cvs, "-Q", "-d", repo, "checkout", "-d", "cvswc", "proj"}, dir.path());
        const QString wc = dir.filePath("cvswc");
        Provider tarrow(TARROW);
        if (tarrow.object) {
            tarrow.object->setProperty("Environment/Source Code Control/CVSExecutable", cvs);
            tarrow.object->setProperty("Environment/Source Code Control/CVSRoot", repo);
            tarrow.object->setRootMappings(wc.split('/', Qt::SkipEmptyParts), {"proj"});
            long count = 0;
            double ms, peer;
            bestOfTurns([&] { return statusOfAll(tarrow.object); }, ms, count,
                        [&] { return long(run({cvs, "-d", repo, "-n", "-q", "update"}, wc)); }, peer);
            row("CVS", ms, count, "cvs -n -q update", peer);
        } else {
            ++disagreements;
        }
    }
    return disagreements == 0 ? 0 : 1;
}
