// What start-up installs for the libraries below the main window: their questions and errors
// appear as the IDE's dialogs over the main window while it lives, and the console answers after.

#include "foundation/FileUtil.h"
#include "ide/kestrun/EventLoopGuard.h"
#include "ide/kestrun/StartupServices.h"
#include "ide/kestrun/tests/StartupTestSupport.h"
#include "ide/base/MainWindowServices.h"
#include "ui/controls/TextLogWidget.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Closes every modal window as it appears and notes its class.
struct ModalCloser
{
    ModalCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList shown;
};

} // namespace

class StartupServicesTest : public StartupFixture
{
};

TEST_F(StartupServicesTest, QuestionsErrorsAndFindShowTheIdesDialogsWhileTheWindowLives)
{
    auto &application = *static_cast<KestrunApplication *>(QCoreApplication::instance());
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("main.c"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    window->widget()->show();
    ModalCloser closer;
    {
        const StartupServices services(application, *window);
        EXPECT_TRUE(currentTarget()->hasMainWindow());
        EXPECT_FALSE(currentTarget()->confirm(QStringLiteral("Confirm Erase All"), QStringLiteral("Erase?")));
        currentTarget()->showError(QStringLiteral("Target"), QStringLiteral("Target connection has been lost"));
        EXPECT_FALSE(confirmFileWrite(existing, QIODevice::WriteOnly));
        TextLogWidget log;
        log.find();
        EXPECT_EQ(closer.shown, (QStringList{QStringLiteral("ConfirmDialog"), QStringLiteral("VeskMessageBox"),
                                             QStringLiteral("VeskMessageBox"), QStringLiteral("FindDialog")}));
    }
    closer.shown.clear();
    EXPECT_FALSE(currentTarget()->hasMainWindow());
    EXPECT_TRUE(confirmFileWrite(existing, QIODevice::WriteOnly));
    EXPECT_TRUE(closer.shown.isEmpty());
}
