// The watch and autos windows: their rows, the session element, following source edits, the autos
// of a line; and the watches evaluated on the stopped test program.

#include "WindowsSession.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "foundation/Path.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/project/tests/EditorsStub.h"
#include "ide/windows/debug/AutosWindow.h"
#include "ide/windows/debug/GlobalsWindow.h"
#include "ide/windows/debug/QuickWatchDialog.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/tests/SessionXml.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QDomDocument>
#include <QLineEdit>
#include <QMainWindow>

namespace {

// A watch window's blank entry row comes out as an empty string, which is why some expected lists
// end in one.
QStringList names(QTreeWidget *view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(0);
    return out;
}

using windowstest::loadXml;
using windowstest::savedXml;

// Finds the first row with this text in column 0, or gives null. The text is the watch's name,
// which can differ from its expression.
VariableViewItem *row(WatchWindow &window, const char *name)
{
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
        if (window.list()->topLevelItem(i)->text(0) == QLatin1String(name))
            return dynamic_cast<VariableViewItem *>(window.list()->topLevelItem(i));
    return nullptr;
}

} // namespace

TEST(AutosWindow, TheAutosOfALineAreItsNamesMembersAndIndexes)
{
    const struct
    {
        const char *line;
        QStringList autos;
    } cases[] = {
        {"x = s.count + tab[3] + f(y);", {"x", "s", "s.count", "tab", "tab[3]", "y"}},
        {"p->next = q;", {"p", "next", "q"}},
        {"a[i] = b;", {"a", "i", "b"}},
        // A name before "(" is a call; an index's "]" ends the enclosing expression.
        {"  return (total + 1) * 2;", {"total"}},
        {"", {}},
        {"12abc + 0x1f", {}},
        {"m.a.b[k].c = _under;", {"m", "m.a", "m.a.b", "k", "c", "_under"}},
        // Literals and comments hold no variables.
        {"printf(\"%s\\n\", name); // print the name", {"name"}},
        {"c = 'x' + tab[\"key\"[0]] /* tab[k] */ + d;", {"c", "tab", "d"}},
        {"s = \"unterminated, and so to the end", {"s"}},
        // (the window drops the directive as a word of the language)
        {"#include \"board.h\"", {"include"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AutosWindow::scanLine(QString::fromLatin1(c.line)), c.autos) << c.line;
    // A line inside a block comment begun above it: the code starts after the comment's end.
    CodeEditCParser c;
    // The last argument, 1, is the parser state in which the line begins, here inside a comment,
    // so count, of and n are dropped.
    EXPECT_EQ(AutosWindow::scanLine(QStringLiteral("   count of n */ x = y;"), &c, 1), (QStringList{"x", "y"}));
    // With no end of comment on the line, nothing in it is code.
    EXPECT_EQ(AutosWindow::scanLine(QStringLiteral("   count of n"), &c, 1), QStringList());
}

// The editor whose caret line the autos window scans.
class OneEditor : public EditorsStub
{
public:
    // Holds the edit without owning it, so the edit has to outlive this object.
    explicit OneEditor(CodeEdit *edit) : m_edit(edit) {}
    QList<CodeEdit *> openCodeEdits() const override { return {m_edit}; }
    CodeEdit *currentEdit(int) const override { return m_edit; }

private:
    CodeEdit *m_edit;
};

// At a stop the window lists what the caret line of the editor names, as the editor colours it:
// nothing from its strings or comments, nor from a block comment that began lines above.
TEST(AutosWindow, TheCaretLinesStringsAndCommentsGiveNoAutos)
{
    CodeEditCParser parser;
    CodeEdit edit;
    edit.setParser(&parser);
    edit.setLines({QStringLiteral("int main(void)"), QStringLiteral("{"),
                   QStringLiteral("    printf(\"%s\\n\", name); // the greeting"),
                   QStringLiteral("    /* a comment that names count"), QStringLiteral("       and total */ sum = part;")});
    OneEditor editors(&edit);
    AutosWindow autos;
    autos.show();
    const struct
    {
        int line;
        QStringList autos;
    } cases[] = {{2, {"name"}}, {4, {"sum", "part"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        edit.setCaret(QCodeBufferPosition(c.line, 0));
        autos.reset();
        autos.invalidate();
        QStringList shown = names(autos.list());
        shown.removeAll(QString());
        EXPECT_EQ(shown, c.autos);
    }
}

// At a reset the display settings go with the row, while the radix stays under the expression's
// text for the next row of that name.
TEST(AutosWindow, ResetRemovesTheRowsAndKeepsTheRadixChosenForAnExpression)
{
    AutosWindow autos;
    autos.addWatch(QStringLiteral("x"));
    VariableView *view = autos.view();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    view->setCurrentItem(view->topLevelItem(0));
    view->showAsOctal(true);
    view->setDisplaySettings(QStringLiteral("x"), VariableView::PointerType, VariableView::DereferenceMode, 0);
    autos.reset();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_FALSE(view->displaySettings(QStringLiteral("x")).has_value());
    EXPECT_EQ(view->rememberedRadix(QStringLiteral("x")), 8);
    autos.addWatch(QStringLiteral("x"));
    // This is a new row, so its 8 can only come from the radix remembered before the reset.
    EXPECT_EQ(static_cast<VariableViewItem *>(view->topLevelItem(0))->radix(), 8);
}

TEST(WatchWindow, RowsKeepTheEntryRowLastAndTheSessionElementRoundTrips)
{
    WatchWindow window(nullptr, QString(), true);
    EXPECT_EQ(window.objectName(), QStringLiteral("$ide_watch_window"));
    EXPECT_EQ(names(window.list()), QStringList{QString()});
    window.addWatch(QStringLiteral("/src/main.c"), 12, QStringLiteral("count"));
    // This form takes a name, then an expression, and no place in a source file. The < and && make
    // the save escape characters that XML reserves.
    window.addWatch(QStringLiteral("alias"), QStringLiteral("a < b && c"));
    // The same expression again is the same row.
    window.addWatch(QStringLiteral("/src/main.c"), 12, QStringLiteral("count"));
    EXPECT_EQ(window.watchExpressions(), (QStringList{"count", "a < b && c"}));
    EXPECT_TRUE(names(window.list()).last().isEmpty());
    window.view()->setDisplaySettings(QStringLiteral("count"), VariableView::ArrayType, VariableView::ArrayMode, 8);
    row(window, "count")->setRadix(8);
    // The saved active attribute records that this is the current watch window, and loading the
    // text restores it.
    uiHost()->setCurrentWatchWindow(&window);
    const QString text = savedXml(window);
    // The attributes as the session element has them.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    const QDomElement watches = document.documentElement().firstChildElement(QStringLiteral("Watches"));
    EXPECT_EQ(watches.attribute(QStringLiteral("active")), QStringLiteral("1"));
    const QDomElement first = watches.firstChildElement(QStringLiteral("Watchpoint"));
    const QDomElement second = first.nextSiblingElement(QStringLiteral("Watchpoint"));
    // QDom gives attributes in no set order, so they are sorted to make one comparable string.
    auto attributes = [](const QDomElement &e) {
        QStringList out;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i)
            out << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(attributes(first), QStringLiteral("evalMode=2 evalType=0 expression=count filename=/src/main.c "
                                                "linenumber=12 name=count numelements=8 radix=8"));
    EXPECT_EQ(attributes(second), QStringLiteral("expression=a < b && c filename= linenumber=0 name=alias radix=-1"));
    // Only two elements: the repeated count made no third, and the entry row is not saved.
    EXPECT_TRUE(second.nextSiblingElement().isNull());
    uiHost()->setCurrentWatchWindow(nullptr);

    WatchWindow loaded(nullptr, QString(), true);
    loadXml(loaded, text);
    EXPECT_EQ(uiHost()->currentWatchWindow(), &loaded);
    EXPECT_EQ(names(loaded.list()), (QStringList{"count", "alias", ""}));
    EXPECT_EQ(row(loaded, "count")->state(), VariableViewItem::NotEvaluated);
    EXPECT_EQ(row(loaded, "count")->radix(), 8);
    ASSERT_TRUE(loaded.view()->displaySettings(QStringLiteral("count")).has_value());
    EXPECT_EQ(loaded.view()->displaySettings(QStringLiteral("count"))->count, 8);
    // A radix of 0 is the default; unnamed entries and other elements are skipped.
    loadXml(loaded, QStringLiteral("<Key><Watches><Watchpoint name=\"n\" expression=\"n\" radix=\"0\"/><Watchpoint "
                                "expression=\"e\"/><Other name=\"o\" expression=\"o\"/></Watches></Key>"));
    // Loading replaces what was there: count and alias are gone, and the entry row is still last.
    EXPECT_EQ(names(loaded.list()), (QStringList{"n", ""}));
    EXPECT_EQ(row(loaded, "n")->radix(), -1);
    // The window is a local of this test, so the host must let go of it before it is destroyed.
    uiHost()->setCurrentWatchWindow(nullptr);
}

TEST(WatchWindow, WatchesFollowInsertedAndDeletedLines)
{
    WatchWindow window(nullptr, QString(), true);
    for (int line : {9, 10, 11, 14})
        window.addWatch(QStringLiteral("/src/a.c"), line, QStringLiteral("v%1").arg(line));
    window.addWatch(QStringLiteral("/src/b.c"), 10, QStringLiteral("other"));
    auto lines = [&] {
        QStringList out;
        for (const char *name : {"v9", "v10", "v11", "v14", "other"}) {
            // A deleted row may still be listed while marked for removal, so that state counts as
            // gone, like no row at all.
            VariableViewItem *r = row(window, name);
            out << (r && r->state() != VariableViewItem::MarkedForRemoval ? QString::number(r->lineNumber())
                                                                           : QStringLiteral("-"));
        }
        return out.join(QLatin1Char(' '));
    };
    window.editorLinesChanged(Path(QStringLiteral("/src/a.c")), 10, 3);
    EXPECT_EQ(lines(), QStringLiteral("9 13 14 17 10"));
    // Four lines deleted from 10 on take out 10 to 13. The watch v10, now on 13, goes with them;
    // v11 moves from 14 to 10 and v14 from 17 to 13.
    window.editorLinesChanged(Path(QStringLiteral("/src/a.c")), 10, -4);
    EXPECT_EQ(lines(), QStringLiteral("9 - 10 13 10"));
}

TEST(WatchWindow, RenamingEditsDeletesOrRefusesAnExpressionAlreadyWatched)
{
    QMainWindow main;
    // The main window owns and deletes both the bar and the watch window. The watch window is
    // never given the bar, so its message has to get there through its parent.
    auto *bar = new VeskStatusBar(&main);
    main.setStatusBar(bar);
    auto *window = new WatchWindow(&main, QString(), true);
    main.setCentralWidget(window);
    window->addWatch(QStringLiteral("first"));
    window->addWatch(QStringLiteral("second"));
    WatchVariableView *view = window->view();
    // Typing into the entry row adds a watch and a new entry row.
    auto *entry = static_cast<VariableViewItem *>(view->topLevelItem(view->topLevelItemCount() - 1));
    ASSERT_TRUE(entry->text(0).isEmpty());
    // The signal stands in for an edit finished in the tree. The blanks around third are trimmed
    // before it becomes a watch.
    emit view->itemRenamed(entry, 0, QStringLiteral("  third  "));
    EXPECT_EQ(window->watchExpressions(), (QStringList{"first", "second", "third"}));
    EXPECT_TRUE(names(view).last().isEmpty());
    // An expression already watched: the row keeps its text and the status bar says why.
    VariableViewItem *second = row(*window, "second");
    emit view->itemClicked(second, 0);
    emit view->itemRenamed(second, 0, QStringLiteral("first"));
    EXPECT_EQ(second->text(0), QStringLiteral("second"));
    EXPECT_EQ(bar->messageText(), QStringLiteral("'first' already watched"));
    // Blank deletes.
    emit view->itemRenamed(row(*window, "third"), 0, QStringLiteral("   "));
    EXPECT_EQ(window->watchExpressions(), (QStringList{"first", "second"}));
    // Deleting the first watch selects the one below it.
    view->setCurrentItem(row(*window, "first"));
    view->del();
    EXPECT_EQ(window->watchExpressions(), QStringList{"second"});
    EXPECT_EQ(view->selectedItem(), row(*window, "second"));
    window->clearAllWatches();
    EXPECT_EQ(names(view), QStringList{QString()});
}

TEST(WatchWindow, WatchesOfTheStoppedProgramSurviveTheEndOfDebugging)
{
    // The function depth calls itself from n = 3 down to 0, and only the last call reaches the
    // marked line, so frame 0 has n = 0 and its caller n = 1.
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    WatchWindow window(nullptr, QString(), true);
    window.show();
    window.addWatch(QStringLiteral("global_counter"));
    window.addWatch(QStringLiteral("n"));
    window.addWatch(QStringLiteral("no_such_thing + 1"));
    program.session.select(0);
    EXPECT_EQ(uiHost()->currentWatchWindow(), &window);
    // Sorted by address from the start: a row without a place first, then the global below the stack.
    EXPECT_TRUE(window.view()->sortByAddressAction()->isChecked());
    // The failing expression was added last, so its first place comes from the sort. The entry row
    // takes no part in the sort and stays last.
    EXPECT_EQ(window.watchExpressions(), (QStringList{"no_such_thing + 1", "global_counter", "n"}));
    EXPECT_TRUE(names(window.list()).last().isEmpty());
    EXPECT_EQ(row(window, "global_counter")->value().toSigned(), 42);
    EXPECT_EQ(row(window, "n")->value().toSigned(), 0);
    EXPECT_EQ(row(window, "no_such_thing + 1")->state(), VariableViewItem::NotEvaluated);
    EXPECT_FALSE(row(window, "no_such_thing + 1")->text(1).isEmpty());
    // One frame up, n is the caller's.
    program.session.select(1);
    EXPECT_EQ(row(window, "n")->value().toSigned(), 1);
    // Between the two frames n went from 0 to 1, and that difference marks the row Changed.
    EXPECT_EQ(row(window, "n")->state(), VariableViewItem::Changed);
    emit program.session.stoppingDebugger();
    // The end of debugging blanks the values, but the expressions and their order stay.
    EXPECT_EQ(window.watchExpressions(), (QStringList{"no_such_thing + 1", "global_counter", "n"}));
    EXPECT_TRUE(row(window, "n")->text(1).isEmpty());
    uiHost()->setCurrentWatchWindow(nullptr);
}

TEST(GlobalsWindow, GlobalsOfTheStoppedProgramAndNoneWithoutAFrame)
{
    windowstest::StoppedProgram program("windows_m3_O0", "DEEPEST");
    GlobalsWindow globals;
    program.showAtStop(globals, 600, 400);
    EXPECT_EQ(globals.valueOf(QStringLiteral("global_counter")), QStringLiteral("42"));
    EXPECT_EQ(globals.valueOf(QStringLiteral("global_big")), QStringLiteral("81985529216486895"));
    EXPECT_TRUE(globals.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-globals-window.png")));
    // This only changes what stoppedFrame returns, so the signal has to be emitted by hand for the
    // window to notice that there is no frame.
    program.session.setStopped(false);
    emit program.session.invalidateDisplayWindows();
    EXPECT_EQ(globals.list()->topLevelItemCount(), 0);
}

TEST(QuickWatchDialog, EvaluatesInTheEditorsContextAndWritesThere)
{
    windowstest::StoppedProgram program("windows_m3_O0", "EXAMINE");
    QWidget parent;
    const QString source = QStringLiteral(DEBUGGER_TEST_SOURCES "/windows.c");
    // The file and line place the expression inside examine, where copy is a local.
    QuickWatchDialog dialog(&parent, source, windowstest::markedLine("EXAMINE"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quick Watch"));
    // Blanks around the expression go; the edit shows it without them, all selected.
    dialog.expressionEdit()->setText(QStringLiteral("  copy.where  "));
    emit dialog.expressionEdit()->returnPressed();
    EXPECT_EQ(dialog.expression(), QStringLiteral("copy.where"));
    EXPECT_EQ(dialog.expressionEdit()->selectedText(), QStringLiteral("copy.where"));
    VariableViewItem *where = dialog.view()->findItem(QStringLiteral("copy.where"));
    ASSERT_NE(where, nullptr);
    EXPECT_TRUE(where->isExpanded());
    ASSERT_EQ(where->childCount(), 2);
    auto *x = static_cast<VariableViewItem *>(where->child(0));
    // The program filled copy from global_record, whose where is {10, -20}, before it reached the
    // marked line.
    EXPECT_EQ(x->value().toSigned(), 10);
    // An edited member is written and the whole expression read again.
    emit dialog.view()->itemRenamed(x, VariableViewItem::ValueColumn, QStringLiteral("-9"));
    where = dialog.view()->findItem(QStringLiteral("copy.where"));
    // Reading the expression again may replace the rows, so where is looked up afresh and the old
    // x is not used after the edit.
    ASSERT_NE(where, nullptr);
    ASSERT_EQ(where->childCount(), 2);
    EXPECT_EQ(static_cast<VariableViewItem *>(where->child(0))->value().toSigned(), -9);
    dialog.resize(400, 300);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-quick-watch.png")));
    // While the program runs there is no context.
    program.session.setStopped(false);
    // At the stop counter is a parameter of examine and has a value, so the message comes from the
    // missing frame and not from an unknown name.
    dialog.setExpression(QStringLiteral("counter"));
    EXPECT_EQ(dialog.valueText(), QStringLiteral("(no context to evaluate expression)"));
}
