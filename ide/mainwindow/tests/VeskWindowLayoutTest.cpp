/*
 * Checks how the window's layout follows its stored settings, from the parsing of single values up
 * to a whole restore. The first tests pass plain text and rectangles to free functions. The
 * fixture tests write settings, call restoreLayout or applySplitterSizes, and read the outcome
 * from the live window. Order matters in these: what is written before restoreLayout waits in the
 * settings until the restore applies it, while a later write reaches the window at once, so tests
 * of live reactions restore first.
 */
#include "VeskWindowDockFixture.h"

#include "editors/codeedit/Edit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowLayout.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskAction.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>

#include <numeric>

TEST(SplitterText, PiecesAreDecimalSizesWithEmptyOnesDroppedAndBadOnesZero)
{
    // Dropping an empty piece moves the later sizes forward: "10,,30," gives two sizes, not four
    // with holes. A piece that is no decimal number still keeps its place as 0, which is why
    // "0x10" is neither 16 nor left out. A minus sign passes through, so callers can get negative
    // sizes.
    const std::pair<const char *, QList<int>> cases[] = {
        {"", {}},
        {"200,600,200", {200, 600, 200}},
        {"10,,30,", {10, 30}},
        {"x,5,0x10", {0, 5, 0}},
        {"-4,7", {-4, 7}},
    };
    for (const auto &[text, sizes] : cases)
        EXPECT_EQ(splitterSizesFromText(QString::fromLatin1(text)), sizes) << text;
}

TEST(SplitterText, DefaultsComeFromTheScreen)
{
    // The width splits 1:3:1, so 1280 gives 256, 768 and 256. The height splits 4:1: 819.2 and
    // 204.8 are cut to 819 and 204, one short of 1024. The side panes' 337 fits 33 percent of 1024
    // (337.92) cut down, not an exact third, which would be 341.
    const SplitterSizes s = defaultSplitterSizes(QRect(0, 0, 1280, 1024));
    EXPECT_EQ(s.main, QList<int>({256, 768, 256}));
    EXPECT_EQ(s.left, QList<int>({337, 337, 337}));
    EXPECT_EQ(s.right, s.left);
    EXPECT_EQ(s.central, QList<int>({819, 204}));
}

TEST(StartGeometry, NoneStoredOpensAtTheDefaultPlaceAndAnOffScreenOneFallsBack)
{
    const QRect desktop(0, 0, 1280, 1024);
    // Each row holds the stored rectangle, the desktop and the expected place; a null QRect stands
    // for nothing stored. Cutting keeps the top left corner and shrinks the size: from 1000,900 on
    // a 1280 by 1024 desktop, 280 by 124 remain. The default place is cut the same way, so 600 by
    // 400 leaves 550 by 350 from 50,50.
    const std::tuple<const char *, QRect, QRect, QRect> cases[] = {
        {"none stored", QRect(), desktop, QRect(50, 50, 650, 440)},
        {"stored on screen", QRect(100, 80, 900, 700), desktop, QRect(100, 80, 900, 700)},
        {"partly off screen is cut", QRect(1000, 900, 600, 400), desktop, QRect(1000, 900, 280, 124)},
        {"on a monitor since removed", QRect(3000, 100, 800, 600), desktop, QRect(50, 50, 650, 440)},
        {"small desktop cuts the default", QRect(), QRect(0, 0, 600, 400), QRect(50, 50, 550, 350)},
    };
    for (const auto &[name, stored, desk, expected] : cases)
        EXPECT_EQ(startGeometry(stored, desk, {desk}), expected) << name;
    // Between two screens: a place in the gap of a non-rectangular desktop lies on no screen.
    const QList<QRect> two = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 400)};
    // The rectangle starts at y 500 while the right screen ends at 400, yet it lies wholly inside
    // the 2000 by 800 bounds. A test against the bounds alone would accept it, so the screens have
    // to be checked one by one.
    EXPECT_EQ(startGeometry(QRect(1200, 500, 300, 200), QRect(0, 0, 2000, 800), two), QRect(50, 50, 650, 440));
}

using LayoutTest = VeskWindowDockFixture;

TEST_F(LayoutTest, StoredSplitterSizesAreAppliedAndAnEmptyLeftOneTakesTheScreenDefaults)
{
    QSplitter *main = window().d->mainSplitter();
    ASSERT_NE(main, nullptr);
    // Docks are shown first so that the splitter has panes to size, and the events are processed
    // so that the sizes read next are those of a finished layout.
    window().showWindow(dock("Project"));
    window().showWindow(dock("Navigator"));
    window().showWindow(dock("Watch"));
    window().showWindow(dock("Output"));
    QCoreApplication::processEvents();
    const QList<int> shown = main->sizes();
    const int width = std::accumulate(shown.cbegin(), shown.cend(), 0);

    settings().value(EnvironmentSetting::MainWindowLeftSplitter)->setValue(QStringLiteral("300,200"));
    // The three sizes add up to the width just measured. QSplitter spreads any difference over its
    // panes, so a text with another total would not come back exactly as written.
    settings().value(EnvironmentSetting::MainWindowMainSplitter)->setValue(QStringLiteral("%1,%2,%3").arg(200).arg(width - 500).arg(300));
    window().applySplitterSizes();
    EXPECT_EQ(main->sizes(), QList<int>({200, width - 500, 300}));

    // Only the left text decides: with it empty the main splitter takes the screen's fifths.
    settings().value(EnvironmentSetting::MainWindowLeftSplitter)->setValue(QString());
    window().applySplitterSizes();
    const QList<int> sizes = main->sizes();
    ASSERT_EQ(sizes.size(), 3);
    // Sizes of one, three and one fifths make each side a third of the middle. Ratios are compared
    // because the real width is not fixed, and the tolerance takes up whole-pixel rounding. The
    // main text still holds its earlier sizes here, so reading it would fail this check.
    EXPECT_NEAR(double(sizes[0]) / sizes[1], 1.0 / 3.0, 0.02);
    EXPECT_NEAR(double(sizes[2]) / sizes[1], 1.0 / 3.0, 0.02);
}

TEST_F(LayoutTest, DefaultLayoutForgetsTheStoredSplittersAndAppliesTheFirstLayout)
{
    settings().value(EnvironmentSetting::MainWindowLeftSplitter)->setValue(QStringLiteral("1,2,3"));
    settings().value(EnvironmentSetting::MainWindowCentralSplitter)->setValue(QStringLiteral("4,5"));
    // Proves that the text had reached the file, so that its absence after defaultLayout means it
    // was removed and not that it was never written.
    ASSERT_EQ(fileValue(QStringLiteral("Environment/Main Window/Left Splitter")), QStringLiteral("1,2,3"));
    window().defaultLayout();
    EXPECT_TRUE(fileValue(QStringLiteral("Environment/Main Window/Left Splitter")).isNull());
    EXPECT_TRUE(fileValue(QStringLiteral("Environment/Main Window/Central Splitter")).isNull());
}

TEST_F(LayoutTest, RestoringPlacesWindowsAtTheirStoredSitesWithStoredFronts)
{
    // As the previous run left them: Watch moved to the bottom and in front there.
    settings().setDockSite(dock("Watch"), VeskDockSite::Bottom);
    settings().dockVisibilities(1).value(dock("Watch"))->setValue(true);
    // The position in the list is the site and the text is the caption of the window to put in
    // front. Site 0 gets Bookmarks, site 1 has no stored choice, site 2 names a window that does
    // not exist, and site 3, the bottom, gets Watch.
    settings().frontTabs(1)->setValue(QStringList({QStringLiteral("Bookmarks"), unsetFrontTab(), QStringLiteral("Gone"),
                                                   QStringLiteral("Watch")}));
    settings().value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Normal"));
    // An unreadable toolbar state must not stop the rest of the restore, which the checks below
    // rely on.
    settings().value(EnvironmentSetting::MainWindowToolbarState)->setValue(QStringLiteral("not a state dump"));
    window().restoreLayout();

    EXPECT_EQ(siteOf("Watch"), 3);
    EXPECT_EQ(front(3), dock("Watch"));
    EXPECT_EQ(front(0), dock("Bookmarks"));
    EXPECT_NE(front(2), nullptr) << "a caption no window has changes nothing";
    EXPECT_TRUE(isShown("Project"));
    EXPECT_FALSE(isShown("Registers"));
    EXPECT_FALSE(window().isMaximized());
}

TEST_F(LayoutTest, GeometryIsRestoredAndAnOffScreenOneFallsBackToTheDefaultPlace)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A text with a word or too few numbers is refused as a whole: "sixty,70,700" does not even
    // lend its 70 to the result. The last row starts 2000 pixels past the right edge of the
    // primary screen.
    const std::pair<QString, QRect> cases[] = {
        {QString(), QRect(50, 50, 650, 440)},
        {QStringLiteral("sixty,70,700"), QRect(50, 50, 650, 440)},
        {QStringLiteral("60,70,700,500"), QRect(60, 70, 700, 500)},
        {QStringLiteral("%1,%2,500,400").arg(screen.right() + 2000).arg(10), QRect(50, 50, 650, 440)},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored.toStdString());
        settings().value(EnvironmentSetting::MainWindowGeometry)->setValue(stored);
        settings().value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Normal"));
        window().restoreLayout();
        // The expected place is cut to the screen as well, so the test also holds on a display
        // smaller than the stored size.
        EXPECT_EQ(window().geometry(), expected.intersected(screen));
    }
    // The fallback is what the window remembers as its normal place, to be stored at exit.
    EXPECT_EQ(testWindow().normalGeometry(), QRect(50, 50, 650, 440).intersected(screen));
}

TEST_F(LayoutTest, AStoredFullScreenStateComesBackInFullScreen)
{
    settings().value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Fulled"));
    window().restoreLayout();
    EXPECT_TRUE(window().isFullScreen());
    // Full screen has a workspace mode of its own, and the restore has to switch to it along with
    // the window state.
    EXPECT_EQ(window().workspaceMode(), 4);
}

TEST_F(LayoutTest, AStatusBarPaneSettingReappliesEveryPaneAndToggle)
{
    window().restoreLayout();
    QStatusBar *bar = window().statusBar();
    // These two toggles are put out of step with their settings by hand. Changing only the time
    // setting below must bring them back, which shows that one pane's change reapplies all three.
    actionTable->ToggleBuildStatus->setChecked(false);
    actionTable->ToggleStatusBarFramePane->setChecked(false);

    settings().value(EnvironmentSetting::StatusBarShowTime)->setValue(true);
    EXPECT_TRUE(actionTable->ToggleTimeStatus->isChecked());
    EXPECT_TRUE(actionTable->ToggleBuildStatus->isChecked());
    EXPECT_TRUE(actionTable->ToggleStatusBarFramePane->isChecked());
    const QList<QLabel *> panes = bar->findChildren<QLabel *>();
    // Returns the visibility of the first label with exactly this text. A missing label also gives
    // false, so a false result does not tell hidden from absent.
    const auto shown = [&](const QString &text) {
        for (QLabel *l : panes)
            if (l->text() == text)
                return l->isVisible();
        return false;
    };
    EXPECT_TRUE(shown(QStringLiteral("00:00")));
    EXPECT_FALSE(shown(QStringLiteral("CAP")));

    // Hiding the status bar, then changing a pane, leaves the status bar hidden.
    settings().value(EnvironmentSetting::StatusBar)->setValue(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(actionTable->ToggleStatusBar->isChecked());
    settings().value(EnvironmentSetting::StatusBarShowCapsLock)->setValue(true);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(actionTable->ToggleCapsLockStatus->isChecked());
}

TEST_F(LayoutTest, WorkspaceSettingsReachTheWindowOnlyAfterTheRestore)
{
    settings().dockVisibilities(1).value(dock("Watch"))->setValue(true);
    // The stored value is not acted on yet; the same kind of write after the restore hides the
    // window without a further call.
    EXPECT_FALSE(isShown("Watch"));
    window().restoreLayout();
    EXPECT_TRUE(isShown("Watch"));
    settings().dockVisibilities(1).value(dock("Watch"))->setValue(false);
    EXPECT_FALSE(isShown("Watch"));
}

TEST_F(LayoutTest, EachSettingReachesItsOwnReactionAndOtherKeysChangeNothing)
{
    window().restoreLayout();
    QSplitter *main = window().d->mainSplitter();
    // The depth is static in Edit and so shared by all editors of the process. It is kept here and
    // put back at the end, or later tests would run with 7.
    const int depth = Edit::backupDepth();

    settings().value(EnvironmentSetting::ShowContentsWhileSizing)->setValue(false);
    EXPECT_FALSE(main->opaqueResize());
    EXPECT_FALSE(window().d->centralSplitter()->opaqueResize());
    settings().value(EnvironmentSetting::LargeIcons)->setValue(true);
    EXPECT_EQ(window().iconSize(), QSize(32, 32));
    settings().value(EnvironmentSetting::TextEditorBackupFileDepth)->setValue(7);
    EXPECT_EQ(Edit::backupDepth(), 7);

    // A key of no row: nothing of the above moves back or on.
    settings().value(EnvironmentSetting::LargeIcons)->setValue(false);
    ASSERT_EQ(window().iconSize(), QSize(16, 16));
    // Calls the handler directly with a key that has no reaction, so an unwanted fallback to some
    // other reaction would show in the values checked next.
    window().settingChanged(QStringLiteral("Environment/Dock Toolbars"));
    EXPECT_EQ(window().iconSize(), QSize(16, 16));
    EXPECT_FALSE(main->opaqueResize());
    Edit::setBackupDepth(depth);
}

TEST_F(LayoutTest, WhileMaximizedTheSizeGripSettingMovesOnlyItsToggle)
{
    settings().value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Maximized"));
    window().restoreLayout();
    ASSERT_TRUE(window().isMaximized());
    QStatusBar *bar = window().statusBar();
    // The test works with the opposite of whatever the grip is now, so it does not depend on the
    // default.
    const bool grip = bar->isSizeGripEnabled();
    settings().value(EnvironmentSetting::StatusBarShowSizeGrip)->setValue(!grip);
    EXPECT_EQ(actionTable->ToggleStatusBarSizeGrip->isChecked(), !grip);
    EXPECT_EQ(bar->isSizeGripEnabled(), grip);

    window().showNormal();
    // The setting still holds the opposite value from the maximized part. Writing the first value
    // back makes the next write a real change, which the bar must now follow.
    settings().value(EnvironmentSetting::StatusBarShowSizeGrip)->setValue(grip);
    settings().value(EnvironmentSetting::StatusBarShowSizeGrip)->setValue(!grip);
    EXPECT_EQ(bar->isSizeGripEnabled(), !grip);
}
