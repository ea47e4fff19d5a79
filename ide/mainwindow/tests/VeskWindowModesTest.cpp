#include "VeskWindowDockFixture.h"

#include "foundation/PropertyValue.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskFloatingWindow.h"
#include "ui/widgets/VeskToolButton.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QEnterEvent>
#include <QFrame>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

class ModesTest : public VeskWindowDockFixture
{
protected:
    void SetUp() override
    {
        VeskWindowDockFixture::SetUp();
        if (HasFatalFailure())
            return;
        window().placeWindows();
        window().updateWindowVisibilities();
    }

    QFrame *strip(bool left) { return window().d->collapseBar(left); }

    // The strip's buttons by tool tip, with "-" for each separator.
    QStringList stripContents(bool left)
    {
        QStringList items;
        QFrame *bar = strip(left);
        if (!bar || !bar->layout())
            return items;
        for (int i = 0; i < bar->layout()->count(); ++i) {
            QWidget *w = bar->layout()->itemAt(i)->widget();
            if (auto *button = qobject_cast<VeskToolButton *>(w))
                items.append(button->toolTip());
            else if (auto *line = qobject_cast<QFrame *>(w); line && line->frameShape() == QFrame::HLine)
                items.append(QStringLiteral("-"));
        }
        return items;
    }

    VeskToolButton *button(bool left, const QString &caption)
    {
        for (VeskToolButton *b : strip(left)->findChildren<VeskToolButton *>())
            if (b->toolTip() == caption)
                return b;
        return nullptr;
    }

    static void enter(QWidget *w)
    {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &event);
    }
    static void leave(QWidget *w)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }

    bool isInColumn(const char *caption, bool left)
    {
        auto *splitter = qobject_cast<QSplitter *>(dock(caption)->parentWidget());
        return splitter && dock(caption)->isVisible() && splitter->indexOf(site(left ? 0 : 4)) >= 0;
    }
};

TEST_F(ModesTest, EachWorkspaceShowsTheWindowsItsSettingsName)
{
    for (int mode : {1, 2, 4, 1}) {
        window().setWorkspaceMode(mode);
        ASSERT_EQ(window().workspaceMode(), mode);
        for (const DockSpec &spec : standInDocks) {
            const bool expected = mode == 1 ? spec.editing : mode == 2 ? spec.debug : spec.fullScreen;
            EXPECT_EQ(isShown(spec.caption), expected) << spec.caption << " in workspace " << mode;
        }
    }
    // A site without a shown window is hidden as a whole.
    window().setWorkspaceMode(4);
    EXPECT_FALSE(site(0)->isVisible());
    EXPECT_TRUE(site(3)->isVisible());
}

TEST_F(ModesTest, ShowAndHideRecordTheChoiceInTheCurrentWorkspaceOnly)
{
    window().showWindow(dock("Watch"));
    EXPECT_TRUE(isShown("Watch"));
    EXPECT_TRUE(settings().dockVisibilities(1).value(dock("Watch"))->boolValue());
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Watch")), QStringLiteral("Show"));
    EXPECT_FALSE(settings().dockVisibilities(4).value(dock("Watch"))->boolValue());

    // Hiding a page of a tab group hides only that page; the site stays for its other window.
    window().hideWindow(dock("Project"));
    EXPECT_FALSE(isShown("Project"));
    EXPECT_TRUE(site(0)->isVisible());
    EXPECT_TRUE(isShown("Bookmarks"));
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Project")), QStringLiteral("Hide"));
    EXPECT_TRUE(settings().dockVisibilities(2).value(dock("Project"))->boolValue());
    window().hideWindow(dock("Bookmarks"));
    EXPECT_FALSE(site(0)->isVisible());

    // The close button of a site's header is the user's hide.
    ASSERT_EQ(front(3), dock("Output"));
    site(3)->hideTab();
    EXPECT_FALSE(isShown("Output"));
    EXPECT_FALSE(settings().dockVisibilities(1).value(dock("Output"))->boolValue());
}

TEST_F(ModesTest, SwitchingWorkspacesKeepsEachSitesFrontWindow)
{
    group(0)->showPage(dock("Bookmarks"), true);
    window().setWorkspaceMode(2);
    group(0)->showPage(dock("Project"), true);
    window().setWorkspaceMode(1);
    EXPECT_EQ(front(0), dock("Bookmarks"));
    const QString debugFronts = fileValue(QStringLiteral("Environment/General/Workspace/Debug/Front Tabs"));
    EXPECT_TRUE(debugFronts.contains(QStringLiteral("Project")) && !debugFronts.contains(QStringLiteral("Bookmarks")))
        << debugFronts.toStdString();
    window().setWorkspaceMode(2);
    EXPECT_EQ(front(0), dock("Project"));

    // The fronts survive a switch made while the side bars are collapsed.
    window().toggleCollapse();
    window().setWorkspaceMode(1);
    EXPECT_FALSE(site(0)->isVisible()) << "a mode change keeps the side sites collapsed";
    window().toggleCollapse();
    EXPECT_EQ(front(0), dock("Bookmarks"));
}

TEST_F(ModesTest, CollapsingPutsOneButtonPerShownWindowWithAnIconIntoTheStrips)
{
    window().setWorkspaceMode(2);
    window().toggleCollapse();
    EXPECT_TRUE(window().d->isCollapsed());
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_FALSE(site(i)->isVisible()) << i;
    EXPECT_TRUE(site(3)->isVisible());
    // Navigator is hidden in Debug, Clipboard has no icon; no separator before the first group.
    EXPECT_EQ(stripContents(true), QStringList({QStringLiteral("Project"), QStringLiteral("Bookmarks")}));
    EXPECT_EQ(stripContents(false), QStringList({QStringLiteral("Watch"), QStringLiteral("-"), QStringLiteral("Registers")}));
    EXPECT_TRUE(strip(true)->isVisible());

    window().setWorkspaceMode(1);
    EXPECT_EQ(stripContents(true), QStringList({QStringLiteral("Project"), QStringLiteral("Bookmarks"), QStringLiteral("-"),
                                                QStringLiteral("Navigator")}));
    EXPECT_FALSE(strip(false)->isVisible()) << "no right window is shown in Editing";

    window().toggleCollapse();
    EXPECT_FALSE(strip(true)->isVisible());
    EXPECT_TRUE(site(0)->isVisible());
    EXPECT_TRUE(isShown("Navigator"));
}

TEST_F(ModesTest, ShowingASideWindowLeavesCollapsedModeButABottomWindowKeepsIt)
{
    window().toggleCollapse();
    window().showWindow(dock("Output"));
    EXPECT_TRUE(window().d->isCollapsed());
    window().showWindow(dock("Navigator"));
    EXPECT_FALSE(window().d->isCollapsed());
    EXPECT_TRUE(isShown("Navigator"));
}

TEST_F(ModesTest, HoveringSlidesAWindowOutOnlyAfterTheSlideTimer)
{
    window().toggleCollapse();
    QTimer *slide = timer("slide-timer");
    QTimer *unslide = timer("unslide-timer");
    ASSERT_TRUE(slide && unslide);
    VeskToolButton *navigator = button(true, QStringLiteral("Navigator"));
    ASSERT_NE(navigator, nullptr);

    // A short hover: the button is left before the timer fires.
    enter(navigator);
    EXPECT_TRUE(slide->isActive());
    EXPECT_EQ(slide->interval(), 500);
    leave(navigator);
    EXPECT_FALSE(slide->isActive());
    EXPECT_TRUE(unslide->isActive());
    fire(unslide);
    EXPECT_FALSE(isInColumn("Navigator", true));

    // A full hover slides it out beside its strip; leaving hides it when the unslide timer fires.
    enter(navigator);
    fire(slide);
    EXPECT_TRUE(isInColumn("Navigator", true));
    EXPECT_EQ(window().d->slidOutWindow(), dock("Navigator"));
    // From the button into the window: it stays out while the mouse is over it.
    leave(navigator);
    EXPECT_TRUE(unslide->isActive());
    enter(dock("Navigator"));
    EXPECT_FALSE(unslide->isActive());
    leave(dock("Navigator"));
    EXPECT_TRUE(unslide->isActive());
    fire(unslide);
    EXPECT_FALSE(dock("Navigator")->isVisible());
    EXPECT_EQ(window().d->slidOutWindow(), nullptr);
    EXPECT_EQ(siteOf("Navigator"), 1) << "back in its tab group, ready for the next rebuild";

    // A right-column window slides out on the right.
    window().setWorkspaceMode(2);
    enter(button(false, QStringLiteral("Registers")));
    fire(slide);
    EXPECT_TRUE(isInColumn("Registers", false));
}

TEST_F(ModesTest, PressingSlidesOutAtOnceAndAgainDoesNothing)
{
    window().toggleCollapse();
    VeskToolButton *project = button(true, QStringLiteral("Project"));
    ASSERT_NE(project, nullptr);
    enter(project);
    emit project->pressed();
    EXPECT_TRUE(isInColumn("Project", true));
    EXPECT_FALSE(timer("slide-timer")->isActive());
    emit project->pressed();
    EXPECT_TRUE(isInColumn("Project", true));

    // Another window replaces the slid-out one.
    enter(button(true, QStringLiteral("Bookmarks")));
    fire(timer("slide-timer"));
    EXPECT_TRUE(isInColumn("Bookmarks", true));
    EXPECT_FALSE(dock("Project")->isVisible());
}

TEST_F(ModesTest, BottomAndFloatingWindowsSlideIntoTheLeftColumn)
{
    window().toggleCollapse();
    settings().setDockSite(dock("Output"), VeskDockSite::Floating);
    window().slideWindow(dock("Output"));
    window().slideWindowNow();
    EXPECT_TRUE(isInColumn("Output", true));
}

TEST_F(ModesTest, WithoutCollapseASlideFocusesTheWindow)
{
    window().slideWindow(dock("Watch"));
    window().slideWindowNow();
    EXPECT_TRUE(isShown("Watch"));
    EXPECT_EQ(siteOf("Watch"), 4);
}

TEST_F(ModesTest, FullScreenSwitchesToItsWorkspaceAndBackByRunState)
{
    window().viewFullScreenToggled(true);
    window().viewFullScreenToggled(true);
    EXPECT_EQ(window().workspaceMode(), 4);
    EXPECT_TRUE(window().isFullScreen());
    EXPECT_FALSE(window().statusBar()->isVisible());
    EXPECT_TRUE(actionTable->ViewFullScreen->isChecked());
    EXPECT_EQ(window().menuBar()->findChildren<QAction *>(QStringLiteral("LeaveFullScreen")).size(), 1)
        << "entering twice adds one leave item";
    EXPECT_EQ(isShown("Project"), false);
    EXPECT_TRUE(isShown("Output"));

    QAction *leave = window().menuBar()->findChild<QAction *>(QStringLiteral("LeaveFullScreen"));
    ASSERT_NE(leave, nullptr);
    leave->trigger();
    EXPECT_EQ(window().workspaceMode(), 1);
    EXPECT_FALSE(window().isFullScreen());
    EXPECT_TRUE(window().statusBar()->isVisible());
    EXPECT_TRUE(window().menuBar()->findChildren<QAction *>(QStringLiteral("LeaveFullScreen")).isEmpty());
    EXPECT_TRUE(isShown("Project"));
}

TEST_F(ModesTest, LeavingFullScreenWhileDebuggingReturnsToTheDebugWorkspace)
{
    for (const auto &[runState, mode] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{1, 1}}) {
        testWindow().setRunState(runState);
        window().viewFullScreenToggled(true);
        window().viewFullScreenToggled(false);
        EXPECT_EQ(window().workspaceMode(), mode) << "run state " << runState;
    }
}

TEST_F(ModesTest, ClosingAFloatingWindowRecordsItHiddenInTheCurrentWorkspaceOnly)
{
    auto *floating = new VeskFloatingWindow(dock("Output"), &window());
    window().floatClosed(floating);
    EXPECT_FALSE(settings().dockVisibilities(1).value(dock("Output"))->boolValue());
    EXPECT_TRUE(settings().dockVisibilities(2).value(dock("Output"))->boolValue());
    EXPECT_TRUE(settings().dockVisibilities(4).value(dock("Output"))->boolValue());
}

TEST_F(ModesTest, VisibleToolWindowsKeepTheOrderTheyBecameVisibleIn)
{
    const QList<QWidget *> first = window().visibleToolWindows();
    EXPECT_FALSE(first.contains(dock("Watch")));
    window().showWindow(dock("Watch"));
    window().hideWindow(dock("Navigator"));
    const QList<QWidget *> now = window().visibleToolWindows();
    EXPECT_EQ(now.last(), dock("Watch"));
    EXPECT_FALSE(now.contains(dock("Navigator")));
    EXPECT_EQ(now.size(), first.size());
}

TEST_F(ModesTest, PictureOfTheCollapsedSideBars)
{
    window().loadGUIConfiguration();   // menus and tool bars, as start-up shows the window
    window().applySplitterSizes();
    window().setWorkspaceMode(2);
    window().toggleCollapse();
    VeskToolButton *watch = button(false, QStringLiteral("Watch"));
    ASSERT_NE(watch, nullptr);
    enter(watch);
    emit watch->pressed();
    QCoreApplication::processEvents();
    const QImage picture = window().grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR)));
    EXPECT_TRUE(picture.save(QStringLiteral(KESTRUN_SCREENS_DIR "/sidebars-collapsed.png")));
    // The slid-out window has room beside its strip.
    EXPECT_GT(dock("Watch")->width(), 100);
}
