// The debug I/O terminal: the input queue as the program reads it, line by line or character by
// character, the program's output landing above what is typed and not yet read, the keys, the
// context menu and the wait for input on the event queue.

#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList logLines(const TextLogWidget &log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.lineText(i);
    return lines;
}

// readChar until it gives 0.
QString readChars(TargetIOServerTerminal &terminal)
{
    QString read;
    for (int i = 0; i < 100; ++i) {
        QChar c;
        terminal.readChar(c);
        if (c.unicode() == 0)
            return read + QStringLiteral("<0>");
        read += c.unicode() == 10 ? QStringLiteral("<nl>") : QString(c);
    }
    return read;
}

// Counts the key presses that reach it from the widgets inside.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

} // namespace

TEST(TargetIOServerTerminalTest, TheQueueGivesLinesAndCharactersAsTheProgramAsks)
{
    const struct
    {
        const char *what;
        const char *typed;
        QStringList queue;
        int lines;
        bool available;
        const char *chars; // readChar until the queue is empty, and once more
    } cases[] = {
        {"nothing typed", "", {""}, 0, false, "<0>"},
        {"a line and a started one", "ab\nc", {"ab", "c"}, 1, true, "ab<nl>c<0>"},
        {"two lines pasted at once", "one\ntwo\n", {"one", "two", ""}, 2, true, "one<nl>two<nl><0>"},
        {"an empty line", "\n", {"", ""}, 1, true, "<nl><0>"},
        {"a started line only", "x", {"x"}, 0, true, "x<0>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TargetIOServerTerminal terminal;
        terminal.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(terminal.queue(), c.queue);
        EXPECT_EQ(terminal.lineAvailable(), c.lines);
        EXPECT_EQ(terminal.inputAvailable(), c.available);
        EXPECT_EQ(readChars(terminal), QString::fromLatin1(c.chars));
        EXPECT_FALSE(terminal.inputAvailable());
    }

    // Lines: the oldest first, an empty line as an empty text, none as a null text.
    TargetIOServerTerminal terminal;
    terminal.type(QStringLiteral("ab\n\nc"));
    QString line;
    terminal.readLine(line);
    EXPECT_EQ(line, QStringLiteral("ab"));
    terminal.readLine(line);
    EXPECT_FALSE(line.isNull());
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(terminal.lineAvailable(), 0);
    EXPECT_TRUE(terminal.inputAvailable());
    terminal.readLine(line);
    EXPECT_TRUE(line.isNull());
    // Clearing discards what the program has not read.
    terminal.type(QStringLiteral("d\ne\n"));
    terminal.clear();
    EXPECT_EQ(terminal.queue(), QStringList{QString()});
    EXPECT_FALSE(terminal.inputAvailable());
    EXPECT_EQ(terminal.lineCount(), 1);
    EXPECT_EQ(terminal.lineText(0), QString());
}

TEST(TargetIOServerTerminalTest, OutputLandsAboveWhatIsTypedAndNotYetRead)
{
    TargetIOServerTerminal terminal;
    terminal.outputText(QStringLiteral("Name? "));
    terminal.type(QStringLiteral("Ad"));
    // Output while the user is typing: above the partly typed line, which stays intact.
    terminal.outputText(QStringLiteral("\ntick 1\n"));
    EXPECT_EQ(logLines(terminal), (QStringList{"Name? ", "tick 1", "Ad"}));
    terminal.type(QStringLiteral("a\nnext"));
    terminal.outputText(QStringLiteral("tick 2\n"));
    EXPECT_EQ(logLines(terminal), (QStringList{"Name? ", "tick 1", "tick 2", "Ada", "next"}));
    EXPECT_EQ(terminal.queue(), (QStringList{"Ada", "next"}));
    // What the program read stays where it was; only the rest moves down.
    QString line;
    terminal.readLine(line);
    EXPECT_EQ(line, QStringLiteral("Ada"));
    terminal.outputText(QStringLiteral("Hello, Ada\n"));
    EXPECT_EQ(logLines(terminal), (QStringList{"Name? ", "tick 1", "tick 2", "Ada", "Hello, Ada", "next"}));
    QChar c;
    terminal.readChar(c);
    terminal.outputText(QStringLiteral("!"));
    EXPECT_EQ(logLines(terminal), (QStringList{"Name? ", "tick 1", "tick 2", "Ada", "Hello, Ada", "n!ext"}));
    // The program's output alone is what it wrote.
    EXPECT_EQ(terminal.outputSoFar(), QStringLiteral("Name? \ntick 1\ntick 2\nHello, Ada\n!"));
    // A program that clears the screen clears the view; what is typed stays queued and shown.
    terminal.type(QStringLiteral("\ny"));
    terminal.outputText(QStringLiteral("\x1b[2Jscore 3\n"));
    EXPECT_EQ(logLines(terminal), (QStringList{"score 3", "ext", "y"}));
    EXPECT_EQ(terminal.queue(), (QStringList{"ext", "y"}));
    EXPECT_TRUE(terminal.outputSoFar().endsWith(QStringLiteral("!\x1b[2Jscore 3\n")));
}

TEST(TargetIOServerTerminalTest, KeysTypeEchoAndEditTheLineBeingTyped)
{
    TargetIOServerWindow window;
    TargetIOServerTerminal *terminal = window.terminal();
    window.resize(360, 120);
    window.show();
    // Backspace on an empty line changes nothing; modifier keys type nothing.
    QTest::keyClick(terminal, Qt::Key_Backspace);
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock, Qt::Key_NumLock,
                        Qt::Key_ScrollLock, Qt::Key_F5})
        QTest::keyClick(terminal, key);
    EXPECT_EQ(terminal->queue(), QStringList{QString()});
    QTest::keyClicks(terminal, QStringLiteral("ab"));
    QTest::keyClick(terminal, Qt::Key_Return);
    QTest::keyClicks(terminal, QStringLiteral("cx"));
    QTest::keyClick(terminal, Qt::Key_Backspace);
    EXPECT_EQ(terminal->queue(), (QStringList{"ab", "c"}));
    EXPECT_EQ(logLines(*terminal), (QStringList{"ab", "c"}));
    terminal->outputText(QStringLiteral("sum = 12\n"));
    saveScreen(&window, QStringLiteral("debug_io_terminal"));

    // The window's context menu: the terminal's entries; its Clear empties the queue as well.
    std::unique_ptr<QMenu> menu(window.contextMenu());
    QStringList texts;
    QAction *clear = nullptr;
    for (QAction *action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->text() == QStringLiteral("Clea&r"))
            clear = action;
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(texts, (QStringList{"&Copy", "&Paste", "Clea&r", "-", "Select &All"}));
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_EQ(terminal->queue(), QStringList{QString()});
    EXPECT_EQ(terminal->outputSoFar(), QString());
}

TEST(TargetIOServerTerminalTest, WaitingForInputSleepsOnTheEventQueueUntilSomethingIsTyped)
{
    TargetIOServerTerminal terminal;
    // Input already there: no wait.
    terminal.type(QStringLiteral("y"));
    EXPECT_TRUE(terminal.waitForInput());
    terminal.clear();

    // The wait ends when the user types, however long that takes.
    QTimer::singleShot(30, &terminal, [&] {
        EXPECT_TRUE(terminal.isWaiting());
        terminal.type(QStringLiteral("4"));
    });
    EXPECT_TRUE(terminal.waitForInput());
    EXPECT_FALSE(terminal.isWaiting());
    EXPECT_EQ(terminal.queue(), QStringList{QStringLiteral("4")});

    // Stopping the program ends the wait without input; so does clearing the terminal.
    terminal.clear();
    QTimer::singleShot(0, &terminal, &TargetIOServerTerminal::stopWaiting);
    EXPECT_FALSE(terminal.waitForInput());
    QTimer::singleShot(0, &terminal, [&] {
        terminal.type(QStringLiteral("z"));
        terminal.clear();
    });
    EXPECT_FALSE(terminal.waitForInput());
}

TEST(TargetIOServerTerminalTest, KeysTheTerminalTakesDoNotReachTheWindowsAroundIt)
{
    KeyRecorder outer;
    auto *window = new TargetIOServerWindow(&outer);
    outer.resize(360, 120);
    outer.show();
    TargetIOServerTerminal *terminal = window->terminal();
    QTest::keyClicks(terminal, QStringLiteral("a "));
    QTest::keyClick(terminal, Qt::Key_Backspace);
    QTest::keyClick(terminal, Qt::Key_Return);
    QTest::keyClick(terminal, Qt::Key_Enter);
    EXPECT_EQ(terminal->queue(), (QStringList{"a", "", ""}));
    EXPECT_TRUE(outer.keys.isEmpty());
    // Keys that type nothing go on as before.
    QTest::keyClick(terminal, Qt::Key_F5);
    EXPECT_EQ(outer.keys, QList<int>{Qt::Key_F5});
}
