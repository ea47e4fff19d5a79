// Breakpoints in a debug session of the sample: one the debugger refuses shows the third mark in the
// gutter and in the breakpoints window and says why, and keeps it after the session until it is
// applied again.
#include "IdeSessionFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/BreakpointList.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ui/widgets/VeskAction.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

int sourceLineOf(const QString &file, const char *text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i + 1;
    return -1;
}

// The tip of the breakpoints window's row showing the text: the debugger's text of the breakpoint,
// or why it was not set.
QString shownTip(const QString &text)
{
    QTreeWidget *list = breakpointWindow->list();
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        for (int i = 0; i < list->topLevelItem(g)->childCount(); ++i)
            if (list->topLevelItem(g)->child(i)->text(0) == text)
                return list->topLevelItem(g)->child(i)->toolTip(0);
    return QStringLiteral("(no row)");
}

} // namespace

class KestrunBreakpointsTest : public IdeSessionFixture
{
};

TEST_F(KestrunBreakpointsTest, ABreakpointTheDebuggerRefusesSaysWhyAndKeepsItsMark)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    const int comment = sourceLineOf(main, "/* checksum.s */");
    const int print = sourceLineOf(main, "printf(\"%s\\n\", greeting);");
    ASSERT_GT(comment, 0);
    ASSERT_TRUE(w.build(7));
    ASSERT_NE(breakpointWindow, nullptr);
    BreakpointList *breakpoints = breakpointWindow->breakpointList();
    ASSERT_EQ(breakpointList(), breakpoints);
    breakpoints->setBreakpoint(main, comment, 0, BreakpointWindowInterface::Enabled);
    breakpoints->setBreakpoint(main, print, 0, BreakpointWindowInterface::Enabled);

    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == 3; })) << "state " << w.runState();
    EXPECT_EQ(breakpoints->breakpointState(main, comment, 0), BreakpointWindowInterface::Invalid);
    EXPECT_EQ(breakpoints->breakpointState(main, print, 0), BreakpointWindowInterface::Enabled);
    EXPECT_EQ(breakpoints->breakpointDescription(main, comment, 0), QStringLiteral("No code for breakpoint"));
    const QString commentRow = QStringLiteral("main.c, line %1").arg(comment);
    EXPECT_EQ(shownTip(commentRow), QStringLiteral("No code for breakpoint"));
    EXPECT_NE(shownTip(QStringLiteral("main.c, line %1").arg(print)), QString());
    CodeEdit *source = nullptr;
    for (CodeEdit *edit : w.codeEditors())
        if (edit->path().fileName() == QStringLiteral("main.c"))
            source = edit;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->lineMarkKind(comment - 1, nullptr), CodeEdit::QuestionBreakpointMark);
    EXPECT_EQ(source->lineMarkKind(print - 1, nullptr), CodeEdit::BreakpointMark);

    w.debugStopClicked();
    EXPECT_EQ(w.runState(), 0);
    EXPECT_EQ(breakpoints->breakpointState(main, comment, 0), BreakpointWindowInterface::Invalid);
    EXPECT_EQ(breakpoints->breakpointState(main, print, 0), BreakpointWindowInterface::Enabled);
    EXPECT_EQ(shownTip(commentRow), QStringLiteral("No code for breakpoint"));
}
