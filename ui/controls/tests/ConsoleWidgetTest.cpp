/*
 * Drives a shown ConsoleWidget with synthetic key events and checks the text, caret and signals
 * that result. The Console struct holds the widget and a spy on inputReady, so tests can read the
 * typed line back through lastLine() and the entered lines through the spy. Control follows one
 * cycle: startInput() writes a prompt, keys edit the text behind it, and Return emits the line and
 * stops input until startInput() is called again. Caret positions count the prompt, while
 * inputCursor() counts the typed text alone.
 */
#include "ui/controls/ConsoleWidget.h"

#include "TextLogTestSupport.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

struct Console
{
    ConsoleWidget console;
    QSignalSpy entered{&console, &ConsoleWidget::inputReady};
    Console()
    {
        console.resize(420, 200);
        console.show();
        QApplication::processEvents();
        // QTest sends keys straight to the widget, so typing works without focus.
        console.clearFocus();
    }
    void type(const QString &text) { QTest::keyClicks(&console, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&console, k, m); }
    void enter(const QString &text)
    {
        type(text);
        key(Qt::Key_Return);
        // Return leaves input inactive, and keys typed then are dropped, so the helper restarts
        // input with the same prompt.
        console.startInput(console.prompt());
    }
    QString lastLine() const { return console.lineText(console.lineCount() - 1); }
};

} // namespace

TEST(ConsoleWidgetTest, ThePromptAndTheTypedLineShareTheLastLine)
{
    Console c;
    c.console.append(QStringLiteral("JavaScript console"));
    c.console.startInput(QStringLiteral("> "));
    EXPECT_EQ(logLines(c.console), (QStringList{"JavaScript console", "> "}));
    EXPECT_TRUE(c.console.isInputActive());
    c.type(QStringLiteral("1+2"));
    EXPECT_EQ(c.lastLine(), QStringLiteral("> 1+2"));
    EXPECT_EQ(c.console.caretPos(), (TextLogPosition{1, 5}));
    c.key(Qt::Key_Left);
    c.key(Qt::Key_Left);
    // Two steps left take the cursor from 3 to 1, so the 0 lands between 1 and +. The cursor ends
    // at 2 and the caret at 2 + 2 = 4.
    c.type(QStringLiteral("0"));
    EXPECT_EQ(c.lastLine(), QStringLiteral("> 10+2"));
    EXPECT_EQ(c.console.inputCursor(), 2);
    EXPECT_EQ(c.console.caretPos(), (TextLogPosition{1, 4}));
    c.key(Qt::Key_Home);
    c.key(Qt::Key_Delete);
    EXPECT_EQ(c.lastLine(), QStringLiteral("> 0+2"));
    c.key(Qt::Key_Backspace);  // at the start: nothing
    c.key(Qt::Key_End);
    c.key(Qt::Key_Backspace);
    c.key(Qt::Key_Right);  // at the end: stays
    EXPECT_EQ(c.lastLine(), QStringLiteral("> 0+"));
    EXPECT_EQ(c.console.inputCursor(), 2);
    c.key(Qt::Key_Escape);
    EXPECT_EQ(c.lastLine(), QStringLiteral("> "));

    c.type(QStringLiteral("print(x)"));
    c.key(Qt::Key_Return);
    ASSERT_EQ(c.entered.count(), 1);
    EXPECT_EQ(c.entered[0][0].toString(), QStringLiteral("print(x)"));
    EXPECT_FALSE(c.console.isInputActive());
    // Return closes the line with a break, which leaves an empty last line for the output to fill.
    EXPECT_EQ(logLines(c.console), (QStringList{"JavaScript console", "> print(x)", ""}));
    // The owner appends the output and starts the next input; a line break comes first.
    c.console.append(QStringLiteral("42"));
    c.console.startInput(QStringLiteral("> "));
    EXPECT_EQ(logLines(c.console), (QStringList{"JavaScript console", "> print(x)", "42", "> "}));
    sendFocus(&c.console, true);
    saveScreen(&c.console, QStringLiteral("console-widget"));
}

TEST(ConsoleWidgetTest, HistoryKeepsDistinctEntriesAndWalksWithUpAndDown)
{
    Console c;
    c.console.startInput(QStringLiteral("js> "));
    c.key(Qt::Key_Up);  // fresh history: nothing
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> "));
    EXPECT_EQ(c.console.historyIndex(), -1);
    c.enter(QStringLiteral("a=1"));
    c.enter(QStringLiteral("a=1"));
    c.enter(QString());
    // The repeated line and the empty one are not stored, yet each Return still emitted its
    // signal, hence the count of three.
    EXPECT_EQ(c.console.history(), QStringList{"a=1"});
    ASSERT_EQ(c.entered.count(), 3);
    EXPECT_EQ(c.entered[2][0].toString(), QString());
    c.enter(QStringLiteral("b=2"));
    c.enter(QStringLiteral("c=3"));
    EXPECT_EQ(c.console.history(), (QStringList{"a=1", "b=2", "c=3"}));
    // The resting index is the entry count, one past the newest entry; the -1 above belongs to an
    // empty history.
    EXPECT_EQ(c.console.historyIndex(), 3);

    c.key(Qt::Key_Up);
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> c=3"));
    EXPECT_EQ(c.console.inputCursor(), 3);
    c.key(Qt::Key_Up);
    c.key(Qt::Key_Up);
    c.key(Qt::Key_Up);  // at the oldest: stays
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> a=1"));
    c.key(Qt::Key_Down);
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> b=2"));
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Down);  // past the newest: empty input
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> "));
    EXPECT_EQ(c.console.historyIndex(), 3);
    c.key(Qt::Key_Down);
    EXPECT_EQ(c.console.historyIndex(), 3);

    // The history menu lists the entries newest first; choosing one shows it.
    QMenu menu;
    c.console.addHistoryMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu *sub = menu.actions().front()->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QStringLiteral("History"));
    EXPECT_TRUE(sub->inherits("VeskPopupMenu"));
    QStringList items;
    for (QAction *a : sub->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"c=3", "b=2", "a=1"}));
    // The data is the index in history(), not the menu row: the action at row 2 shows a=1 and
    // leads to index 0 below.
    EXPECT_EQ(sub->actions().at(1)->data().toInt(), 1);
    sub->actions().at(2)->trigger();
    EXPECT_EQ(c.lastLine(), QStringLiteral("js> a=1"));
    EXPECT_EQ(c.console.historyIndex(), 0);

    ConsoleWidget fresh;
    QMenu empty;
    fresh.addHistoryMenu(&empty);
    EXPECT_TRUE(empty.actions().isEmpty());
    EXPECT_TRUE(fresh.historyIsEmpty());
}

TEST(ConsoleWidgetTest, PastedTextIsTypedAndControlCharactersAreDropped)
{
    Console c;
    c.console.startInput(QStringLiteral("> "));
    c.type(QStringLiteral("ab"));
    c.key(Qt::Key_Left);
    QApplication::clipboard()->setText(QStringLiteral("x\ty\nz\r\x01!"));
    c.console.paste();
    // x, y, z and ! survive from the pasted text and go in after a, which moves the cursor from 1
    // to 1 + 4 = 5.
    EXPECT_EQ(c.lastLine(), QStringLiteral("> axyz!b"));
    EXPECT_EQ(c.console.inputCursor(), 5);
    EXPECT_EQ(c.entered.count(), 0);  // the line break in it entered nothing
    c.key(Qt::Key_Insert);  // no overwrite mode: still the underline caret, still inserting
    EXPECT_EQ(c.console.caretStyle(), TextLogWidget::CaretUnderline);
    c.type(QStringLiteral("Q"));
    EXPECT_EQ(c.lastLine(), QStringLiteral("> axyz!Qb"));
}

TEST(ConsoleWidgetTest, KeysDoNothingWhileNoInputRunsExceptScrolling)
{
    Console c;
    // Without auto-scroll the view does not follow the 60 lines to the end, which leaves room for
    // Page Down to move a full page.
    c.console.setAutoScroll(false);
    for (int i = 0; i < 60; ++i)
        c.console.append(QStringLiteral("output %1\n").arg(i));
    c.type(QStringLiteral("abc"));
    c.key(Qt::Key_Return);
    c.key(Qt::Key_Backspace);
    c.console.paste();
    EXPECT_EQ(c.entered.count(), 0);
    // Each append ended in a newline, so the last line is empty and would show any key that got
    // through.
    EXPECT_EQ(c.lastLine(), QString());
    const int top = c.console.topLine();
    c.key(Qt::Key_PageDown);
    EXPECT_EQ(c.console.topLine(), top + c.console.visibleLines());

    // Clear restarts input with the prompt it had.
    c.console.startInput(QStringLiteral("$ "));
    c.type(QStringLiteral("partial"));
    c.console.clear();
    EXPECT_EQ(logLines(c.console), QStringList{"$ "});
    EXPECT_TRUE(c.console.isInputActive());
    c.type(QStringLiteral("z"));
    EXPECT_EQ(c.lastLine(), QStringLiteral("$ z"));
}

TEST(ConsoleWidgetTest, ALongInputWidensTheLogAndKeepsTheCaretInView)
{
    Console c;
    c.console.startInput(QStringLiteral("> "));
    const QString longText(120, QLatin1Char('k'));
    c.console.setInputString(longText, 120);
    // 2 prompt columns plus 120 characters put the caret at column 122, counted from 0, so 123
    // columns are needed to show it.
    EXPECT_EQ(c.console.longestWidth(), 123);
    EXPECT_FALSE(c.console.horizontalScrollBar()->isHidden());
    EXPECT_GT(c.console.leftColumn(), 0);
    EXPECT_EQ(c.console.caretPos(), (TextLogPosition{0, 122}));
    c.key(Qt::Key_Home);
    // The view scrolls back just far enough for the caret at column 2 to be leftmost; the prompt
    // in columns 0 and 1 stays out of sight.
    EXPECT_EQ(c.console.leftColumn(), 2);
}
