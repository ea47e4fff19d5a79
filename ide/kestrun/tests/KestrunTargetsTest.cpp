// The targets window in the IDE: its commands connect through the main window, which keeps its
// target by a guarded pointer; a target that fails to connect is not kept, and the connected one
// cannot be deleted.

#include "IdeSessionFixture.h"

#include "ide/windows/debug/TargetWindow.h"
#include "target/TargetInterface.h"

#include <QAction>

#include <gtest/gtest.h>

class KestrunTargetsTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IdeSessionFixture::SetUp());
        openSample(copySample());
    }
    QString questions() const
    {
        QStringList texts;
        for (const WindowQuestion &q : asked)
            texts << q.text;
        return texts.join(QLatin1Char('\n'));
    }
    QAction *action(const char *name) { return mainWindow().findChild<QAction *>(QString::fromLatin1(name)); }
};

TEST_F(KestrunTargetsTest, ConnectAndDisconnectFromTheTargetsWindow)
{
    ASSERT_NE(targetWindow, nullptr);
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    TargetInterface *sim = targetWindow->selectedTarget();
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(action("TargetConnectSelected"), nullptr);
    action("TargetConnectSelected")->trigger();
    ASSERT_EQ(mainWindow().connectedTarget(), sim) << questions().toStdString();
    EXPECT_TRUE(sim->isConnected());
    EXPECT_TRUE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_TRUE(targetWindow->tree()->itemOf(sim)->font(0).bold());

    asked.clear();
    targetWindow->tree()->del();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().text, QStringLiteral("Cannot delete a target interface while connected"));
    EXPECT_EQ(targetWindow->selectedTarget(), sim);

    action("TargetDisconnectConnected")->trigger();
    EXPECT_FALSE(sim->isConnected());
    EXPECT_FALSE(action("TargetDisconnectConnected")->isEnabled());
    EXPECT_FALSE(targetWindow->tree()->itemOf(sim)->font(0).bold());
}

TEST_F(KestrunTargetsTest, ATargetThatFailsToConnectIsNotKept)
{
    // No adapter library here: the J-Link cannot connect.
    targetWindow->tree()->setCurrentItem(nullptr);
    QObject *jlink = TargetWindow::createObject("SeggerJLINKTargetInterface", nullptr);
    ASSERT_NE(jlink, nullptr);
    ASSERT_TRUE(targetWindow->tree()->insertObject(jlink));
    const QString name = jlink->objectName();
    ASSERT_TRUE(targetWindow->selectTarget(name));
    action("TargetConnectSelected")->trigger();
    EXPECT_FALSE(qobject_cast<TargetInterface *>(jlink)->isConnected());
    EXPECT_EQ(mainWindow().connectedTarget(), nullptr);
    EXPECT_FALSE(mainWindow().isTargetConnected());

    // The failed one can be deleted; the simulator still connects.
    asked.clear();
    targetWindow->tree()->del();
    EXPECT_EQ(targetWindow->tree()->findObject(QLatin1Char('/') + name), nullptr);
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    action("TargetConnectSelected")->trigger();
    EXPECT_EQ(mainWindow().connectedTarget(), targetWindow->selectedTarget());
    action("TargetDisconnectConnected")->trigger();
}
