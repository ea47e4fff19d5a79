#include "foundation/PropertyClass.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/VeskToolBar.h"
#include "ui/widgets/WindowHost.h"

#include "WidgetTestSupport.h"

#include <QMainWindow>
#include <QSettings>

namespace {

class WorkspaceHost : public WindowHost
{
public:
    int workspaceMode() const override { return workspace; }
    bool wasHidden() const override { return closing; }
    int workspace = 1;
    bool closing = false;
};

class ToolBarTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
        setWindowHost(&host);
    }
    void TearDown() override
    {
        setWindowHost(nullptr);
        SettingsFixture::TearDown();
    }

    PropertyValue *visibility(VeskToolBar *bar, int workspace)
    {
        return environmentSettings->dockVisibilities(workspace).value(bar, nullptr);
    }

    WorkspaceHost host;
};

} // namespace

TEST_F(ToolBarTest, WorkspacesAttributeGivesTheDefaults)
{
    QMainWindow main;
    struct Case { const char *workspaces; bool editing, debug, fullScreen; };
    const Case cases[] = {
        {"edit,debug", true, true, false},
        {"edit,fullscreen", true, false, true},
        {"", false, false, false},
        {"debug,,fullscreen", false, true, true},
    };
    for (const Case &c : cases) {
        VeskToolBar bar(&main, "build");
        bar.setWindowTitle("Build");
        bar.setWorkspaceVisibility(c.workspaces);
        EXPECT_EQ(bar.windowIconText(), "Build");
        EXPECT_EQ(visibility(&bar, 1)->boolValue(), c.editing) << c.workspaces;
        EXPECT_EQ(visibility(&bar, 2)->boolValue(), c.debug) << c.workspaces;
        EXPECT_EQ(visibility(&bar, 4)->boolValue(), c.fullScreen) << c.workspaces;
        const PropertyClass *pc = visibility(&bar, 2)->propertyClass();
        EXPECT_EQ(pc->name(), "Environment/Workspace/Debug/Toolbars/Build");
        EXPECT_EQ(pc->shortDescription(), "Build Toolbar");
        EXPECT_EQ(pc->longDescription(), "Show or hide the Build toolbar when the Debug workspace is active.");
        EXPECT_EQ(pc->group(), "Edit Workspace Settings");
        environmentSettings->dockVisibilities(1).remove(&bar);
        environmentSettings->dockVisibilities(2).remove(&bar);
        environmentSettings->dockVisibilities(4).remove(&bar);
    }
}

TEST_F(ToolBarTest, BadWorkspaceNamesWarn)
{
    QMainWindow main;
    VeskToolBar bar(&main, "edit-bar");
    bar.setWindowTitle("Edit");
    WarningCapture warnings;
    bar.setWorkspaceVisibility("Edit,edit ,debug");
    EXPECT_EQ(warnings.messages,
              QStringList({"VeskToolBar::setWorkspaceVisibility: bad workspace name Edit",
                           "VeskToolBar::setWorkspaceVisibility: bad workspace name edit "}));
    EXPECT_FALSE(visibility(&bar, 1)->boolValue());
    EXPECT_TRUE(visibility(&bar, 2)->boolValue());
}

TEST_F(ToolBarTest, ShowingAndHidingStoresTheCurrentWorkspaceOnly)
{
    QMainWindow main;
    auto *bar = new VeskToolBar(&main, "debug-bar");
    bar->setWindowTitle("Debug");
    main.addToolBar(bar);
    bar->setWorkspaceVisibility("edit,debug,fullscreen");
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    host.workspace = 2;
    bar->hide();
    EXPECT_FALSE(visibility(bar, 2)->boolValue());
    EXPECT_TRUE(visibility(bar, 1)->boolValue());
    EXPECT_TRUE(visibility(bar, 4)->boolValue());
    QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
    EXPECT_EQ(store.value(EnvironmentSettings::keyPrefix() + "Environment/Workspace/Debug/Toolbars/Debug").toString(),
              "Hide");
    bar->show();
    EXPECT_TRUE(visibility(bar, 2)->boolValue());
    // While the main window closes, the toolkit's hiding changes nothing.
    host.closing = true;
    bar->hide();
    EXPECT_TRUE(visibility(bar, 2)->boolValue());
}

TEST_F(ToolBarTest, StoredValuesWinOverTheDefaults)
{
    {
        QMainWindow main;
        VeskToolBar bar(&main, "find");
        bar.setWindowTitle("Find");
        bar.setWorkspaceVisibility("edit");
        visibility(&bar, 1)->setValue(false);
    }
    makeSettings();
    QMainWindow main;
    VeskToolBar bar(&main, "find");
    bar.setWindowTitle("Find");
    bar.setWorkspaceVisibility("edit");
    EXPECT_FALSE(visibility(&bar, 1)->boolValue());
}
