/*
 * Checks the source editor's context menu: which entries it has and in what order, what its
 * submenus do, and what is left behind once it closes. The tests set the run state, the source
 * control answer, the text and the caret, then send a context menu event; MenuEdit runs a callback
 * where the modal loop would be, and there the entries are read or triggered. The actions in the
 * menu are shared with the rest of the program and carry the word at the caret only while the menu
 * is open, so their texts are also checked afterwards. The last test opens the real popup and
 * closes it from a timer.
 */
#include "VeskEditTestSupport.h"

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

// The main window as the editor sees it: a run state and the source-control answer.
class MenuHost : public VeskCodeEditHost
{
public:
    int runState() const override { return state; }
    // The check-out answer is written even when the result is false. Being under control is not
    // enough for true: the path must also be the one the test named, which proves that the editor
    // asks about its own file.
    bool sourceControlCovers(const Path &path, bool *supportsCheckOut) const override
    {
        *supportsCheckOut = checkOut;
        return controlled && path == controlledPath;
    }
    int state = Idle;
    bool controlled = false;
    bool checkOut = false;
    Path controlledPath;
};

// An entry of a menu: the action's object name, a submenu's title, "-" for a separator, or the
// text of a plain item.
QString entryName(const QAction *action)
{
    if (action->isSeparator())
        return QStringLiteral("-");
    if (action->menu())
        return action->menu()->title();
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

QStringList entries(const QMenu *menu)
{
    QStringList names;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        names << entryName(action);
    return names;
}

// The title has to match in full, with the ampersand of its mnemonic. Only the top level is
// searched, and null comes back if nothing matches.
QMenu *submenu(const QMenu *menu, const QString &title)
{
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

// Matches the text with its ampersand and returns the first hit, or null.
QAction *item(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

QStringList checkedItems(const QMenu *menu)
{
    QStringList names;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        if (action->isChecked())
            names << action->text();
    return names;
}

// An editor whose context menu runs the test's code in place of the modal loop.
class MenuEdit : public VeskCodeEdit
{
public:
    // Called while the menu exists, within the sending of the event. The pointer it gets must not
    // be used after that, and locals captured by reference are still alive at that time.
    std::function<void(QMenu *)> whileOpen;
    QPoint shownAt;
    QString extraItem;

protected:
    void addContextMenuItems(QMenu *menu) override
    {
        if (!extraItem.isEmpty())
            menu->addAction(extraItem);
    }
    // Returning from here counts as the menu being closed without a choice, so the editor goes
    // straight on to its clean-up.
    void execContextMenu(QMenu *menu, const QPoint &globalPosition) override
    {
        shownAt = globalPosition;
        if (whileOpen)
            whileOpen(menu);
    }
};

} // namespace

class VeskCodeEditMenuTest : public VeskEditFixture
{
protected:
    void SetUp() override
    {
        VeskEditFixture::SetUp();
        window = std::make_unique<QMainWindow>();
        // Made before any editor is opened, because the menus are put together from these actions.
        actionTable = new Actions(window.get());
        setVeskCodeEditHost(&host);
    }
    void TearDown() override
    {
        setVeskCodeEditHost(nullptr);
        // The editors go first, so none of them is alive when the window is destroyed. The plain
        // pointer to the action table is cleared before that too, so that it does not outlast the
        // window.
        m_editors.clear();
        actionTable = nullptr;
        window.reset();
        VeskEditFixture::TearDown();
    }

    // A wrong name fails the test with that name but does not end it, and null is returned.
    VeskAction *action(const char *name) const
    {
        auto *a = qobject_cast<VeskAction *>(host.action(QLatin1String(name)));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    // The entries of the menu for the caret at a column of the one-line text.
    QStringList menuFor(const QString &text, int column)
    {
        MenuEdit *e = editor<MenuEdit>("main.c");
        e->setText(text);
        e->setCaret(QCodeBufferPosition(0, column));
        QStringList shown;
        e->whileOpen = [&](QMenu *menu) { shown = entries(menu); };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
        // sendEvent returns only after the event has been handled, so the callback has filled the
        // list by then.
        QApplication::sendEvent(e, &event);
        return shown;
    }

    std::unique_ptr<QMainWindow> window;
    MenuHost host;
};

TEST_F(VeskCodeEditMenuTest, IdleWithAWordShowsTheWatchCommandsInOrder)
{
    // Column 5 is inside "count", which starts at 4. With no debugger running the watch commands
    // and the expression breakpoint are offered, but nothing that needs a running or stopped
    // program.
    EXPECT_EQ(menuFor("int count;", 5),
              (QStringList{"EditGoToDefinition", "EditGoToDeclaration", "-", "Ope&n Include File", "G&o To Function", "-",
                           "ToolFindInFiles", "-", "BreakpointToggle", "BreakpointToggleEnable", "-",
                           "DebugAddToWatch", "DebugRemoveFromWatch", "-", "SetExpressionBreakpoint", "-",
                           "ToolCheckSyntax", "Syntax &Highlighting", "&Line Numbering", "&Font", "-", "EditCut",
                           "EditCopy", "EditPaste", "-", "EditProperties"}));
}

TEST_F(VeskCodeEditMenuTest, RunStateAndWordDecideTheDebuggerCommands)
{
    // Entries outside this list are left out of the comparison, so changes to the rest of the menu
    // do not disturb the test.
    const QStringList debugNames{"DebugRunToCursor", "DebugSetNextStatement", "DebugShowNextStatement",
                                 "DebugQuickWatch",  "DebugAddToWatch",       "DebugRemoveFromWatch",
                                 "SetExpressionBreakpoint", "DebugLocateMemory"};
    struct Case
    {
        int state;
        const char *text;
        int column;
        QStringList present;
    };
    // Three conditions show in the rows. Watch and expression breakpoint commands need a word in
    // whatever state; quick watch and memory need a word and a program that is running or stopped;
    // the statement commands need a stopped program but no word. Column 2 of the blank text has no
    // word at it.
    const Case cases[] = {
        {MenuHost::Idle, "int count;", 5, {"DebugAddToWatch", "DebugRemoveFromWatch", "SetExpressionBreakpoint"}},
        {MenuHost::Idle, "    ", 2, {}},
        {MenuHost::Building, "int count;", 5, {"DebugAddToWatch", "DebugRemoveFromWatch", "SetExpressionBreakpoint"}},
        {MenuHost::Running, "int count;", 5,
         {"DebugQuickWatch", "DebugAddToWatch", "DebugRemoveFromWatch", "SetExpressionBreakpoint", "DebugLocateMemory"}},
        {MenuHost::Running, "    ", 2, {}},
        {MenuHost::Stopped, "int count;", 5,
         {"DebugRunToCursor", "DebugSetNextStatement", "DebugShowNextStatement", "DebugQuickWatch", "DebugAddToWatch",
          "DebugRemoveFromWatch", "SetExpressionBreakpoint", "DebugLocateMemory"}},
        {MenuHost::Stopped, "    ", 2, {"DebugRunToCursor", "DebugSetNextStatement", "DebugShowNextStatement"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " text '" << c.text << "'");
        host.state = c.state;
        const QStringList shown = menuFor(QString::fromLatin1(c.text), c.column);
        QStringList debug;
        // The names are kept in the order of the menu, so the comparison checks their order too.
        for (const QString &name : shown)
            if (debugNames.contains(name))
                debug << name;
        EXPECT_EQ(debug, c.present);
    }
}

TEST_F(VeskCodeEditMenuTest, TheWordShowsInTheMenuTextsOnlyWhileTheMenuIsOpen)
{
    host.state = MenuHost::Stopped;
    MenuEdit *e = editor<MenuEdit>("main.c");
    e->setText(QStringLiteral("total = count + 1;"));
    // Column 9 is inside "count", which covers columns 8 to 12.
    e->setCaret(QCodeBufferPosition(0, 9));
    QStringList texts;
    QList<QKeySequence> cutKeys;
    bool keysHidden = false;
    e->whileOpen = [&](QMenu *menu) {
        keysHidden = qobject_cast<VeskPopupMenu *>(menu) && qobject_cast<VeskPopupMenu *>(menu)->acceleratorsCleared();
        // Read inside the callback, since the word is taken out of the texts again when the menu
        // closes.
        for (const char *name : {"DebugQuickWatch", "DebugAddToWatch", "DebugRemoveFromWatch", "ToolFindInFiles",
                                 "SetExpressionBreakpoint"})
            texts << action(name)->text();
        cutKeys = action("EditCut")->shortcuts();
    };
    const QList<QKeySequence> keysBefore = action("EditCut")->shortcuts();
    // With no keys to begin with, the comparisons after the menu would hold without proving
    // anything.
    ASSERT_FALSE(keysBefore.isEmpty());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(e, &event);
    EXPECT_TRUE(event.isAccepted());
    // The menu opens at the event's global position, not at the position within the editor.
    EXPECT_EQ(e->shownAt, QPoint(105, 205));
    EXPECT_EQ(texts, (QStringList{"&Quick Watch \"count\"", "Add \"count\" to &Watch", "R&emove \"count\" from Watch",
                                  "F&ind \"count\" in Files...", "Set Breakpoint on \"count\""}));
    // The menu shows no keys; the shared actions keep theirs, open or closed.
    EXPECT_TRUE(keysHidden);
    // Hiding the keys is left to the popup. If they were taken from the shared actions instead,
    // the shortcuts would stop working elsewhere while the menu is open.
    EXPECT_EQ(cutKeys, keysBefore);
    EXPECT_EQ(action("EditCut")->shortcuts(), keysBefore);
    // Closing the menu must bring back the plain texts, or the main window's menus would go on
    // showing an old word.
    EXPECT_EQ(action("DebugQuickWatch")->text(), "&Quick Watch");
    EXPECT_EQ(action("ToolFindInFiles")->text(), "F&ind in Files...");
    EXPECT_EQ(action("SetExpressionBreakpoint")->text(), "Set Breakpoint on");
}

TEST_F(VeskCodeEditMenuTest, SyntaxHighlightingChoiceHoldsUntilTheNextName)
{
    MenuEdit *e = editor<MenuEdit>("main.c");
    // Kept for the end of the test, where the name must bring the same parser back.
    CodeEditParser *c = e->parser();
    ASSERT_NE(c, nullptr);
    QStringList items, checked;
    e->whileOpen = [&](QMenu *menu) {
        QMenu *syntax = submenu(menu, "Syntax &Highlighting");
        // A failure here leaves only the lambda, not the test. ASSERT_NE needs a function
        // returning void, which this lambda is.
        ASSERT_NE(syntax, nullptr);
        items = QStringList();
        for (QAction *a : syntax->actions())
            items << a->text() + "=" + QString::number(a->data().toInt());
        // Taken before the trigger, so it shows the choice that was in force when the menu opened.
        checked = checkedItems(syntax);
        item(syntax, "&None")->trigger();
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(e, &event);
    // Each language carries its place in the sorted list of parsers, from 0 to 8. "None" has a
    // number far outside that range, so it cannot be taken for a place.
    EXPECT_EQ(items, (QStringList{"&None=39321", "&Assembly Language=0", "&Batch File=1", "&C/C++=2", "&Java=3",
                                  "&SVF=4", "&VHDL=5", "&XML and HTML=6", "JavaScri&pt=7", "STAP&L=8"}));
    EXPECT_EQ(checked, QStringList{"&C/C++"});
    EXPECT_EQ(e->parser(), nullptr);

    // Choosing another language, then giving the document its name again.
    e->whileOpen = [&](QMenu *menu) {
        QMenu *syntax = submenu(menu, "Syntax &Highlighting");
        checked = checkedItems(syntax);
        item(syntax, "&Java")->trigger();
    };
    QApplication::sendEvent(e, &event);
    // The second menu ticks "None", so the ticks follow the editor's present parser and not its
    // file name.
    EXPECT_EQ(checked, QStringList{"&None"});
    EXPECT_EQ(e->parser(), VeskCodeEdit::parserForName("&Java"));
    // Giving the same name again is enough: the parser is looked up anew by extension and the
    // choice made by hand is lost.
    e->setFilePath(e->path(), false);
    EXPECT_EQ(e->parser(), c);
}

TEST_F(VeskCodeEditMenuTest, LineNumberingAndFontSubmenus)
{
    MenuEdit *e = editor<MenuEdit>("main.c");
    // Opened before the choice is made, to show that the mode reaches editors that are already
    // open.
    VeskCodeEdit *other = editor("other.c");
    QStringList numbering, checked, font;
    e->whileOpen = [&](QMenu *menu) {
        QMenu *lines = submenu(menu, "&Line Numbering");
        ASSERT_NE(lines, nullptr);
        numbering = entries(lines);
        checked = checkedItems(lines);
        font = entries(submenu(menu, "&Font"));
        item(lines, "Every &10 Lines")->trigger();
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(e, &event);
    EXPECT_EQ(numbering, (QStringList{"&Off", "&All Lines", "Every &5 Lines", "Every &10 Lines"}));
    EXPECT_EQ(checked, QStringList{"&Off"});
    EXPECT_EQ(font, (QStringList{"EditIncreaseTextSize", "EditDecreaseTextSize"}));
    // The mode is the entry's place in the submenu, counted from 0: Off, All, Every 5, and Every
    // 10 as 3. The stored name has no ampersand.
    EXPECT_EQ(e->lineNumberMode(), 3);
    EXPECT_EQ(other->lineNumberMode(), 3);
    EXPECT_EQ(stored("Text Editor/Line Number Mode").toString(), "Every 10 Lines");
}

TEST_F(VeskCodeEditMenuTest, SourceControlSubmenuForTheSelectedFile)
{
    struct Case
    {
        bool controlled;
        bool checkOut;
        QStringList entries;  // empty: no submenu
    };
    // The first row supports check-out but is not under control, and so has no submenu at all. The
    // other two differ by the check-out commands, which appear only where they are supported.
    const Case cases[] = {
        {false, true, {}},
        {true, false,
         {"SourceControlGetLatest", "SourceControlCheckIn", "-", "SourceControlAddToSourceControl", "-",
          "SourceControlShowDiffs"}},
        {true, true,
         {"SourceControlGetLatest", "SourceControlCheckOut", "SourceControlCheckIn", "SourceControlUndoCheckOut", "-",
          "SourceControlAddToSourceControl", "-", "SourceControlShowDiffs"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.controlled << c.checkOut);
        MenuEdit *e = editor<MenuEdit>("main.c");
        e->extraItem = QStringLiteral("Subclass Item");
        host.controlled = c.controlled;
        host.checkOut = c.checkOut;
        // Without the editor's own path here the host would answer no, and the submenu would be
        // missing.
        host.controlledPath = e->path();
        QStringList shown, control;
        e->whileOpen = [&](QMenu *menu) {
            shown = entries(menu);
            // When the submenu is missing the list stays empty, which is what the first row
            // expects.
            if (QMenu *m = submenu(menu, "Source Control"))
                control = entries(m);
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(e, &event);
        EXPECT_EQ(control, c.entries);
        // A subclass's items come between the font menu and source control.
        if (c.controlled) {
            // The four entries after the font menu. Without source control its title and one
            // separator drop out, which leaves two.
            EXPECT_EQ(shown.mid(shown.indexOf("&Font") + 1, 4),
                      (QStringList{"Subclass Item", "-", "Source Control", "-"}));
        } else {
            EXPECT_EQ(shown.mid(shown.indexOf("&Font") + 1, 2), (QStringList{"Subclass Item", "-"}));
        }
    }
}

TEST_F(VeskCodeEditMenuTest, TheMenuGoesAndTheEditorsSubmenusStay)
{
    MenuEdit *e = editor<MenuEdit>("main.c");
    // A QPointer turns null when its object is destroyed, so it can be looked at safely after the
    // menu has gone.
    QPointer<QMenu> shown;
    e->whileOpen = [&](QMenu *menu) { shown = menu; };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(e, &event);
    EXPECT_TRUE(shown.isNull());
    // The two submenus are shown in the menu but belong to the editor; if the menu owned them they
    // would be deleted with it, and the next menu would have nothing to show.
    EXPECT_EQ(e->includeFilesMenu()->parent(), e);
    EXPECT_EQ(e->functionsMenu()->parent(), e);
}

TEST_F(VeskCodeEditMenuTest, TheRealMenuRunsModallyAndClosesCleanly)
{
    host.state = MenuHost::Stopped;
    VeskCodeEdit *e = editor("main.c");
    e->setText(QStringLiteral("int count;"));
    e->setCaret(QCodeBufferPosition(0, 5));
    e->show();
    QString textWhileOpen;
    // Set before the event is sent, because sendEvent does not return while the menu is open. The
    // timer fires inside the menu's own event loop.
    QTimer::singleShot(50, [&] {
        // If no menu is up when the timer fires, nothing is recorded and the check of the text
        // below fails.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            textWhileOpen = entryName(menu->actions().at(0));
            // The directory is made first, since saving an image does not create it.
            QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
            menu->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/veskcodeedit-context-menu.png"));
            // Ends the menu's loop, so that sendEvent can return and the test goes on.
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(e, &event);
    EXPECT_EQ(textWhileOpen, "EditGoToDefinition");
    // No popup is left, and the shared actions have their plain text and their keys again, as with
    // the replaced loop.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(action("DebugAddToWatch")->text(), "Add to &Watch");
    EXPECT_FALSE(action("EditCopy")->shortcuts().isEmpty());
}
