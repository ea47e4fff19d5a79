// The staged kestrun as its own process: a second start whose argument the running instance refuses
// says why and ends with status 1 instead of opening another window, and the toolkit's warnings
// (a damaged entry of vesk.xml) reach standard error without the platform plug-in's chatter.

#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/KestrunMain.h"
#include "tools/testsupport/CopyTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString stagedKestrun = QStringLiteral(KESTRUN_STAGE_DIR "/bin/kestrun");

struct KestrunRun
{
    int exitCode = -1;
    QString err;
};

// Starts kestrun with the argument and this process's runtime folder, turning this process's event
// loop (the running instance answers from it) until it ends; killed after the time-out.
KestrunRun secondKestrun(const QStringList &arguments, const QString &config, int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(stagedKestrun, arguments);
    KestrunRun run;
    if (!process.waitForStarted(10000))
        return run;
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    run.exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace

TEST(KestrunInstancesTest, ASecondStartWhoseArgumentIsRefusedSaysWhyAndEnds)
{
    auto &application = *static_cast<KestrunApplication *>(QCoreApplication::instance());
    ASSERT_TRUE(application.initialize());
    application.releaseMessages();
    QSignalSpy received(&application, &SingleApplication::messageReceived);
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("config"));
    const QString solution = folder.filePath(QStringLiteral("Here.vzp"));
    {
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A source or header file exists, but the IDE opens only solutions and packages from its
    // command line.
    const QString source = folder.filePath(QStringLiteral("main.c"));
    const QString header = folder.filePath(QStringLiteral("main.h"));
    for (const QString &file : {source, header}) {
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(refusedArgumentText(source).contains(QStringLiteral("not a solution (.vzp) or package (.vzq)")));
    for (const QString &argument :
         {QStringLiteral("--help"), folder.filePath(QStringLiteral("Nope.vzp")), source, header}) {
        SCOPED_TRACE(argument.toStdString());
        const KestrunRun run = secondKestrun({argument}, config);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(refusedArgumentText(argument))) << run.err.toStdString();
    }
    EXPECT_EQ(received.size(), 0);

    // A file the instance takes is handed over, and the second start ends with 0.
    const KestrunRun taken = secondKestrun({solution}, config);
    EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), solution);
}

TEST(KestrunInstancesTest, WithoutADisplayTheIdeSaysItNeedsOneAndEnds)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        const char *display; // null: not set
    };
    const Case cases[] = {{"no display named", nullptr}, {"a display nobody serves", ":4711"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(stagedKestrun, {});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        const QString expected = c.display
                                     ? QStringLiteral("kestrun: needs a display, and cannot open \":4711\"\n")
                                     : QStringLiteral("kestrun: needs a display, and neither DISPLAY nor "
                                                      "WAYLAND_DISPLAY is set\n");
        EXPECT_EQ(err, expected);
    }
}

TEST(KestrunInstancesTest, PlatformPluginChatterIsTheOnlyWarningKeptOffStandardError)
{
    struct Case
    {
        const char *category;
        const char *text;
        bool noise;
    };
    const Case cases[] = {
        {"default", "This plugin does not support propagateSizeHints()", true},
        {"default", "This plugin does not support raise()", true},
        {"qt.qpa.xcb", "QXcbConnection: XCB error: 3 (BadWindow)", true},
        {"qt.qpa.fonts", "Populating font family aliases took 120 ms.", true},
        {"default", "GUIBuilder::iterateAndPopulate(): bad tag name <menux>", false},
        {"default", "layoutWindows: bad dock position 9", false},
        {nullptr, "QFile::open: File access error", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPlatformPluginNoise(c.category, QString::fromLatin1(c.text)), c.noise) << c.text;
}

TEST(KestrunInstancesTest, ADamagedEntryOfTheInterfaceFileIsReportedOnStandardError)
{
    // An installation whose vesk.xml names an action nobody registered: bin/ copied, the rest linked.
    QTemporaryDir folder;
    const QString install = folder.filePath(QStringLiteral("inst"));
    const QDir stage(QStringLiteral(KESTRUN_STAGE_DIR));
    ASSERT_TRUE(copyTree(stage.filePath(QStringLiteral("bin")), install + QStringLiteral("/bin")));
    for (const QString &entry : stage.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QStringLiteral("bin")) {
            ASSERT_TRUE(QFile::link(stage.filePath(entry), install + QLatin1Char('/') + entry));
        }
    }
    const QString vesk = install + QStringLiteral("/bin/vesk.xml");
    QFile file(vesk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const qsizetype action = text.indexOf("<action ");
    ASSERT_GE(action, 0);
    text.insert(action, "<action name=\"NoSuchAction\"/>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KESTRUN_SPLASH_LOG"), folder.filePath(QStringLiteral("splash.log")));
    process.setProcessEnvironment(environment);
    process.start(install + QStringLiteral("/bin/kestrun"), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray err;
    const QByteArray expected = "GUIBuilder::iterateAndPopulate(): action NoSuchAction isn't an action or doesn't exist.";
    const auto started = [&] {
        QFile log(folder.filePath(QStringLiteral("splash.log")));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("Starting Up...");
    };
    // Up to the end of start-up, or the IDE's early end.
    const bool done = QTest::qWaitFor(
        [&] {
            err += process.readAllStandardError();
            return process.state() == QProcess::NotRunning || (err.contains(expected) && started());
        },
        120000);
    const bool running = done && process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(5000);
    err += process.readAllStandardError();
    EXPECT_TRUE(running) << err.constData();
    EXPECT_TRUE(err.contains(expected)) << err.constData();
    EXPECT_FALSE(err.contains("This plugin does not support")) << err.constData();
}
