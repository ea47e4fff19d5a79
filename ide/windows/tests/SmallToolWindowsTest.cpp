// The clipboard ring, the favorites, the tip of the day and the windows list.

#include "editors/codeedit/ClipboardRing.h"
#include "editors/codeedit/ClipboardRingWindow.h"
#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/windows/toolcore/TipRotation.h"
#include "ide/windows/tools/FavoritesWindow.h"
#include "ide/windows/tools/TipOfTheDay.h"
#include "ide/windows/tools/WindowsWindow.h"
#include "ui/base/DisplayText.h"
#include "ui/controls/PixmapLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/widgets/ShortcutBar.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Drives small tool windows through their public calls, menus and actions, then compares what they
// show with what the settings hold. The rules that need no window, those of ClipboardRing and
// TipRotation, are checked on plain objects and values. Persistence is tested by letting one
// window go out of scope and building the next from the same settings, so the order of the inner
// blocks matters. SmallToolWindowsTest supplies those settings, while WindowsListTest works on a
// whole VeskWindow with real files opened in it.
class SmallToolWindowsTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before makeSettings, which builds on the fixture it prepares.
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
    }
};

// ---- clipboard ring

TEST(ClipboardRingTest, RulesOfTheRing)
{
    ClipboardRing ring;
    // An empty text or a lone line end is not worth an entry, so accepts turns it down before add
    // is reached.
    EXPECT_FALSE(ring.accepts(QString()));
    EXPECT_FALSE(ring.accepts(QStringLiteral("\n")));
    EXPECT_FALSE(ring.accepts(QStringLiteral("\r")));
    for (const char *text : {"X", "Y", "Z"})
        ring.add(QString::fromLatin1(text), 12);
    // Z was added last, so offering it again is refused; copying the same text twice must not give
    // two entries.
    EXPECT_FALSE(ring.accepts(QStringLiteral("Z")));
    EXPECT_EQ(ring.allItemsText(), QStringLiteral("XYZ"));
    // Cycling from the newest: Y, X, then Z again.
    QStringList seen;
    // Adding Z left it current, so the first step back lands on Y, and the third wraps from the
    // oldest entry to the newest.
    for (int i = 0; i < 3; ++i) {
        ring.selectPreviousItem();
        seen << ring.currentItemText();
    }
    EXPECT_EQ(seen, (QStringList{"Y", "X", "Z"}));
    // A deleted item's text stays stored until it leaves the ring.
    ring.remove(ring.entries().at(1).id);
    EXPECT_EQ(ring.allItemsText(), QStringLiteral("XZ"));
    EXPECT_EQ(ring.contents(), (QStringList{"X", "Y", "Z"}));
    // The limit counts stored texts, deleted ones included: X, Y, Z and W make four against a
    // limit of 3, so only X drops out. Y is still stored although it is no longer shown. The
    // returned list tells the caller which entries left the ring.
    const QList<int> dropped = ring.add(QStringLiteral("W"), 3);
    EXPECT_EQ(dropped.size(), 1);
    EXPECT_EQ(ring.contents(), (QStringList{"Y", "Z", "W"}));
}

TEST_F(SmallToolWindowsTest, ClipboardRingKeepsItsTextsOnlyWhenAskedTo)
{
    {
        ClipboardRingWindow ring;
        for (int i = 1; i <= 13; ++i)
            ring.addClipboardItem(QStringLiteral("text %1").arg(i));
        // The limit is 12 until the setting is changed below, so the thirteenth text pushes out
        // "text 1".
        EXPECT_EQ(ring.clips().size(), 12);
        EXPECT_EQ(ring.clips().first(), QStringLiteral("text 2"));
        // Saving is off: nothing is stored.
        EXPECT_TRUE(setting("Environment/Clipboard Ring/Contents")->stringListValue().isEmpty());
        // The new limit takes effect at the next add: 12 texts plus one make 13, of which the
        // newest 5 stay.
        setting("Environment/Clipboard Ring/Max Entries")->setValue(5);
        ring.addClipboardItem(QStringLiteral("a\nb\n\nc\nd"));
        EXPECT_EQ(ring.clips().size(), 5);
        // The buttons run from newest to oldest, the reverse of clips(), so first() is the text
        // just added.
        ClipboardToolButton *top = ring.items().first();
        // A button shows at most three lines and skips blank ones: of a, b, an empty line, c and
        // d, it leaves out the empty line and d. The ring still holds the whole text, as
        // currentItemText shows.
        EXPECT_EQ(top->shownLines(), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(top->height(), QFontMetrics(top->font()).lineSpacing() * 3 + 4);
        EXPECT_EQ(ring.currentItemText(), QStringLiteral("a\nb\n\nc\nd"));
        ring.addClipboardItem(QStringLiteral("a\nb\n\nc\nd"));
        EXPECT_EQ(ring.clips().size(), 5);
        ring.resize(260, 300);
        ring.show();
        saveScreen(&ring, QStringLiteral("clipboard-ring-window"));
    }
    // Stored earlier while saving was on, then switched off: the next start wipes it.
    setting("Environment/Clipboard Ring/Contents")->setValue(QStringList{"old"});
    {
        // The constructor reads the settings, so the stored text has to be in place before the
        // window is built.
        ClipboardRingWindow ring;
        EXPECT_TRUE(ring.clips().isEmpty());
        EXPECT_TRUE(setting("Environment/Clipboard Ring/Contents")->stringListValue().isEmpty());
    }
    setting("Environment/Clipboard Ring/Save")->setValue(true);
    {
        ClipboardRingWindow ring;
        ring.addClipboardItem(QStringLiteral("one"));
        ring.addClipboardItem(QStringLiteral("two"));
        EXPECT_EQ(setting("Environment/Clipboard Ring/Contents")->stringListValue(), (QStringList{"one", "two"}));
    }
    {
        // A restored ring keeps the stored order, oldest first, and makes the newest text current.
        ClipboardRingWindow ring;
        EXPECT_EQ(ring.clips(), (QStringList{"one", "two"}));
        EXPECT_EQ(ring.currentItemText(), QStringLiteral("two"));
        QSignalSpy pasted(&ring, &ClipboardRingWindow::pasteText);
        // The last button is the oldest text, "one", although "two" is current: the menu pastes
        // the text of its own button.
        ring.items().last()->menu()->actions().first()->trigger();
        ASSERT_EQ(pasted.size(), 1);
        EXPECT_EQ(pasted.first().at(0).toString(), QStringLiteral("one"));
        ring.clearRing();
        EXPECT_TRUE(ring.clips().isEmpty());
        EXPECT_TRUE(setting("Environment/Clipboard Ring/Contents")->stringListValue().isEmpty());
        // Switching saving off wipes what is stored.
        ring.addClipboardItem(QStringLiteral("three"));
        // The window is still open here, so it has to react to the change of the setting itself,
        // not just at the next start.
        setting("Environment/Clipboard Ring/Save")->setValue(false);
        EXPECT_TRUE(setting("Environment/Clipboard Ring/Contents")->stringListValue().isEmpty());
    }
}

// ---- favorites

TEST_F(SmallToolWindowsTest, FavoritesGoToTheirPaneAndPersist)
{
    {
        FavoritesWindow favorites;
        // The suffix chooses the pane: .htm and .html go to pane 0, everything else to pane 1. The
        // match is case-sensitive, so PAGE.HTML lands beside main.c.
        favorites.addFavorite(QStringLiteral("Start"), QStringLiteral("/doc/start.htm"));
        favorites.addFavorite(QStringLiteral("Main"), QStringLiteral("/src/main.c"));
        favorites.addFavorite(QStringLiteral("Upper"), QStringLiteral("/doc/PAGE.HTML"));
        favorites.addFavorite(QStringLiteral("Index"), QStringLiteral("/doc/index.html"));
        favorites.addFavorite(QStringLiteral("Index"), QStringLiteral("/doc/index.html"));
        EXPECT_EQ(favorites.shortcutBar()->currentPane(), favorites.pane(0));
        // The setting is one flat list of title and path in turn, pane 0 before pane 1, each pane
        // in the order of adding. The same link added twice is stored twice.
        EXPECT_EQ(setting("Environment/Favorites")->stringListValue(),
                  (QStringList{"Start", "/doc/start.htm", "Index", "/doc/index.html", "Index", "/doc/index.html",
                               "Main", "/src/main.c", "Upper", "/doc/PAGE.HTML"}));
        // Removing one takes it out of its pane and of the stored list at once.
        std::unique_ptr<VeskPopupMenu> menu(favorites.linkMenu(favorites.labels(1).first()));
        menu->actions().last()->trigger();
        EXPECT_EQ(favorites.links(1), (QList<QPair<QString, QString>>{{"Upper", "/doc/PAGE.HTML"}}));
        // Five links took ten strings; removing one leaves four links, hence eight.
        EXPECT_EQ(setting("Environment/Favorites")->stringListValue().size(), 8);
        // The menu is filled when it is about to open, so the test calls the slot by hand before
        // reading the actions.
        favorites.favoritesMenuAboutToShow();
        QStringList texts;
        for (QAction *a : favorites.favoritesMenu()->actions())
            texts << a->text();
        // The empty text is the separator between the links of the two panes.
        EXPECT_EQ(texts, (QStringList{"Start", "Index", "Index", QString(), "Upper"}));
        favorites.resize(240, 220);
        favorites.show();
        saveScreen(&favorites, QStringLiteral("favorites-window"));
    }
    {
        FavoritesWindow restored;
        EXPECT_EQ(restored.links(0).size(), 3);
        EXPECT_EQ(restored.links(1), (QList<QPair<QString, QString>>{{"Upper", "/doc/PAGE.HTML"}}));
    }
    // Three strings make one pair and a title without a path; the leftover title is dropped on
    // loading.
    setting("Environment/Favorites")->setValue(QStringList{"One", "/a.c", "odd"});
    FavoritesWindow odd;
    EXPECT_EQ(odd.links(1), (QList<QPair<QString, QString>>{{"One", "/a.c"}}));
    setting("Environment/Favorites")->setValue(QStringList());
    FavoritesWindow empty;
    empty.favoritesMenuAboutToShow();
    // With no links the menu still gets one entry, a disabled placeholder.
    ASSERT_EQ(empty.favoritesMenu()->actions().size(), 1);
    EXPECT_EQ(empty.favoritesMenu()->actions().first()->text(), QStringLiteral("(No Links)"));
    EXPECT_FALSE(empty.favoritesMenu()->actions().first()->isEnabled());
}

// ---- tip of the day

TEST_F(SmallToolWindowsTest, TipsRotateByDayAndCanBeSwitchedOff)
{
    const QDate today(2024, 3, 5);
    // The arguments are the stored date, the last tip and today. Without a date the rotation
    // begins at tip 0; on the same day tip 7 stays; on another day, or with a date that cannot be
    // read, it moves on to 8.
    EXPECT_EQ(TipRotation::forStart(QString(), 7, today), 0);
    EXPECT_EQ(TipRotation::forStart(QStringLiteral("2024-03-05"), 7, today), 7);
    EXPECT_EQ(TipRotation::forStart(QStringLiteral("2024-03-04"), 7, today), 8);
    EXPECT_EQ(TipRotation::forStart(QStringLiteral("yesterday"), 7, today), 8);
    // Wrapping skips tip 0 in both directions: with 15 tips, going past 14 leads to 1, and going
    // back from 1 leads to 14.
    EXPECT_EQ(TipRotation::shown(15, 15), 1);
    EXPECT_EQ(TipRotation::previous(0, 15), 1);
    EXPECT_EQ(TipRotation::previous(1, 15), 14);

    TipOfTheDay tip;
    // forStart is not told how many tips there are, so 14 a day later steps past the end, and
    // showTip brings it round to 1.
    tip.showTip(TipRotation::forStart(QStringLiteral("2024-03-04"), 14, today));
    EXPECT_EQ(tip.currentTip(), 1);
    // The "Next tip" link does what the action does.
    tip.browser()->setSource(QUrl(QStringLiteral("nextTip")));
    EXPECT_EQ(tip.currentTip(), 2);
    tip.nextAction()->trigger();
    EXPECT_EQ(tip.currentTip(), 3);
    std::unique_ptr<VeskPopupMenu> menu(tip.contextMenu());
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Ne&xt Tip", "Pre&vious Tip", QString(), "Show &Tips at Startup",
                                  "&Permanently Disable Tips"}));
    // The action follows the setting while the window is open, and permanentlyDisableTips below
    // switches both off together.
    setting("Environment/General/Tip of the Day/Show at Startup")->setValue(true);
    EXPECT_TRUE(tip.showAtStartupAction()->isChecked());
    tip.permanentlyDisableTips();
    EXPECT_FALSE(setting("Environment/General/Tip of the Day/Show at Startup")->boolValue());
    EXPECT_FALSE(tip.showAtStartupAction()->isChecked());
    tip.resize(520, 64);
    tip.show();
    saveScreen(&tip, QStringLiteral("tip-of-the-day"));
}

// ---- windows list

class WindowsListTest : public VeskWindowFixture
{
protected:
    // Holds the files opened by a test and deletes them when the fixture goes.
    QTemporaryDir dir;

    CodeEdit *open(const char *name, int lines)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < lines; ++i)
            f.write("text of a line\n");
        // Closing flushes the text to disk, so that openTextFile reads the complete file.
        f.close();
        return window().openTextFile(Path(path));
    }
};

TEST_F(WindowsListTest, EditorsListedByKindWithNumericSizes)
{
    VeskWindow &w = window();
    auto *list = new WindowsWindow(&w);
    // Nothing is selected yet, so neither action has an editor to work on.
    EXPECT_FALSE(list->activateAction()->isEnabled());
    EXPECT_FALSE(list->closeAction()->isEnabled());
    open("main.c", 120);
    open("util.c", 9);
    CodeEdit *header = open("defs.h", 1000);
    CodeEdit *notes = open("notes.xyz", 3);
    w.show();
    w.focusEdit(notes);
    QApplication::processEvents();
    // Brings the rows up to date with the open editors and the focus before they are read.
    list->refresh();
    QStringList groups;
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
        groups << list->listView()->topLevelItem(i)->text(0);
    // Sorted here so that the check does not depend on the order of the groups in the tree. Four
    // files give three groups because main.c and util.c share one.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"C Header Files", "C Source Files", "Other Files"}));
    ASSERT_NE(list->itemOf(header), nullptr);
    EXPECT_EQ(list->itemOf(header)->text(1), groupedNumber(std::uint32_t(header->lineCount())) + QLatin1Char(' '));
    // The prefix fits both 1,000 and 1,001, so it does not matter whether the editor counts an
    // empty line after the last line end.
    EXPECT_TRUE(list->itemOf(header)->text(1).startsWith(QStringLiteral("1,00")));
    ASSERT_NE(w.activeEdit(false), nullptr);
    ASSERT_NE(list->itemOf(w.activeEdit(false)), nullptr);
    EXPECT_TRUE(list->itemOf(w.activeEdit(false))->isSelected());

    // The flat list sorted by size orders by bytes, not by text.
    list->sortAlphabetically();
    EXPECT_FALSE(list->isGrouped());
    // Column 2 holds the size. Each line written is 15 bytes, so the files have 45, 135, 1,800 and
    // 15,000 bytes; compared as text, 45 would come last instead of first.
    list->listView()->sortItems(2, Qt::AscendingOrder);
    QStringList bySize;
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
        bySize << list->listView()->topLevelItem(i)->text(0);
    EXPECT_EQ(bySize, (QStringList{"notes.xyz", "util.c", "main.c", "defs.h"}));
    list->listView()->sortItems(0, Qt::AscendingOrder);

    // Two selected: close and save work, activate does not.
    list->listView()->clearSelection();
    list->listView()->topLevelItem(0)->setSelected(true);
    list->listView()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(list->closeAction()->isEnabled());
    EXPECT_FALSE(list->activateAction()->isEnabled());

    // The setting acts on the open window at once: without sizes only the name column remains, and
    // switching it on again brings back lines and bytes.
    settings().findValue("Windows List/Show Sizes")->setValue(false);
    EXPECT_EQ(list->listView()->columnCount(), 1);
    settings().findValue("Windows List/Show Sizes")->setValue(true);
    EXPECT_EQ(list->listView()->columnCount(), 3);
    list->groupByType();
    list->resize(360, 200);
    list->show();
    saveScreen(list, QStringLiteral("windows-window"));
}
