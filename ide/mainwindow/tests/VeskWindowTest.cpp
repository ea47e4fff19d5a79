// The main window as the constructor leaves it: layout, dock sites, document area, status bar,
// timers and the process-wide pointers.

#include "VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/tests/XvfbServer.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>

using VeskWindowConstructionTest = VeskWindowFixture;

TEST_F(VeskWindowConstructionTest, BecomesTheProcessWindowWithItsActionTableAndHiddenDockSites)
{
    VeskWindow &w = window();
    EXPECT_EQ(veskWindow, &w);
    ASSERT_NE(actionTable, nullptr);
    EXPECT_EQ(actionTable->parent(), &w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.acceptDrops());
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(w.dockSite(i), nullptr) << i;
        EXPECT_TRUE(w.dockSite(i)->isHidden()) << i;
    }
    EXPECT_EQ(w.dockSite(7), nullptr);
    EXPECT_EQ(w.veskStatusBar()->objectName(), QStringLiteral("vesk-window-status-bar"));
    EXPECT_EQ(w.d->fullScreenMenuId(), 0x12345678);
    EXPECT_EQ(w.workspaceMode(), 1);
    EXPECT_EQ(w.runState(), 0);
    EXPECT_EQ(w.d->webBrowserTextSize(), 8);
    ASSERT_NE(w.d->fileDialog(), nullptr);
    // The file types of the window are registered, the window handling them, and the source
    // editor knows the languages.
    ASSERT_NE(w.fileTypes().find(QStringLiteral("c")), nullptr);
    EXPECT_EQ(w.fileTypes().handler(), &w);
    EXPECT_NE(VeskCodeEdit::parserForExtension(QStringLiteral("c")), nullptr);
    EXPECT_NE(VeskCodeEdit::syntaxCheckerForExtension(QStringLiteral("xml")), nullptr);
}

TEST_F(VeskWindowConstructionTest, ReleasesTheProcessPointersWhenDestroyed)
{
    { VeskWindow w; }
    EXPECT_EQ(veskWindow, nullptr);
    EXPECT_EQ(actionTable, nullptr);
    EXPECT_EQ(historyLinkActions[0], nullptr);
    EXPECT_EQ(windowListPlaceholderAction, nullptr);
}

TEST_F(VeskWindowConstructionTest, SplittersHoldTheSitesInColumnsBetweenHiddenCollapseBars)
{
    VeskWindow &w = window();
    auto *main = w.centralWidget()->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->orientation(), Qt::Horizontal);
    EXPECT_FALSE(main->childrenCollapsible());
    ASSERT_EQ(main->count(), 3);
    const int columns[3][3] = {{0, 1, 2}, {3, -1, -1}, {4, 5, 6}};
    for (int c = 0; c < 3; ++c) {
        auto *column = qobject_cast<QSplitter *>(main->widget(c));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->orientation(), Qt::Vertical);
        EXPECT_FALSE(column->childrenCollapsible());
        for (int site : columns[c]) {
            if (site >= 0) {
                EXPECT_GE(column->indexOf(w.dockSite(site)), 0) << "site " << site << " in column " << c;
            }
        }
    }
    // The document area, once made, goes first in the middle column, before site 3.
    auto *middle = qobject_cast<QSplitter *>(main->widget(1));
    EXPECT_EQ(middle->indexOf(w.dockSite(3)), w.d->documentArea() ? 1 : 0);

    const QList<QFrame *> bars = w.centralWidget()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    int collapseBars = 0;
    for (QFrame *bar : bars) {
        if (bar->minimumWidth() != 24 || bar->maximumWidth() != 24)
            continue;
        ++collapseBars;
        EXPECT_TRUE(bar->isHidden());
    }
    EXPECT_EQ(collapseBars, 2);
}

TEST_F(VeskWindowConstructionTest, StatusBarPanesInOrderWithTheirTextsAndWidths)
{
    VeskWindow &w = window();
    struct Pane
    {
        const char *name;
        const char *text; // null: a text-icon label
        int width;        // 0: not fixed
        bool hidden;
    };
    const Pane panes[] = {
        {"run-state-pane", nullptr, 0, false}, {"activity-pane", nullptr, 0, true},
        {"build-pane", nullptr, 0, false},     {"overwrite-pane", "OVR", 30, false},
        {"read-only-pane", "READ", 35, false}, {"caret-pane", nullptr, 100, false},
        {"caps-lock-pane", "CAP", 30, false},  {"num-lock-pane", "NUM", 30, false},
        {"scroll-lock-pane", "SCR", 30, false}, {"clock-pane", "00:00", 40, false},
    };
    QList<QWidget *> found;
    for (QWidget *child : w.veskStatusBar()->findChildren<QWidget *>())
        for (const Pane &pane : panes)
            if (child->objectName() == QLatin1String(pane.name))
                found.append(child);
    ASSERT_EQ(found.size(), 10);
    int previousX = -1;
    w.resize(1200, 600);
    w.veskStatusBar()->resize(1200, 24);
    w.show();
    QApplication::processEvents();
    for (const Pane &pane : panes) {
        auto *widget = w.veskStatusBar()->findChild<QWidget *>(QString::fromLatin1(pane.name));
        ASSERT_NE(widget, nullptr) << pane.name;
        EXPECT_EQ(widget->isHidden(), pane.hidden) << pane.name;
        if (pane.width) {
            EXPECT_EQ(widget->width(), pane.width) << pane.name;
        }
        if (pane.text) {
            auto *label = qobject_cast<QLabel *>(widget);
            ASSERT_NE(label, nullptr) << pane.name;
            EXPECT_EQ(label->text(), QString::fromLatin1(pane.text));
            EXPECT_EQ(label->alignment(), Qt::AlignCenter) << pane.name;
        } else {
            EXPECT_NE(qobject_cast<TextIconLabel *>(widget), nullptr) << pane.name;
        }
        if (!pane.hidden) {
            EXPECT_GT(widget->x(), previousX) << pane.name << " is out of order";
            previousX = widget->x();
        }
    }
    auto *build = w.veskStatusBar()->findChild<TextIconLabel *>(QStringLiteral("build-pane"));
    // Nothing built yet: no " Built OK "; " Building " shows only during a build.
    EXPECT_TRUE(build->segmentText(0).isEmpty());
    // The overwrite and read-only panes show dimmed until an editor says otherwise.
    auto *overwrite = w.veskStatusBar()->findChild<QLabel *>(QStringLiteral("overwrite-pane"));
    EXPECT_EQ(overwrite->palette().color(QPalette::WindowText), w.palette().color(QPalette::Mid));
}

TEST_F(VeskWindowConstructionTest, StatusBarAndItsToggleFollowTheSetting)
{
    for (const char *value : {"No", "Yes"}) {
        SCOPED_TRACE(value);
        setSetting(EnvironmentSetting::StatusBar, QString::fromLatin1(value));
        VeskWindow w;
        const bool on = qstrcmp(value, "Yes") == 0;
        EXPECT_EQ(actionTable->ToggleStatusBar->isChecked(), on);
        EXPECT_EQ(w.veskStatusBar()->isHidden(), !on);
    }
}

TEST_F(VeskWindowConstructionTest, DocumentAreaFollowsTheInterfaceStyle)
{
    struct Case
    {
        const char *style;
        bool tabbed;
    };
    const Case cases[] = {{"Multiple Windows", false}, {"Tabbed Windows", true}, {"Single Window", true},
                          {"Floating Windows", false}};
    EXPECT_EQ(interfaceStyleIndex(QStringLiteral("Floating Windows")), -1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        setSetting(EnvironmentSetting::InterfaceStyle, QString::fromLatin1(c.style));
        VeskWindow w;
        const QWidgetList &groups = w.editorManager()->tabGroups();
        const bool hasDocumentGroup = c.tabbed && w.d->documentArea();
        ASSERT_EQ(groups.size(), hasDocumentGroup ? 8 : 7);
        int next = 0;
        for (int site = 0; site < 7; ++site) {
            if (site == 3 && hasDocumentGroup) {
                EXPECT_EQ(groups[next], w.d->documentArea());
                ++next;
            }
            EXPECT_EQ(groups[next], w.dockSite(site)->tabGroup()) << "site " << site;
            ++next;
        }
        if (w.d->documentArea()) {
            EXPECT_EQ(qobject_cast<VeskTabGroup *>(w.d->documentArea()) != nullptr, c.tabbed);
        }
    }
}

TEST_F(VeskWindowConstructionTest, SlideTimersAreMadeIdleAndReachTheirSlots)
{
    VeskWindow &w = window();
    for (const char *name : {"slide-timer", "unslide-timer"}) {
        auto *timer = w.findChild<QTimer *>(QString::fromLatin1(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), 500) << name;
        EXPECT_TRUE(timer->isSingleShot()) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
    EXPECT_TRUE(QObject::disconnect(w.findChild<QTimer *>(QStringLiteral("slide-timer")), &QTimer::timeout, &w,
                                    &VeskWindow::slideWindowNow));
    EXPECT_TRUE(QObject::disconnect(w.findChild<QTimer *>(QStringLiteral("unslide-timer")), &QTimer::timeout, &w,
                                    &VeskWindow::unslideNow));
}

TEST_F(VeskWindowConstructionTest, HideSetsTheHiddenFlagForGood)
{
    VeskWindow &w = window();
    w.show();
    EXPECT_FALSE(w.d->isWindowHidden());
    w.hide();
    EXPECT_TRUE(w.d->isWindowHidden());
    w.show();
    EXPECT_TRUE(w.d->isWindowHidden());
}

// Run by the next test on an X server of its own, with Caps Lock on: the panes show the keyboard's
// lock states as soon as the window is made. Elsewhere it does nothing.
using VeskWindowLockKeysProbe = VeskWindowFixture;

TEST_F(VeskWindowLockKeysProbe, CapPaneShowsCapsLockOnBeforeAnyKey)
{
    if (!qEnvironmentVariableIsSet("KESTRUN_LOCK_KEYS_PROBE"))
        GTEST_SKIP() << "runs on the X server of VeskWindowLockKeysTest";
    // Pressed while this program is connected: the server forgets its state when its last client goes.
    QProcess key;
    key.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    ASSERT_TRUE(key.waitForFinished(20000));
    ASSERT_EQ(key.exitCode(), 0);
    VeskWindow &w = window();
    auto colour = [&w](const char *pane) {
        return w.veskStatusBar()->findChild<QLabel *>(QString::fromLatin1(pane))->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(colour("caps-lock-pane"), w.palette().color(QPalette::WindowText));
    EXPECT_EQ(colour("num-lock-pane"), w.palette().color(QPalette::Mid));
    EXPECT_EQ(colour("scroll-lock-pane"), w.palette().color(QPalette::Mid));
}

TEST(VeskWindowLockKeysTest, PanesFollowTheKeyboardOfTheDisplay)
{
    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QProcess probe;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("KESTRUN_LOCK_KEYS_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=VeskWindowLockKeysProbe.*")});
    ASSERT_TRUE(probe.waitForFinished(desktopWaitMs));
    const QByteArray output = probe.readAll();
    EXPECT_EQ(probe.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.constData();
}

TEST_F(VeskWindowConstructionTest, PictureOfTheStatusBarWithEveryPane)
{
    for (EnvironmentSetting s : {EnvironmentSetting::StatusBarShowCapsLock, EnvironmentSetting::StatusBarShowNumLock,
                                 EnvironmentSetting::StatusBarShowScrollLock, EnvironmentSetting::StatusBarShowTime})
        setSetting(s, QStringLiteral("Yes"));
    VeskWindow &w = window();
    w.settingChanged(QStringLiteral("Environment/General/Status Bar"));
    w.resize(1000, 300);
    w.show();
    w.setBuildErrorCounts(2, 1, 0);
    QCoreApplication::processEvents();
    w.veskStatusBar()->showMessage(QStringLiteral("Ready"));
    for (const char *pane : {"run-state-pane", "build-pane", "overwrite-pane", "read-only-pane", "caret-pane",
                             "caps-lock-pane", "num-lock-pane", "scroll-lock-pane", "clock-pane"})
        EXPECT_TRUE(w.veskStatusBar()->findChild<QWidget *>(QString::fromLatin1(pane))->isVisible()) << pane;
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(w.veskStatusBar()->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/status-bar.png")));
}
