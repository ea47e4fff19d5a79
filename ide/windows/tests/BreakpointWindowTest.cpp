// The breakpoints window without a debugger: groups and the commands on them, moving the selection
// with the source following, the commands on the selected breakpoint, the breakpoint dialogs, the
// context menus, the properties page, and line breakpoints following edits of their file.

#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/project/tests/EditorsStub.h"
#include "ide/windows/debug/BreakpointDialog.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plain int copies of the two states, so the tests can pass them to the setters and compare them
// with a breakpoint's state without casts.
constexpr int Enabled = LineBreakpoints::Enabled;
constexpr int Disabled = LineBreakpoints::Disabled;

// "group: text ..." for each group row in order; a chained-from row is "<text".
QStringList shownRows(const BreakpointWindow &window)
{
    QStringList rows;
    QTreeWidget *list = window.list();
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = list->topLevelItem(g);
        QString row = group->text(0) + QLatin1Char(':');
        for (int i = 0; i < group->childCount(); ++i) {
            row += QLatin1Char(' ') + group->child(i)->text(0);
            for (int c = 0; c < group->child(i)->childCount(); ++c)
                row += QStringLiteral(" <") + group->child(i)->child(c)->text(0);
        }
        rows << row;
    }
    return rows;
}

// The editors as the window reaches them: only the source positions it asks to show.
class RecordingEditors : public EditorsStub
{
public:
    void showSourcePosition(const Path &path, int line, int, bool) override
    {
        shownAt << path.path() + QLatin1Char('@') + QString::number(line);
    }
    void focusEdit(Edit *) override {}
    void focusWindow(QWidget *) override {}
    QStringList shownAt;
};


// The window and the editors are members, so each test starts with new ones, while the hooks set
// in SetUp and in the tests are static or global and outlive a test unless TearDown clears them.
// The members are built before SetUp runs, so the window's constructor sees neither the asker nor
// the recording editors. The editors are declared before the window and therefore destroyed after
// it.
class BreakpointWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands in for the message box, so no test waits for a click. The answer is read from the
        // member when the question comes, so a test can change it between two questions. The text
        // is kept as "title | text".
        setWindowAsker([this](QWidget *, const WindowQuestion &q) {
            asked << q.title + QStringLiteral(" | ") + q.text;
            return answer;
        });
        setEditorsInterface(&editors);
    }
    void TearDown() override
    {
        // The interface points at a member of this fixture, so it is taken back before that member
        // is destroyed. The two BreakpointWindow hooks are cleared as well, because their lambdas
        // can hold references to locals of the test that has just ended.
        setEditorsInterface(nullptr);
        setWindowAsker({});
        BreakpointWindow::setGroupNameAsker({});
        BreakpointWindow::setDialogRunner({});
    }

    // Runs the entries of that text in the current row's context menu.
    void triggerEntry(const QString &text)
    {
        // The menu is built for the current row, so the caller selects the breakpoint first. The
        // text must match in full, with its ampersand and dots; if no entry matches, nothing runs
        // and only the caller's later checks show it. The menu is owned here and lives until its
        // action has returned.
        std::unique_ptr<QMenu> menu(window.contextMenu(window.list()->currentItem()));
        for (QAction *action : menu->actions())
            if (action->text() == text)
                action->trigger();
    }

    RecordingEditors editors;
    BreakpointWindow window;
    QStringList asked;
    int answer = VeskMessageBox::Yes;
};

} // namespace

// Follows two groups through their whole life. The active group, shown in bold, is where new
// breakpoints go; the selected group is the one that the enable, disable and delete commands act
// on. The steps build on each other, so their order matters.
TEST_F(BreakpointWindowTest, GroupsTakeNewBreakpointsAndAreEnabledDisabledAndDeletedTogether)
{
    // One empty group at the start, active.
    EXPECT_EQ(shownRows(window), QStringList{QStringLiteral("Breakpoints:")});
    EXPECT_TRUE(window.list()->topLevelItem(0)->font(0).bold());
    window.setBreakpoint(QStringLiteral("/s/a.c"), 3, DebugModes::SourceMode, Enabled);
    // An empty name from the asker stands for a cancelled prompt, so no group is made.
    BreakpointWindow::setGroupNameAsker([](QWidget *) { return QString(); });
    window.newBreakpointGroup(); // cancelled
    EXPECT_EQ(window.groups(), QStringList{QStringLiteral("Breakpoints")});
    BreakpointWindow::setGroupNameAsker([](QWidget *) { return QStringLiteral("Motors"); });
    window.newBreakpointGroup();
    window.newBreakpointGroup(); // the same name is the same group
    EXPECT_EQ(window.activeGroup(), QStringLiteral("Motors"));
    EXPECT_EQ(window.groups(), (QStringList{"Breakpoints", "Motors"}));
    window.setBreakpoint(QStringLiteral("/s/a.c"), 9, DebugModes::SourceMode, Enabled);
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
    window.setBreakpoint(QStringLiteral("/s/a.c"), 11, DebugModes::SourceMode, Disabled); // a disabled state makes nothing
    EXPECT_EQ(shownRows(window), (QStringList{QStringLiteral("Breakpoints: a.c, line 3"),
                                          QStringLiteral("Motors: a.c, line 9 tick")}));
    EXPECT_FALSE(window.list()->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(window.list()->topLevelItem(1)->font(0).bold());

    window.selectGroup(QStringLiteral("Motors"));
    window.disableBreakpointGroup();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 9, DebugModes::SourceMode), Disabled);
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 3, DebugModes::SourceMode), Enabled);
    window.enableBreakpointGroup();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 9, DebugModes::SourceMode), Enabled);

    // Deleting asks; No keeps the group.
    answer = VeskMessageBox::No;
    window.selectGroup(QStringLiteral("Motors"));
    window.deleteBreakpointGroup();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Confirm Delete | Delete breakpoint group 'Motors'?"));
    EXPECT_EQ(window.breakpoints().size(), 3);
    answer = VeskMessageBox::Yes;
    window.deleteBreakpointGroup();
    EXPECT_EQ(shownRows(window), QStringList{QStringLiteral("Breakpoints: a.c, line 3")});
    EXPECT_EQ(window.activeGroup(), QString::fromLatin1(BreakpointWindow::DefaultGroup));
    // A breakpoint row selected is not a group to delete.
    window.selectBreakpoint(window.breakpoints().first());
    window.deleteBreakpointGroup();
    // Still two questions, the refused one and the accepted one: with a breakpoint row selected
    // the command returns without asking.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(window.breakpoints().size(), 1);

    // With the default group gone, a new breakpoint makes it again and it is the active group.
    window.selectGroup(QStringLiteral("Breakpoints"));
    window.deleteBreakpointGroup();
    EXPECT_EQ(shownRows(window), QStringList());
    window.setBreakpoint(QStringLiteral("/s/b.c"), 4, DebugModes::SourceMode, Enabled);
    EXPECT_EQ(shownRows(window), QStringList{QStringLiteral("Breakpoints: b.c, line 4")});
    EXPECT_TRUE(window.list()->topLevelItem(0)->font(0).bold());
}

// The folded state has to survive the list being shown again, and the folder icon has to agree
// with it at each step.
TEST_F(BreakpointWindowTest, AGroupTheUserFoldedStaysFoldedWithTheClosedFolder)
{
    window.setBreakpoint(QStringLiteral("/s/a.c"), 3, DebugModes::SourceMode, Enabled);
    // The row is fetched anew at each use, so the checks don't rely on the same row item surviving
    // when the list is shown again.
    auto groupRow = [&] { return window.list()->topLevelItem(0); };
    // Icons are compared as images at one fixed size, because two icon objects can differ while
    // they draw the same picture.
    auto iconOf = [](QTreeWidgetItem *row) { return row->icon(0).pixmap(16, 16).toImage(); };
    EXPECT_TRUE(groupRow()->isExpanded());
    EXPECT_EQ(iconOf(groupRow()), iconFolderOpen()->toImage());
    groupRow()->setExpanded(false);
    EXPECT_EQ(iconOf(groupRow()), iconFolderClosed()->toImage());
    // Another breakpoint shows the list again.
    window.setBreakpoint(QStringLiteral("/s/a.c"), 4, DebugModes::SourceMode, Enabled);
    // The second child shows that the list really took in the new breakpoint, so the folded state
    // checked next is that of the updated list and not of an untouched one.
    ASSERT_EQ(groupRow()->childCount(), 2);
    EXPECT_FALSE(groupRow()->isExpanded());
    EXPECT_EQ(iconOf(groupRow()), iconFolderClosed()->toImage());
    groupRow()->setExpanded(true);
    EXPECT_EQ(iconOf(groupRow()), iconFolderOpen()->toImage());
}

TEST_F(BreakpointWindowTest, NextWrapsAmongSiblingsPreviousWalksTheRowsShownAndBothGoToTheSource)
{
    for (int line : {1, 2, 3})
        window.setBreakpoint(QStringLiteral("/s/a.c"), line, DebugModes::SourceMode, Enabled);
    // From here new breakpoints go to Motors, which makes it the second top-level row, with the
    // expression as its only child.
    window.setActiveGroup(QStringLiteral("Motors"));
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
    const QList<BreakpointListItem *> items = window.breakpoints();
    QTreeWidget *list = window.list();
    QTreeWidgetItem *breakpointsGroup = list->topLevelItem(0);
    QTreeWidgetItem *motorsGroup = list->topLevelItem(1);
    // Maps an index into the breakpoints, which come in the order they were set, to its row: 0 to
    // 2 are the lines in the first group and 3 is the expression in Motors.
    auto rowOf = [&](int index) -> QTreeWidgetItem * {
        return index < 3 ? breakpointsGroup->child(index) : motorsGroup->child(0);
    };
    const struct
    {
        const char *what;
        int from; // -1 nothing, 0-3 the breakpoints, 10/11 the groups
        bool next;
        QTreeWidgetItem *to;
        const char *source; // shown position, or null
    } cases[] = {
        {"next of nothing: the first group", -1, true, breakpointsGroup, nullptr},
        {"next of a line", 0, true, rowOf(1), "/s/a.c@1"},
        {"next of the last of its group: the first group", 2, true, breakpointsGroup, nullptr},
        {"next of a group: the next group", 10, true, motorsGroup, nullptr},
        {"next of the last group: the first", 11, true, breakpointsGroup, nullptr},
        {"next of an expression breakpoint: wraps", 3, true, breakpointsGroup, nullptr},
        {"previous of nothing: the last row shown", -1, false, rowOf(3), nullptr},
        {"previous of a line", 2, false, rowOf(1), "/s/a.c@1"},
        {"previous of the first line: its group", 0, false, breakpointsGroup, nullptr},
        {"previous of a group: the row above", 11, false, rowOf(2), "/s/a.c@2"},
        {"previous of the first group: the last row", 10, false, rowOf(3), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a current row, so it doesn't depend on where the one before it
        // ended; for -1 this is also the starting point itself.
        list->setCurrentItem(nullptr);
        if (c.from >= 10)
            list->setCurrentItem(c.from == 10 ? breakpointsGroup : motorsGroup);
        else if (c.from >= 0)
            window.selectBreakpoint(items[c.from]);
        // Cleared after the starting row has been selected, so only positions shown by the move
        // itself are compared.
        editors.shownAt.clear();
        c.next ? window.nextBreakpoint() : window.previousBreakpoint();
        EXPECT_EQ(list->currentItem(), c.to);
        EXPECT_EQ(editors.shownAt, c.source ? QStringList{QString::fromLatin1(c.source)} : QStringList());
    }

    // Go To Source Code: only a source row of a view with lines of its own.
    editors.shownAt.clear();
    window.selectBreakpoint(items[2]);
    window.doubleClicked();
    window.selectBreakpoint(items[3]);
    window.goToSource();
    EXPECT_EQ(editors.shownAt, QStringList{QStringLiteral("/s/a.c@2")});

    window.selectBreakpoint(items[1]);
    window.toggleBreakpointEnable();
    EXPECT_EQ(items[1]->state, Disabled);
    window.toggleBreakpointEnable();
    EXPECT_EQ(items[1]->state, Enabled);
    window.deleteBreakpoint();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 2, DebugModes::SourceMode), LineBreakpoints::NoBreakpoint);
    EXPECT_EQ(window.breakpoints().size(), 3);
}

TEST_F(BreakpointWindowTest, LineBreakpointsFollowInsertedAndRemovedLines)
{
    const struct
    {
        int line, delta;
        QStringList expected;
    } cases[] = {
        {5, 2, {"/s/a.c:3", "/s/a.c:7", "/s/a.c:10", "/s/b.c:5"}},  // at line 5: its row moves too
        {6, 2, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:10", "/s/b.c:5"}},
        {3, 3, {"/s/a.c:6", "/s/a.c:8", "/s/a.c:11", "/s/b.c:5"}},
        {5, -2, {"/s/a.c:3", "/s/a.c:6", "/s/b.c:5"}},              // lines 5 and 6 gone
        {9, -1, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:8", "/s/b.c:5"}}, // below every breakpoint
        {1, 0, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:8", "/s/b.c:5"}},
    };
    for (const auto &c : cases) {
        // The previous case has moved or deleted breakpoints, so the list is emptied and filled
        // again before each edit.
        window.clearList();
        for (int line : {3, 5, 8})
            window.setBreakpoint(QStringLiteral("/s/a.c"), line, DebugModes::SourceMode, Enabled);
        window.setBreakpoint(QStringLiteral("/s/b.c"), 5, DebugModes::SourceMode, Enabled);
        window.editorLinesChanged(Path(QStringLiteral("/s/a.c")), c.line, c.delta);
        QStringList lines;
        for (BreakpointListItem *item : window.breakpoints())
            lines << item->path + QLatin1Char(':') + QString::number(item->line);
        EXPECT_EQ(lines, c.expected) << c.line << " " << c.delta;
    }
}

// First checks which fields each type enables, then runs the dialog three times through the
// window: to make a breakpoint, to edit the same one, and to cancel. The runner hook takes the
// place of showing the dialog and waiting for the user.
TEST_F(BreakpointWindowTest, TheBreakpointDialogMakesAndEditsEveryField)
{
    BreakpointDialog fresh(&window);
    // A new dialog describes an expression breakpoint.
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Breakpoint"));
    EXPECT_EQ(fresh.type->currentText(), QStringLiteral("Expression"));
    EXPECT_TRUE(fresh.help->text().startsWith(QStringLiteral("<b>Expression</b> breakpoints are set on")));
    // The type numbers are the indexes of the type box. Types 2 and 3, the range and its inverse,
    // enable the same fields and share the start of their help; type 4 adds the comparison, value
    // and mask.
    const struct
    {
        int type;
        QList<QWidget *> enabled;
        const char *help;
    } types[] = {
        {0, {fresh.useHardware}, "<b>Source&nbsp;Code</b>"},
        {1, {fresh.expression, fresh.useHardware}, "<b>Expression</b>"},
        {2, {fresh.expression, fresh.size, fresh.trigger}, "<b>Ranged</b>"},
        {3, {fresh.expression, fresh.size, fresh.trigger}, "<b>Ranged</b>"},
        {4, {fresh.expression, fresh.size, fresh.trigger, fresh.comparison, fresh.value, fresh.mask}, "<b>Valued</b>"},
    };
    // The fields that depend on the type. Each is checked both ways for each type: enabled if the
    // case lists it, disabled if not, so a field left over from the previous type is noticed.
    const QList<QWidget *> switched = {fresh.expression, fresh.size,    fresh.comparison, fresh.value,
                                       fresh.mask,       fresh.trigger, fresh.useHardware};
    for (const auto &t : types) {
        SCOPED_TRACE(t.type);
        // The handler is called directly because QComboBox emits activated only when the user
        // chooses an entry, not when the index is set from code. The runners below do the same
        // after setting the index.
        fresh.activated(t.type);
        for (QWidget *field : switched)
            EXPECT_EQ(field->isEnabled(), t.enabled.contains(field)) << field->metaObject()->className();
        // These fields stay enabled for every type. The casts give the braced list one common
        // element type, without which the loop would not compile.
        for (QWidget *field : {static_cast<QWidget *>(fresh.type), static_cast<QWidget *>(fresh.action),
                               static_cast<QWidget *>(fresh.count), static_cast<QWidget *>(fresh.fileName),
                               static_cast<QWidget *>(fresh.lineNumber)})
            EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(fresh.help->text().startsWith(QLatin1String(t.help)));
    }

    // New Breakpoint: a valued breakpoint whose value and mask are read as numbers, made in the
    // active group, enabled and selected. The fields the type leaves disabled are stored too.
    int runs = 0;
    // Plays the user: fills in the fields and returns Accepted as if the dialog had been
    // confirmed. The text in value, mask and size is read as numbers, so "0x10" becomes 16 and
    // "0xff" becomes 255. The empty count and the "x" for the line both become 0.
    BreakpointWindow::setDialogRunner([&](QDialog *shown) {
        auto *dialog = static_cast<BreakpointDialog *>(shown);
        ++runs;
        dialog->type->setCurrentIndex(4);
        dialog->activated(4);
        dialog->expression->setText(QStringLiteral("count"));
        dialog->value->setText(QStringLiteral("0x10"));
        dialog->mask->setText(QStringLiteral("0xff"));
        dialog->size->setText(QStringLiteral("4"));
        dialog->count->setText(QString());
        dialog->trigger->setCurrentIndex(1);
        dialog->comparison->setCurrentIndex(1);
        dialog->fileName->setText(QStringLiteral("/s/a.c"));
        dialog->lineNumber->setText(QStringLiteral("x"));
        dialog->show();
        saveScreen(dialog, QStringLiteral("breakpoint_dialog"));
        return int(QDialog::Accepted);
    });
    window.newBreakpoint();
    // Without this, a dialog that never ran would show up only as puzzling failures in the field
    // checks that follow.
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(window.breakpoints().size(), 1);
    BreakpointListItem *item = window.breakpoints()[0];
    EXPECT_EQ(window.selectedBreakpoint(), item);
    EXPECT_EQ(item->group, QStringLiteral("Breakpoints"));
    EXPECT_EQ(item->type, BreakpointListItem::DataValued);
    EXPECT_EQ(item->value, 16u);
    EXPECT_EQ(item->mask, 255u);
    EXPECT_EQ(item->length, 4u);
    EXPECT_EQ(item->counter, 0);
    EXPECT_EQ(item->line, 0);
    EXPECT_EQ(item->trigger, 1);
    EXPECT_EQ(item->comparison, 1);
    EXPECT_EQ(item->state, Enabled);

    // Editing shows the fields as written, and Apply enables a disabled breakpoint.
    window.setItemState(item, Disabled);
    window.selectBreakpoint(item);
    QStringList seen;
    BreakpointWindow::setDialogRunner([&](QDialog *shown) {
        auto *dialog = static_cast<BreakpointDialog *>(shown);
        seen << dialog->type->currentText() << dialog->value->text() << dialog->mask->text() << dialog->count->text()
             << dialog->size->text() << QString::number(dialog->value->isEnabled());
        dialog->type->setCurrentIndex(0);
        dialog->activated(0);
        dialog->lineNumber->setText(QStringLiteral("12"));
        dialog->count->setText(QStringLiteral("2"));
        return int(QDialog::Accepted);
    });
    triggerEntry(QStringLiteral("Edit Breakpoint"));
    EXPECT_EQ(seen, (QStringList{"Valued", "0x10", "0xff", "", "4", "1"}));
    EXPECT_EQ(item->state, Enabled);
    EXPECT_EQ(item->type, BreakpointListItem::Source);
    EXPECT_EQ(item->counter, 2);
    EXPECT_EQ(item->value, 16u); // kept from the disabled field
    // The edited breakpoint is now found by its place, so the window looks it up under its new
    // type and line as well.
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 12, DebugModes::SourceMode), Enabled);

    // Cancel changes nothing.
    BreakpointWindow::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
    window.newBreakpoint();
    EXPECT_EQ(window.breakpoints().size(), 1);
}

// A breakpoint can be chained from one other, which then appears as a row beneath it. The test
// opens the chooser twice, first without and then with a choice, and removes the chain through the
// menu of that lower row.
TEST_F(BreakpointWindowTest, ChainsAreChosenAmongTheOtherBreakpointsAndRemoved)
{
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("main"));
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
    window.setBreakpoint(QStringLiteral("/s/a.c"), 4, DebugModes::SourceMode, Enabled);
    // Exception entries are put straight into the list. This one has a group of its own, Faults,
    // so it shows up as a second top-level row.
    BreakpointListItem exception;
    exception.type = BreakpointListItem::Exception;
    exception.group = QStringLiteral("Faults");
    exception.expression = QStringLiteral("HardFault");
    window.breakpointList()->addItem(exception, Disabled);
    BreakpointListItem *tick = window.breakpoints()[1];
    window.selectBreakpoint(tick);
    QStringList offered;
    bool choose = false;
    // One runner serves both openings: it reads the choice flag by reference each time. The root
    // row carries the name of the breakpoint being chained and the rows below it are the
    // candidates, so the first name collected is tick itself.
    BreakpointWindow::setDialogRunner([&](QDialog *shown) {
        auto *dialog = static_cast<ChainFromDialog *>(shown);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Chain From"));
        QTreeWidgetItem *root = dialog->list->topLevelItem(0);
        offered = QStringList{root->text(0)};
        for (int i = 0; i < root->childCount(); ++i)
            offered << root->child(i)->text(0);
        if (choose) {
            root->child(0)->setCheckState(0, Qt::Checked);
            root->child(1)->setCheckState(0, Qt::Checked); // one at a time
            // Ticking the second candidate has cleared the first, so main, the second row, is the
            // one accepted.
            EXPECT_EQ(root->child(0)->checkState(0), Qt::Unchecked);
            dialog->show();
            saveScreen(dialog, QStringLiteral("breakpoint_chain_dialog"));
        }
        return int(QDialog::Accepted);
    });
    // The others in the list's order; neither the breakpoint itself nor an exception entry. No
    // choice changes nothing.
    triggerEntry(QStringLiteral("&Chain Breakpoint From..."));
    EXPECT_EQ(offered, (QStringList{"tick", "a.c, line 4", "main"}));
    EXPECT_TRUE(tick->chainFrom.isEmpty());
    choose = true;
    // Selected again because the menu entry works on the current row, and the first run may have
    // left another one current.
    window.selectBreakpoint(tick);
    triggerEntry(QStringLiteral("&Chain Breakpoint From..."));
    EXPECT_EQ(tick->chainFrom, QStringLiteral("main"));
    EXPECT_EQ(shownRows(window), (QStringList{"Breakpoints: a.c, line 4 main tick <main", "Faults: HardFault"}));

    // Remove Chain on the chained-from row.
    QTreeWidgetItem *chained = window.list()->topLevelItem(0)->child(2)->child(0);
    ASSERT_NE(chained, nullptr);
    window.list()->setCurrentItem(chained);
    QMenu *menu = window.contextMenu(chained);
    EXPECT_EQ(menuEntryTexts(menu), (QStringList{"Remove Chain", "-", "Pr&operties"}));
    // Removing the chain also takes away the row the menu was opened on, so the row pointer is not
    // used after this.
    menu->actions().first()->trigger();
    delete menu;
    EXPECT_TRUE(tick->chainFrom.isEmpty());
    EXPECT_EQ(shownRows(window), (QStringList{"Breakpoints: a.c, line 4 main tick", "Faults: HardFault"}));
}

// Each kind of row gets its own set of entries: only a source row offers to go to the source, and
// an exception entry has no edit entry. Separators are listed as "-", so the expected lists fix
// the places of the separators too.
TEST_F(BreakpointWindowTest, ContextMenusOfEachRowAndExceptionEntriesOfferNoEdit)
{
    window.setBreakpoint(QStringLiteral("/s/a.c"), 4, DebugModes::SourceMode, Enabled);
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
    BreakpointListItem exception;
    exception.type = BreakpointListItem::Exception;
    exception.expression = QStringLiteral("HardFault");
    BreakpointListItem *entry = window.breakpointList()->addItem(exception, Disabled);
    QTreeWidgetItem *group = window.list()->topLevelItem(0);
    const struct
    {
        const char *what;
        QTreeWidgetItem *row;
        QStringList texts;
    } cases[] = {
        {"none", nullptr, {"-", "-", "Pr&operties"}},
        {"group", group, {"-", "Set as &Active Group", "-", "-", "-", "Pr&operties"}},
        {"source", group->child(1),
         {"-", "-", "Go To Source Code", "&Chain Breakpoint From...", "-", "-", "-", "Edit Breakpoint", "-",
          "Pr&operties"}},
        {"expression", group->child(2),
         {"-", "-", "&Chain Breakpoint From...", "-", "-", "-", "Edit Breakpoint", "-", "Pr&operties"}},
        {"exception entry", group->child(0), {"-", "-", "&Chain Breakpoint From...", "-", "-", "-", "Pr&operties"}},
    };
    // Makes sure the first child really is the exception entry before its menu is judged.
    ASSERT_EQ(window.itemOfRow(group->child(0)), entry);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without the action table only the window's own entries are there.
        std::unique_ptr<QMenu> menu(window.contextMenu(c.row));
        EXPECT_EQ(menuEntryTexts(menu.get()), c.texts);
    }
    // Double-clicking an exception entry switches it; editing it does nothing.
    window.selectBreakpoint(entry);
    window.doubleClicked();
    EXPECT_EQ(entry->state, Enabled);
    window.doubleClicked();
    EXPECT_EQ(entry->state, Disabled);
    editors.shownAt.clear();
    window.selectBreakpoint(window.breakpoints()[0]);
    window.doubleClicked();
    // The source breakpoint was the first one set. A double click on it shows its line, 4, passed
    // as 3, where the same gesture on the exception entry switched its state.
    EXPECT_EQ(editors.shownAt, QStringList{QStringLiteral("/s/a.c@3")});

    window.resize(320, 200);
    window.show();
    saveScreen(&window, QStringLiteral("breakpoint_window"));
}

// Each type shows its own choice of rows, and the order of the rows is checked as well. A count of
// 0 gives no Count row, which is why only the first case has one.
TEST_F(BreakpointWindowTest, ThePropertiesPageShowsTheFieldsOfTheBreakpointsType)
{
    BreakpointListItem valued;
    valued.type = BreakpointListItem::DataValued;
    valued.expression = QStringLiteral("count");
    // The page shows this value as 16, which is the low 32 bits, 0x10, in decimal, while the mask
    // appears in hex as "ff" without a prefix.
    valued.value = 0x100000010ull;
    valued.mask = 0xffull;
    valued.comparison = 3;
    valued.trigger = 2;
    valued.counter = 5;
    valued.action = 1;
    BreakpointListItem ranged;
    ranged.type = BreakpointListItem::InverseRanged;
    ranged.expression = QStringLiteral("0x20000000");
    ranged.length = 64;
    // No type is set here, and the page shows Source, the type a new item starts with. In the same
    // way the untouched trigger and action of the ranged item show as Execute and Stop.
    BreakpointListItem source;
    source.path = QStringLiteral("/s/a.c");
    source.line = 7;
    source.useHardware = true;
    source.reason = QStringLiteral("No code for breakpoint");
    const struct
    {
        const char *what;
        const BreakpointListItem *item;
        QStringList rows;
    } cases[] = {
        {"valued", &valued,
         {"Count=5", "Type=Data Valued", "Expression=count", "Data Value=16", "Mask Value=ff", "Comparison=>=",
          "Trigger=Read", "Action=Trace"}},
        {"inverse ranged", &ranged, {"Type=Inverse Ranged", "Expression=0x20000000", "Size=64", "Trigger=Execute",
                                     "Action=Stop"}},
        {"source", &source, {"Reason=No code for breakpoint", "File Name=/s/a.c", "Line Number=7", "Type=Source",
                             "Use Hardware Breakpoint=Yes", "Action=Stop"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The caller owns the list it is given, so it is released after each case.
        std::unique_ptr<PropertyValueList> list(window.propertyList(*c.item));
        QStringList rows;
        for (PropertyValue *value : *list)
            rows << value->propertyClass()->shortDescription() + QLatin1Char('=') + value->valueText();
        EXPECT_EQ(rows, c.rows);
    }
}
