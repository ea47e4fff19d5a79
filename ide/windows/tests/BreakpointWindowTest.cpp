// The breakpoints window without a debugger: groups and the commands on them, moving the selection,
// the commands on the selected breakpoint, and line breakpoints following edits of their file.

#include "foundation/Path.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// "group: expression=state ..." for each group row in order.
QStringList shown(const BreakpointWindow &window)
{
    QStringList rows;
    QTreeWidget *list = window.list();
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = list->topLevelItem(g);
        QString row = group->text(0) + QLatin1Char(':');
        for (int i = 0; i < group->childCount(); ++i)
            row += QLatin1Char(' ') + group->child(i)->text(0) + QLatin1Char('=') + group->child(i)->text(1);
        rows << row;
    }
    return rows;
}

class BreakpointWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setWindowAsker([this](QWidget *, const WindowQuestion &q) {
            asked << q.title + QStringLiteral(" | ") + q.text;
            return answer;
        });
    }
    void TearDown() override
    {
        setWindowAsker({});
        BreakpointWindow::setGroupNameAsker({});
    }

    BreakpointWindow window;
    QStringList asked;
    int answer = VeskMessageBox::Yes;
};

} // namespace

TEST_F(BreakpointWindowTest, GroupsTakeNewBreakpointsAndAreEnabledDisabledAndDeletedTogether)
{
    window.setBreakpoint(QStringLiteral("/s/a.c"), 3, 0, BreakpointWindowInterface::Enabled);
    BreakpointWindow::setGroupNameAsker([](QWidget *) { return QString(); });
    window.newBreakpointGroup(); // cancelled
    BreakpointWindow::setGroupNameAsker([](QWidget *) { return QStringLiteral(" Motors "); });
    window.newBreakpointGroup();
    EXPECT_EQ(window.activeGroup(), QStringLiteral("Motors"));
    window.setBreakpoint(QStringLiteral("/s/a.c"), 9, 0, BreakpointWindowInterface::Enabled);
    window.setExpressionBreakpoint(QString(), 0, QStringLiteral("tick"));
    EXPECT_EQ(shown(window), (QStringList{QStringLiteral("(Default): /s/a.c:3=Enabled"),
                                          QStringLiteral("Motors: /s/a.c:9=Enabled tick=Enabled")}));

    window.selectGroup(QStringLiteral("Motors"));
    window.disableBreakpointGroup();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 9, 0), BreakpointWindowInterface::Disabled);
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 3, 0), BreakpointWindowInterface::Enabled);
    window.enableBreakpointGroup();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 9, 0), BreakpointWindowInterface::Enabled);

    // Deleting asks; No keeps the group.
    answer = VeskMessageBox::No;
    window.selectGroup(QStringLiteral("Motors"));
    window.deleteBreakpointGroup();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Confirm Delete | Delete breakpoint group 'Motors'?"));
    EXPECT_EQ(window.breakpoints().size(), 3);
    answer = VeskMessageBox::Yes;
    window.deleteBreakpointGroup();
    EXPECT_EQ(shown(window), QStringList{QStringLiteral("(Default): /s/a.c:3=Enabled")});
    EXPECT_EQ(window.activeGroup(), QString::fromLatin1(BreakpointWindow::DefaultGroup));
    // A breakpoint row selected is not a group to delete.
    window.selectBreakpoint(window.breakpoints().first());
    window.deleteBreakpointGroup();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(window.breakpoints().size(), 1);
}

TEST_F(BreakpointWindowTest, NextAndPreviousWalkTheBreakpointRowsAndStopAtTheEnds)
{
    for (int line : {1, 2, 3})
        window.setBreakpoint(QStringLiteral("/s/a.c"), line, 0, BreakpointWindowInterface::Enabled);
    const QList<BreakpointListItem *> items = window.breakpoints();
    const struct
    {
        int from; // -1: nothing selected
        bool next;
        int to;
    } cases[] = {{-1, true, 0}, {-1, false, 2}, {0, true, 1}, {2, true, 2}, {0, false, 0}, {2, false, 1}};
    for (const auto &c : cases) {
        window.list()->setCurrentItem(nullptr);
        if (c.from >= 0)
            window.selectBreakpoint(items[c.from]);
        c.next ? window.nextBreakpoint() : window.previousBreakpoint();
        EXPECT_EQ(window.selectedBreakpoint(), items[c.to]) << c.from << (c.next ? " next" : " previous");
    }

    window.selectBreakpoint(items[1]);
    window.toggleBreakpointEnable();
    EXPECT_EQ(items[1]->state, BreakpointWindowInterface::Disabled);
    window.toggleBreakpointEnable();
    EXPECT_EQ(items[1]->state, BreakpointWindowInterface::Enabled);
    window.deleteBreakpoint();
    EXPECT_EQ(window.breakpointState(QStringLiteral("/s/a.c"), 2, 0), BreakpointWindowInterface::NoBreakpoint);
    EXPECT_EQ(window.breakpoints().size(), 2);
}

TEST_F(BreakpointWindowTest, LineBreakpointsFollowInsertedAndRemovedLines)
{
    const struct
    {
        int line, delta;
        QStringList expected;
    } cases[] = {
        {5, 2, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:10", "/s/b.c:5"}},  // after line 5
        {4, 2, {"/s/a.c:3", "/s/a.c:7", "/s/a.c:10", "/s/b.c:5"}},
        {5, -2, {"/s/a.c:3", "/s/a.c:6", "/s/b.c:5"}},              // lines 5 and 6 gone
        {9, -1, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:8", "/s/b.c:5"}}, // below every breakpoint
        {1, 0, {"/s/a.c:3", "/s/a.c:5", "/s/a.c:8", "/s/b.c:5"}},
    };
    for (const auto &c : cases) {
        window.clearList();
        for (int line : {3, 5, 8})
            window.setBreakpoint(QStringLiteral("/s/a.c"), line, 0, BreakpointWindowInterface::Enabled);
        window.setBreakpoint(QStringLiteral("/s/b.c"), 5, 0, BreakpointWindowInterface::Enabled);
        window.editorLinesChanged(Path(QStringLiteral("/s/a.c")), c.line, c.delta);
        QStringList expressions;
        for (BreakpointListItem *item : window.breakpoints())
            expressions << item->expression;
        EXPECT_EQ(expressions, c.expected) << c.line << " " << c.delta;
    }
}
