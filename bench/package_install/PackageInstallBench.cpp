// A package of 2,000 files and 50 MB (compressed, as packages ship), installed by the main
// window's installer into an empty installation folder, beside `kettory -x` of the same package
// into an empty folder, as a ratio. The installer checks every name and folder before it writes
// and reads each member whole before it writes it; kettory writes as it goes.

#include "foundation/PackageArchive.h"
#include "ide/mainwindow/PackageInstaller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int fileCount = 2000;
constexpr qint64 totalBytes = 50ll * 1024 * 1024;

struct NoQuestions : PackageInstallerQuestions
{
    bool continueIncompatible(const QString &) override { return true; }
    Overwrite overwriteNewer(const QString &) override { return Yes; }
    bool continueAfterWriteFailure(const QString &) override { return false; }
    bool registerIndex(bool, const PackageMasterFile &, const QString &) override { return true; }
};

// Source text that compresses about as well as sources and headers do.
QByteArray fileText(int index, qint64 size)
{
    QByteArray text;
    text.reserve(size);
    QRandomGenerator random(quint32(index + 1));
    while (text.size() < size)
        text += "#define REGISTER_" + QByteArray::number(random.generate() % 100000) + " (*(volatile unsigned *)0x" +
                QByteArray::number(random.generate(), 16) + ")\n";
    text.truncate(size);
    return text;
}

QString makePackage(const QString &folder)
{
    const QString source = folder + QStringLiteral("/source");
    PackageArchive archive;
    for (int i = 0; i < fileCount; ++i) {
        const QString name = QStringLiteral("targets/Board%1/include/file%2.h").arg(i / 100).arg(i);
        QDir().mkpath(source + QStringLiteral("/targets/Board%1/include").arg(i / 100));
        QFile f(source + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(fileText(i, totalBytes / fileCount)) < 0)
            return QString();
        f.close();
        if (!archive.addFile(f.fileName(), name.toUtf8()))
            return QString();
    }
    const QString plain = folder + QStringLiteral("/plain.pkg");
    const QString package = folder + QStringLiteral("/board.vzq");
    if (archive.write(plain) != PackageArchive::Ok)
        return QString();
    archive.close();
    return compressPackageFile(plain, package) ? package : QString();
}

double installMs(const QString &package)
{
    QTemporaryDir install;
    NoQuestions questions;
    PackageInstaller installer(install.path(), questions);
    QElapsedTimer timer;
    timer.start();
    const PackageInstaller::Outcome outcome = installer.install(package);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return outcome == PackageInstaller::Done && installer.writtenFiles().size() == fileCount ? ms : -1;
}

double kettoryMs(const QString &package)
{
    QTemporaryDir empty;
    QProcess kettory;
    kettory.setWorkingDirectory(empty.path());
    QElapsedTimer timer;
    timer.start();
    kettory.start(QStringLiteral(KESTRUN_KETTORY), {QStringLiteral("-x"), package});
    kettory.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return kettory.exitCode() == 0 && QDir(empty.path() + QStringLiteral("/tmp/targets")).exists() ? ms : -1;
}

void BM_InstallBesideKettory(benchmark::State &state)
{
    QTemporaryDir work;
    const QString package = makePackage(work.path());
    if (package.isEmpty()) {
        state.SkipWithError("cannot make the package");
        return;
    }
    for (auto _ : state) {
        // Alternating rounds, best of each, so a busy moment of the machine does not pick a side.
        double ours = 1e300, peer = 1e300;
        for (int round = 0; round < 3; ++round) {
            const double a = installMs(package);
            const double b = kettoryMs(package);
            if (a < 0 || b < 0) {
                state.SkipWithError("an installation failed");
                return;
            }
            ours = std::min(ours, a);
            peer = std::min(peer, b);
        }
        state.SetIterationTime(ours / 1000.0);
        state.counters["install_ms"] = ours;
        state.counters["kettory_x_ms"] = peer;
        state.counters["ratio"] = ours / peer;
    }
}
BENCHMARK(BM_InstallBesideKettory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
