// Breakpoints in a debug session of the sample: one the debugger refuses shows the third mark in the
// gutter and in the breakpoints window and says why, and keeps it after the session until it is
// applied again.
#include "IdeSessionFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/BreakpointList.h"
#include "foundation/Path.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/BreakpointDialog.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "script/ESContext.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/widgets/VeskAction.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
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
    ASSERT_EQ(lineBreakpoints(), breakpoints);
    breakpoints->setBreakpoint(main, comment, DebugModes::SourceMode, LineBreakpoints::Enabled);
    breakpoints->setBreakpoint(main, print, DebugModes::SourceMode, LineBreakpoints::Enabled);

    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == 3; })) << "state " << w.runState();
    EXPECT_EQ(breakpoints->breakpointState(main, comment, DebugModes::SourceMode), LineBreakpoints::Invalid);
    EXPECT_EQ(breakpoints->breakpointState(main, print, DebugModes::SourceMode), LineBreakpoints::Enabled);
    EXPECT_EQ(breakpoints->breakpointDescription(main, comment, DebugModes::SourceMode), QStringLiteral("No code for breakpoint"));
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
    EXPECT_EQ(breakpoints->breakpointState(main, comment, DebugModes::SourceMode), LineBreakpoints::Invalid);
    EXPECT_EQ(breakpoints->breakpointState(main, print, DebugModes::SourceMode), LineBreakpoints::Enabled);
    EXPECT_EQ(shownTip(commentRow), QStringLiteral("No code for breakpoint"));
}

// The caret moved onto a breakpoint's line selects that breakpoint's row in the window.
TEST_F(KestrunBreakpointsTest, TheCaretsLineSelectsItsBreakpointInTheWindow)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    w.show();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    const int comment = sourceLineOf(main, "/* checksum.s */");
    const int print = sourceLineOf(main, "printf(\"%s\\n\", greeting);");
    ASSERT_GT(comment, 1);
    ASSERT_GT(print, 1);
    BreakpointList *breakpoints = breakpointWindow->breakpointList();
    breakpoints->setBreakpoint(main, comment, DebugModes::SourceMode, LineBreakpoints::Enabled);
    breakpoints->setBreakpoint(main, print, DebugModes::SourceMode, LineBreakpoints::Enabled);
    auto *edit = dynamic_cast<CodeEdit *>(w.openFile(Path(main)));
    ASSERT_NE(edit, nullptr);
    // The editor of the focus is the one followed.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    QCoreApplication::processEvents();
    for (const int line : {print, comment}) {
        SCOPED_TRACE(line);
        edit->setCaret(QCodeBufferPosition(line - 2, 0));
        QTest::keyClick(edit, Qt::Key_Down);
        ASSERT_EQ(edit->caret().line, line - 1);
        ASSERT_NE(breakpoints->findLine(main, line, DebugModes::SourceMode), nullptr);
        EXPECT_EQ(breakpointWindow->selectedBreakpoint(), breakpoints->findLine(main, line, DebugModes::SourceMode));
    }
    // A line without a breakpoint leaves the selection.
    edit->setCaret(QCodeBufferPosition(comment - 1, 0));
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(breakpointWindow->selectedBreakpoint(), breakpoints->findLine(main, comment, DebugModes::SourceMode));
}

// Breakpoints from the three ways in, a script's "Breakpoint" object, the source editor and the
// breakpoints window's dialog on a function, stop the sample in program order, the function's at
// each of its calls. Each stop marks its row; the session's end leaves the rows. Each stop marks its row; the session's end leaves the rows.
TEST_F(KestrunBreakpointsTest, BreakpointsFromAScriptTheEditorAndTheWindowStopInProgramOrder)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    const int print = sourceLineOf(main, "printf(\"%s\\n\", greeting);");
    const int length = sourceLineOf(main, "report(\"length\"");
    const int entry = sourceLineOf(main, "console_init();");
    ASSERT_GT(print, 0);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(w.build(7));
    ASSERT_NE(breakpointWindow, nullptr);

    // The script object.
    {
        ESContext context;
        ESContext::create(nullptr, &context);
        w.initScriptContext(&context);
        const ESCompletion done = context.evaluate(QStringLiteral("Breakpoint.enable('%1', %2);").arg(main).arg(print));
        ASSERT_EQ(done.type, ESCompletion::Normal);
    }
    // The editor, at its caret.
    if (EditorsInterface *editors = editorsInterface())
        editors->showSourcePosition(Path(main), length - 1, 0, true);
    CodeEdit *source = nullptr;
    for (CodeEdit *edit : w.codeEditors())
        if (edit->path().fileName() == QStringLiteral("main.c"))
            source = edit;
    ASSERT_NE(source, nullptr);
    source->toggleBreakpoint();
    // The window's dialog: the reporter.
    BreakpointWindow::setDialogRunner([](QDialog *shown) {
        auto *dialog = static_cast<BreakpointDialog *>(shown);
        dialog->expression->setText(QStringLiteral("report"));
        return int(QDialog::Accepted);
    });
    breakpointWindow->newBreakpoint();
    BreakpointWindow::setDialogRunner({});
    ASSERT_EQ(breakpointWindow->breakpoints().size(), 3);
    EXPECT_EQ(breakpointWindow->breakpointState(main, length, DebugModes::SourceMode), LineBreakpoints::Enabled);

    // Each stop: the file and line shown, and the row marked bold.
    auto where = [&]() -> QString {
        for (CodeEdit *edit : w.codeEditors())
            if (edit->executionLine() >= 0)
                return edit->path().fileName() + QLatin1Char(':') + QString::number(edit->executionLine() + 1);
        return QStringLiteral("(none)");
    };
    auto marked = [&]() -> QString {
        for (BreakpointListItem *item : breakpointWindow->breakpoints())
            if (item->current)
                return item->locationText();
        return QString();
    };
    QStringList stops;
    QStringList marks;
    actionTable->DebugStartActive->activate();
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() != DebuggerHost::Running; })) << round;
        if (w.runState() != DebuggerHost::Stopped)
            break;
        stops << where();
        marks << marked();
        actionTable->DebugGo->activate();
    }
    const QString file = QStringLiteral("main.c:");
    // The stop at main comes first when the initial breakpoint is set with others.
    if (!stops.isEmpty() && stops.first() == file + QString::number(entry)) {
        stops.removeFirst();
        marks.removeFirst();
    }
    ASSERT_EQ(stops.size(), 4) << stops.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(stops[0], file + QString::number(print));
    EXPECT_TRUE(stops[1].startsWith(QStringLiteral("report.cpp:"))) << stops[1].toStdString();
    EXPECT_EQ(stops[2], file + QString::number(length));
    EXPECT_EQ(stops[3], stops[1]);
    EXPECT_EQ(marks, (QStringList{QStringLiteral("main.c, line %1").arg(print), QStringLiteral("report"),
                                  QStringLiteral("main.c, line %1").arg(length), QStringLiteral("report")}));
    EXPECT_EQ(w.runState(), DebuggerHost::Idle);
    int userRows = 0;
    for (BreakpointListItem *item : breakpointWindow->breakpoints())
        userRows += item->isException() ? 0 : 1;
    EXPECT_EQ(userRows, 3);
    // The debugger's exception sets became groups, the connected core's open.
    const BreakpointGroup *exceptions = breakpointWindow->breakpointList()->group(QStringLiteral("Cortex-M3 Exceptions"));
    ASSERT_NE(exceptions, nullptr);
    EXPECT_TRUE(exceptions->exceptions);
    EXPECT_TRUE(exceptions->open);
    EXPECT_EQ(marked(), QString());
}

// The entry of a menu of the menu bar, reached by the entries' texts.
QAction *menuEntry(QMainWindow &w, const QStringList &texts)
{
    QList<QAction *> entries = w.menuBar()->actions();
    QAction *found = nullptr;
    for (const QString &text : texts) {
        found = nullptr;
        for (QAction *entry : entries)
            if (entry->text().section(QLatin1Char('\t'), 0, 0).trimmed() == text)
                found = entry;
        if (!found)
            return nullptr;
        entries = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// New Breakpoint... opens the breakpoint dialog wherever the focus is: Ctrl+K, F9 in a source editor
// and in the project explorer, the Debug menu's entry and the breakpoints window's tool button; each
// dialog accepted makes a breakpoint in the window.
TEST_F(KestrunBreakpointsTest, NewBreakpointOpensTheDialogFromItsKeysMenuAndToolButtonWhereverTheFocusIs)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    auto *edit = dynamic_cast<CodeEdit *>(w.openFile(Path(main)));
    ASSERT_NE(edit, nullptr);
    auto *explorer = qobject_cast<QWidget *>(GUIBuilder::namedObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    ASSERT_NE(breakpointWindow, nullptr);
    int shown = 0;
    BreakpointWindow::setDialogRunner([&](QDialog *dialog) {
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Breakpoint"));
        static_cast<BreakpointDialog *>(dialog)->expression->setText(QStringLiteral("report"));
        return int(QDialog::Accepted);
    });
    auto chord = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    };
    QAction *entry = menuEntry(w, {QStringLiteral("&Debug"), QStringLiteral("&Breakpoints"),
                                   QStringLiteral("&New Breakpoint...")});
    ASSERT_NE(entry, nullptr);
    QWidget *toolButton = breakpointWindow->toolBar()->widgetForAction(actionTable->BreakpointNew);
    ASSERT_NE(toolButton, nullptr);
    const struct
    {
        const char *how;
        QWidget *focus;
        std::function<void()> ask;
    } ways[] = {
        {"Ctrl+K, F9 in the editor", edit, chord},
        {"Ctrl+K, F9 in the project explorer", explorer, chord},
        {"the Debug menu", edit, [&] { entry->trigger(); }},
        {"the window's tool button", edit, [&] {
             w.showWindow(breakpointWindow, false);
             QTest::mouseClick(toolButton, Qt::LeftButton);
         }},
    };
    int made = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        way.focus->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(way.focus->hasFocus() || way.focus->isAncestorOf(QApplication::focusWidget()));
        way.ask();
        QApplication::processEvents();
        EXPECT_EQ(shown, ++made);
        ASSERT_EQ(breakpointWindow->breakpoints().size(), std::size_t(made));
        EXPECT_EQ(breakpointWindow->breakpoints().back()->expression, QStringLiteral("report"));
    }
    BreakpointWindow::setDialogRunner({});
}
