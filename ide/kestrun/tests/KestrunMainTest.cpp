// The program's ways out before the event loop: a missing or broken user-interface configuration
// and an unexpected failure during start-up each show their box and end with status 1; the splash
// screen while the main window is made.

#include "foundation/FileUtil.h"
#include "ide/app/Splash.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/KestrunMain.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/StartupMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Answers every modal box as it appears and notes its title.
struct BoxAnswerer
{
    BoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titles << modal->windowTitle();
                modal->close();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList titles;
};

// The splash screen while start-up shows it; null once start-up has deleted it.
Splash *openSplash()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *splash = qobject_cast<Splash *>(widget))
            return splash;
    return nullptr;
}

} // namespace

TEST(KestrunMainTest, ConfigurationMissingBrokenOrAFailingStartUpEndsWithStatusOne)
{
    auto &application = *static_cast<KestrunApplication *>(QCoreApplication::instance());
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("install/bin"))));
    const QString program = dir.filePath(QStringLiteral("install/bin/kestrun-nostyle"));
    initInstallDirs(QFile::encodeName(program).constData(), 1);
    bool windowMade = false;
    const MainWindowFactory failing = [&](KestrunApplication &) -> std::unique_ptr<StartupMainWindow> {
        windowMade = true;
        throw std::runtime_error("a fault in the main window");
    };

    BoxAnswerer boxes;
    EXPECT_EQ(runKestrun(application, program, QString(), failing), 1);
    QFile broken(dir.filePath(QStringLiteral("install/bin/vesk.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<vesk><menu");
    broken.close();
    EXPECT_EQ(runKestrun(application, program, QString(), failing), 1);
    EXPECT_FALSE(windowMade);
    EXPECT_EQ(boxes.titles, (QStringList{QStringLiteral("Critical"), QStringLiteral("Critical")}));

    ASSERT_TRUE(QFile::remove(broken.fileName()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml"), broken.fileName()));
    boxes.titles.clear();
    EXPECT_EQ(runKestrun(application, program, QString(), failing), 1);
    EXPECT_TRUE(windowMade);
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Unrecoverable failure")});
}

TEST(KestrunMainTest, MainWindowShowsItsDebugTerminalOnTheSplashScreen)
{
    auto &application = *static_cast<KestrunApplication *>(QCoreApplication::instance());
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("install/bin"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml"), dir.filePath(QStringLiteral("install/bin/vesk.xml"))));
    const QString program = dir.filePath(QStringLiteral("install/bin/kestrun-nostyle"));
    initInstallDirs(QFile::encodeName(program).constData(), 1);
    const QString logFile = dir.filePath(QStringLiteral("splash.log"));
    qputenv("KESTRUN_SPLASH_LOG", QFile::encodeName(logFile));
    qsizetype icons = -1;
    const MainWindowFactory stopAfterTheWindow = [&](KestrunApplication &) -> std::unique_ptr<StartupMainWindow> {
        const auto window = std::make_unique<KestrunStartupWindow>();
        if (Splash *splash = openSplash())
            icons = splash->icons().size();
        throw std::runtime_error("stop after the main window");
    };

    BoxAnswerer boxes;
    EXPECT_EQ(runKestrun(application, program, QString(), stopAfterTheWindow), 1);
    qunsetenv("KESTRUN_SPLASH_LOG");
    EXPECT_EQ(openSplash(), nullptr);
    EXPECT_EQ(icons, 1);
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Creating Build Log...", "Creating Vesk Window...", "Creating Debug I/O Window..."}));
}
