// The program's ways out before the event loop: a missing or broken user-interface configuration
// and an unexpected failure during start-up each show their box and end with status 1.

#include "foundation/FileUtil.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/KestrunMain.h"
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
