// Start-up's dock windows in the product's main window: each in its dock site, registered by name
// and entered in the session table under its key.

#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/windows/project/ProjectWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/OutputWindow.h"

#include <gtest/gtest.h>

class KestrunMainWindowTest : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<KestrunMainWindow>(); }
    KestrunMainWindow &mainWindow() { return static_cast<KestrunMainWindow &>(window()); }
};

TEST_F(KestrunMainWindowTest, StartUpLeavesThirtyFiveDocksByNameAndSessionKey)
{
    BuildLog log(nullptr, "#Build_Log");
    KestrunMainWindow &main = mainWindow();
    KestrunStartupWindow startupWindow(main);
    KestrunStartup startup(startupWindow, nullptr);
    startup.createDockWindows();
    startup.createHelpAndScriptSystems();
    startup.createTargetWindow();
    startup.loadConfigurationAndConnect();
    startup.restoreLayout();

    QList<const DockWindowRow *> rows;
    for (const DockWindowRow &row : dockWindowRows)
        rows.append(&row);
    rows.append(&targetWindowRow);
    ASSERT_EQ(startup.windowNames().size(), 35);
    QStringList keys;
    for (const DockWindowRow *row : rows) {
        SCOPED_TRACE(row->name);
        QWidget *window = startup.window(QString::fromLatin1(row->name));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GUIBuilder::namedObject(QString::fromLatin1(row->name)), window);
        EXPECT_TRUE(main.isAncestorOf(window));
        EXPECT_EQ(settings().dockSite(window), int(row->position));
        if (row->sessionKey)
            keys.append(QString::fromLatin1(row->sessionKey));
    }
    keys.sort();
    EXPECT_EQ(main.sessionObjects().keys(), keys);
    EXPECT_EQ(keys.size(), 19);
    EXPECT_EQ(startup.window(QStringLiteral("ProjectWindow")), theProjectWindow);
    // The connection step gives the output window the build log and the target log as pages.
    auto *output = qobject_cast<OutputWindow *>(startup.window(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->logNames(), (QStringList{QStringLiteral("&Build Log"), QStringLiteral("&Target Log")}));
    EXPECT_TRUE(output->isAncestorOf(&log));
    EXPECT_EQ(main.sessionObjects().value(QStringLiteral("Project")), dynamic_cast<SessionObject *>(theProjectWindow));
}
