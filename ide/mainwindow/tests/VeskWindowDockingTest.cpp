/*
 * Exercises the docking of tool windows: their registration at sites, moves by call, command and
 * drag signal, the reversed layout, hidden sites coming back, the tab context menu, the multiple
 * window area and the fitting of crowded tabs. Each test starts from the shown window the fixture
 * has filled from standInDocks, so starting sites and visibilities are that table's. A move is
 * checked in the widgets, through siteOf, group and site, and mostly also in settings(); some
 * tests read the settings file as well. Site indices run from 0 to 6, and reversing the layout
 * changes which site object an index gives.
 */
#include "VeskWindowDockFixture.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/memorymap/MemoryMapEdit.h"
#include "ide/actions/Actions.h"
#include "ui/settings/EnvironmentSettings.h"
#include "foundation/PropertyValue.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowHost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextEdit>
#include <QSplitter>
#include <functional>
#include <QDir>
#include <QTest>

using DockingTest = VeskWindowDockFixture;

TEST_F(DockingTest, DockingRegistersEveryWindowHiddenAtItsSiteWithItsWorkspaceSettings)
{
    for (const DockSpec &spec : standInDocks) {
        SCOPED_TRACE(spec.caption);
        QWidget *d = dock(spec.caption);
        EXPECT_EQ(siteOf(spec.caption), spec.site);
        // Registering makes the window a page of its group without showing its tab, so siteOf
        // finds it while the tab still counts as hidden.
        EXPECT_FALSE(group(spec.site)->isTabShown(d));
        EXPECT_EQ(settings().dockSite(d), spec.site);
        // The visibilities are kept per workspace mode under 1, 2 and 4. Watch, with false, true,
        // false in the table, must give false for 1, true for 2 and false for 4.
        const std::pair<int, bool> shownIn[] = {{1, spec.editing}, {2, spec.debug}, {4, spec.fullScreen}};
        for (const auto &[mode, shown] : shownIn) {
            PropertyValue *v = settings().dockVisibilities(mode).value(d);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->boolValue(), shown) << "workspace " << mode;
        }
    }
    // The framework reaches the window's sites through the installed host.
    EXPECT_EQ(windowHost()->mainWidget(), &window());
    EXPECT_EQ(windowHost()->dockSite(5), site(5));
}

TEST_F(DockingTest, PlacingMovesTheWindowWithItsTabShownAndStoresTheSite)
{
    // Watch starts as the only window of site 4. Index 0 puts it in front of Output at the bottom,
    // and the group it leaves must end up empty.
    window().placeWindow(dock("Watch"), VeskDockSite::Bottom, 0);
    EXPECT_EQ(siteOf("Watch"), 3);
    EXPECT_EQ(group(3)->indexOf(dock("Watch")), 0);
    EXPECT_TRUE(group(3)->isTabShown(dock("Watch")));
    EXPECT_EQ(group(4)->count(), 0);
    // crudini reads the file in a process of its own, so this passes only once the value is
    // written out. The file holds the site's name, not its index 3.
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/DockSites/Watch")), QStringLiteral("Bottom"));

    // A window that is already a page of the site keeps its tab (here: not shown).
    window().placeWindow(dock("Output"), VeskDockSite::Bottom, -1);
    EXPECT_FALSE(group(3)->isTabShown(dock("Output")));
}

TEST_F(DockingTest, DockCommandsMoveTheCurrentDockWindowAndShowIt)
{
    const std::pair<const char *, int> commands[] = {
        {"dockTopLeft", 0},  {"dockMiddleLeft", 1},  {"dockBottomLeft", 2},  {"dockBottom", 3},
        {"dockTopRight", 4}, {"dockMiddleRight", 5}, {"dockBottomRight", 6},
    };
    // Navigator starts at site 1 and each round leaves it at the site of its command, so the next
    // one finds it elsewhere: 1 to 0, then 0 to 1, 1 to 2 and so on. No command can pass by
    // leaving the window where it was.
    for (const auto &[slot, index] : commands) {
        SCOPED_TRACE(slot);
        // The preceding round leaves Navigator current. Without this reset the first call of the
        // slot would move it at once.
        window().d->setCurrentDockWindow(nullptr);
        const int before = siteOf("Navigator");
        // The slots are called by name, and invokeMethod returns false for a name it cannot find.
        // The assertion keeps a renamed slot from passing as a command that moved nothing.
        ASSERT_TRUE(QMetaObject::invokeMethod(&window(), slot));
        EXPECT_EQ(siteOf("Navigator"), before) << "nothing moves without a current window";

        window().d->setCurrentDockWindow(dock("Navigator"));
        ASSERT_TRUE(QMetaObject::invokeMethod(&window(), slot));
        EXPECT_EQ(siteOf("Navigator"), index);
        EXPECT_TRUE(isShown("Navigator"));
        EXPECT_EQ(front(index), dock("Navigator"));
        EXPECT_EQ(settings().dockSite(dock("Navigator")), index);
    }
    // Navigator is still the current window from the last round, so the hide command acts on it.
    window().dockHide();
    EXPECT_FALSE(isShown("Navigator"));
}

// The window list and the session bring an editor of any of the three kinds forward with the focus.
TEST_F(DockingTest, FocusingAnEditorShowsItsPageAndGivesItTheFocus)
{
    VeskWindow &w = window();
    auto *documents = new VeskTabGroup(w.d->centralSplitter(), "documents");
    documents->setDocumentGroup(true);
    w.d->centralSplitter()->insertWidget(0, documents);
    auto *code = new CodeEdit(documents);
    auto *binary = new BinaryEdit(documents, nullptr, Qt::WindowFlags(), Path());
    auto *map = new MemoryMapEdit(documents, nullptr, Qt::WindowFlags(), false);
    // Each editor is listed twice over, as the Edit that focusEdit takes and as the widget that
    // the tab group and the focus checks need.
    const std::pair<Edit *, QWidget *> editors[] = {{code, code}, {binary, binary}, {map, map}};
    for (const auto &[edit, page] : editors)
        documents->addTab(page);
    w.activateWindow();
    // QApplication::focusWidget tells of a focus only while one of the program's windows is
    // active, so the checks below have to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The order is binary, map, code, binary: each step after the first has to change the page,
    // and the binary editor is reached from two different states.
    for (const auto &[edit, page] : {editors[1], editors[2], editors[0], editors[1]}) {
        SCOPED_TRACE(page->metaObject()->className());
        w.focusEdit(edit);
        QApplication::processEvents();
        EXPECT_EQ(documents->currentPage(), page);
        QWidget *focus = QApplication::focusWidget();
        // An editor may pass the focus on to a widget inside it, so a focused descendant counts
        // too.
        EXPECT_TRUE(focus == page || page->isAncestorOf(focus));
    }
}

TEST_F(DockingTest, DraggingInAndOutStoresTheSiteOrFloating)
{
    // The signals are raised directly, without a mouse drag. Output was registered at site 3, so a
    // stored 5 can come only from the handling of the signal.
    site(5)->emitDocked(dock("Output"));
    EXPECT_EQ(settings().dockSite(dock("Output")), 5);
    site(5)->emitUndocked(dock("Output"));
    EXPECT_EQ(settings().dockSite(dock("Output")), VeskDockSite::Floating);
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/DockSites/Output")), QStringLiteral("Floating"));
}

TEST_F(DockingTest, ReversingTwiceGivesBackTheArrangementAndTheStoredSites)
{
    QSplitter *main = window().d->mainSplitter();
    ASSERT_NE(main, nullptr);
    // The objects are remembered, not the indices, because after a reversal site(0) gives another
    // object.
    const QList<VeskDockSite *> sitesBefore = {site(0), site(1), site(2), site(3), site(4), site(5), site(6)};
    QWidget *firstColumn = main->widget(0);
    QWidget *lastColumn = main->widget(2);
    std::map<std::string, int> storedBefore;
    for (const DockSpec &spec : standInDocks)
        storedBefore[spec.caption] = settings().dockSite(dock(spec.caption));

    window().reverseLayout();
    EXPECT_EQ(main->widget(0), lastColumn);
    EXPECT_EQ(main->widget(2), firstColumn);
    EXPECT_EQ(site(0), sitesBefore[4]) << "the site objects move with their windows";
    EXPECT_EQ(site(3), sitesBefore[3]);
    // Left and right change places row by row: 0 with 4, 1 with 5 and 2 with 6, while 3 stays.
    // Project goes from 0 to 4 and Watch from 4 to 0.
    const std::pair<const char *, int> mapped[] = {{"Project", 4}, {"Navigator", 5}, {"Clipboard", 6},
                                                   {"Output", 3},  {"Watch", 0},     {"Registers", 1}};
    for (const auto &[caption, stored] : mapped) {
        EXPECT_EQ(settings().dockSite(dock(caption)), stored) << caption;
        EXPECT_EQ(siteOf(caption), stored) << caption;
    }

    window().reverseLayout();
    EXPECT_EQ(main->widget(0), firstColumn);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(site(i), sitesBefore[i]) << i;
    for (const DockSpec &spec : standInDocks)
        EXPECT_EQ(settings().dockSite(dock(spec.caption)), storedBefore[spec.caption]) << spec.caption;
}

TEST_F(DockingTest, AHiddenSiteWithWindowsInItComesBackWithEveryLayoutCommand)
{
    // Debugging: the bottom site holds Output and Watch, both shown.
    testWindow().setWorkspaceMode(2);
    // By the table Watch belongs to the debug workspace alone and Output to all three, so mode 2
    // is the one in which both may be shown.
    window().placeWindow(dock("Watch"), VeskDockSite::Bottom, -1);
    window().showWindow(dock("Output"));
    window().showWindow(dock("Watch"));
    ASSERT_TRUE(isShown("Output"));
    ASSERT_TRUE(isShown("Watch"));

    // An assertion that fails in here leaves only the lambda. The loop below goes on with its
    // command after reporting it.
    auto hideBottom = [&] {
        // As Escape in an editor hides it: the site goes, its windows keep their tabs.
        site(3)->hide();
        ASSERT_TRUE(site(3)->isHidden());
        // The windows keep their tabs in the hidden site.
        ASSERT_TRUE(group(3)->isTabShown(dock("Output")));
    };
    // The commands run in this order on one window, each starting from the arrangement the one
    // before it left. The second reversal therefore starts from a reversed layout; the bottom site
    // is index 3 in both, so the checks can keep using site(3).
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"default layout", [&] { window().defaultLayout(); }},
        {"default layout again", [&] { window().defaultLayout(); }},
        {"reverse layout", [&] { window().reverseLayout(); }},
        {"reverse layout again", [&] { window().reverseLayout(); }},
        {"a layout placing a window already there", [&] { window().placeWindow(dock("Output"), 3, -1); }},
        {"a window shown", [&] { window().showWindow(dock("Watch")); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        hideBottom();
        command();
        EXPECT_TRUE(isShown("Output"));
        EXPECT_TRUE(isShown("Watch"));
        // Laid out with room for the windows, not squeezed to its header.
        QCoreApplication::processEvents();
        // With a minimum hint of 24 the site must be at least 49 high. The events are processed
        // first so that the splitter has given out its sizes.
        EXPECT_GT(site(3)->height(), 2 * site(3)->minimumSizeHint().height());
    }
    // Saving a picture does not create its folder, so the folder has to be there first.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(window().grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/dock-bottom-restored.png")));

    // A site whose windows are all hidden stays hidden.
    window().hideWindow(dock("Output"));
    window().hideWindow(dock("Watch"));
    EXPECT_TRUE(site(3)->isHidden());
    window().defaultLayout();
    EXPECT_TRUE(site(3)->isHidden());
}

TEST_F(DockingTest, TabContextMenuNamesTheWindowAndShowsNoAcceleratorTexts)
{
    // The focus outside every dock window leaves none current.
    auto *outside = new QLineEdit(&window());
    outside->show();
    outside->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Hide has to start out disabled, or finding it enabled in the menu would prove nothing.
    ASSERT_FALSE(actionTable->WindowDockHide->isEnabled());

    QStringList texts;
    bool cleared = false;
    bool hideEnabled = false;
    // The request below returns only after its menu has closed, so this is queued beforehand and
    // runs inside the menu's own event loop. It has to close the menu, or the test would hang
    // there. If no menu is up, the texts stay empty and the checks fail.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<VeskPopupMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            texts.append(a->text());
            if (a == actionTable->WindowDockHide)
                hideEnabled = a->isEnabled();
        }
        cleared = menu->acceleratorsCleared();
        menu->close();
    });
    window().dockTabContextMenuRequested(dock("Output"), QPoint(100, 100));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Hide Output"))) << texts.join(QLatin1Char('|')).toStdString();
    // The menu made the window current, not the focus.
    EXPECT_TRUE(hideEnabled);
    EXPECT_TRUE(texts.contains(QStringLiteral("&Collapse")));
    EXPECT_TRUE(cleared) << "Collapse has Shift+Esc, which the menu must not show";
    EXPECT_EQ(window().currentDockWindow(), dock("Output"));
    EXPECT_EQ(actionTable->WindowCollapse->shortcut(), QKeySequence(QStringLiteral("Shift+Esc")))
        << "the action keeps its key outside the menu";
}

TEST_F(DockingTest, CaptionedWindowsOfTheClassMoveIntoTheMultipleWindowArea)
{
    // Only this mode makes the document area a QMdiArea; in the others the cast below would give
    // null.
    window().multipleDocumentInterface();
    auto *mdi = qobject_cast<QMdiArea *>(window().d->documentArea());
    ASSERT_TRUE(mdi);
    QWidget *edits[2];
    for (int i = 0; i < 2; ++i) {
        edits[i] = new QTextEdit(&window());
        edits[i]->setWindowTitle(QStringLiteral("file%1.c").arg(i));
    }
    // Two windows that must stay behind: one of the right class without a caption, one with a
    // caption but of another class.
    auto *untitled = new QTextEdit(&window());
    auto *otherClass = new QLabel(&window());
    otherClass->setWindowTitle(QStringLiteral("label"));

    window().moveCaptionedChildrenToWorkspace("QTextEdit");
    // The second call must find nothing left to move. Wrapping the editors again would spoil the
    // count of two.
    window().moveCaptionedChildrenToWorkspace("QTextEdit");
    ASSERT_EQ(mdi->subWindowList().size(), 2) << "each window once";
    EXPECT_TRUE(edits[0]->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(mdi->isAncestorOf(untitled));
    EXPECT_FALSE(mdi->isAncestorOf(otherClass));

    window().tileVertically();
    const QRect first = mdi->subWindowList()[0]->geometry();
    const QRect second = mdi->subWindowList()[1]->geometry();
    EXPECT_FALSE(first.intersects(second));
    window().cascade();
    EXPECT_TRUE(mdi->subWindowList()[0]->geometry().intersects(mdi->subWindowList()[1]->geometry()));
}

TEST_F(DockingTest, ManyWindowsAtTheRightShrinkTheirWidestTabsToFitTheColumn)
{
    // The widest tabs are cut first, down to the next ones, until the row fits; nothing scrolls.
    window().show();
    QCoreApplication::processEvents();
    // Watch is left out because it is at site 4 already; with these six the site holds all seven
    // windows.
    for (const char *caption : {"Project", "Bookmarks", "Navigator", "Clipboard", "Output", "Registers"})
        window().placeWindow(dock(caption), 4, -1);
    for (const char *caption : {"Project", "Bookmarks", "Navigator", "Clipboard", "Output", "Registers", "Watch"})
        window().showWindow(dock(caption));
    QCoreApplication::processEvents();
    ASSERT_TRUE(site(4)->isVisible());
    QSplitter *main = window().d->mainSplitter();
    QList<int> sizes = main->sizes();
    ASSERT_EQ(sizes.size(), 3);
    const int total = sizes[0] + sizes[1] + sizes[2];
    ASSERT_GT(total, 600);
    // The right column gets 260 and the middle what remains: with a total of 990 and a left column
    // of 0 that is 730. The check for more than 600 keeps this remainder from becoming too small.
    main->setSizes({sizes[0], total - sizes[0] - 260, 260});
    QCoreApplication::processEvents();
    VeskTabBar *bar = group(4)->tabBar();
    ASSERT_GT(bar->width(), 200);
    // For example, tabs of 90, 70 and 40 in a row of 150 end at 55, 55 and 40: the two widest are
    // cut to one width and the narrow one is left alone.
    bar->layoutTabs();
    int widest = 0;
    int right = 0;
    QList<int> widths;
    for (int i = 0; i < bar->count(); ++i) {
        // Tabs without a width are skipped, so the count of seven below also shows that none was
        // dropped to make the others fit.
        const QRect r = bar->tabAt(i)->rect();
        if (r.width() == 0)
            continue;
        widths << r.width();
        widest = qMax(widest, r.width());
        right = qMax(right, r.right());
    }
    ASSERT_EQ(widths.size(), 7);
    // QRect::right() is the last pixel inside the tab, not the one after it. In a bar 250 wide the
    // last tab may reach pixel 246.
    EXPECT_LE(right, bar->width() - 4);
    // Every tab that was cut ends at the same width, the widest left.
    EXPECT_GE(widths.count(widest), 2);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(site(4)->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/dock-right-tabs-shrunk.png")));
}

