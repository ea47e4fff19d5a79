#include "CodeEditTestSupport.h"

#include <QInputDialog>
#include <QTimer>

namespace {

using MoveCommand = void (CodeEdit::*)();

struct MoveCase
{
    const char *name;
    QStringList lines;
    QCodeBufferPosition from;
    MoveCommand command;
    QCodeBufferPosition to;
};

// An editor with the lines and the caret placed, nothing selected.
void prepareMove(CodeEdit *e, const QStringList &lines, QCodeBufferPosition caret)
{
    e->setLines(lines);
    e->setCaretPosition(caret.column, caret.line);
}

std::string movePositionText(QCodeBufferPosition p)
{
    return "(" + std::to_string(p.line) + "," + std::to_string(p.column) + ")";
}

} // namespace

TEST(CodeEditMovement, CommandsFollowTheWordAndLineRules)
{
    const QStringList fooBar{QStringLiteral("foo  bar")};
    const QStringList words{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("one two  "), QStringLiteral("w")};
    const QStringList indented{QStringLiteral("    x = 1;"), QStringLiteral("   "), QStringLiteral("  bcd")};
    const MoveCase cases[] = {
        {"word right over a word and blanks", fooBar, {0, 0}, &CodeEdit::wordRight, {0, 5}},
        {"word right from a blank", fooBar, {0, 3}, &CodeEdit::wordRight, {0, 5}},
        {"word left from the end", fooBar, {0, 8}, &CodeEdit::wordLeft, {0, 5}},
        {"word left over blanks and a word", fooBar, {0, 5}, &CodeEdit::wordLeft, {0, 0}},
        {"word right from punctuation", {QStringLiteral("a.b")}, {0, 1}, &CodeEdit::wordRight, {0, 2}},
        {"word right passes punctuation and blanks", {QStringLiteral("a..  b")}, {0, 1}, &CodeEdit::wordRight, {0, 5}},
        {"word right wraps and skips indentation", {QStringLiteral("ab"), QStringLiteral("  cd")}, {0, 2},
         &CodeEdit::wordRight, {1, 2}},
        {"word left wraps to the last word above", words, {3, 0}, &CodeEdit::wordLeft, {2, 4}},
        {"word left at the document start", fooBar, {0, 0}, &CodeEdit::wordLeft, {0, 0}},
        {"word right at the document end", fooBar, {0, 8}, &CodeEdit::wordRight, {0, 8}},
        {"word left past the line end", words, {2, 9}, &CodeEdit::wordLeft, {2, 4}},
        {"char left wraps", words, {1, 0}, &CodeEdit::charLeft, {0, 1}},
        {"char right wraps", words, {0, 1}, &CodeEdit::charRight, {1, 0}},
        {"char right at the document end", fooBar, {0, 8}, &CodeEdit::charRight, {0, 8}},
        {"char left at the document start", fooBar, {0, 0}, &CodeEdit::charLeft, {0, 0}},
        {"line start goes to the text", indented, {0, 9}, &CodeEdit::lineStart, {0, 4}},
        {"line start from the text goes to column 0", indented, {0, 4}, &CodeEdit::lineStart, {0, 0}},
        {"line start from column 0 goes to the text", indented, {0, 0}, &CodeEdit::lineStart, {0, 4}},
        {"line start on a blank line", indented, {1, 2}, &CodeEdit::lineStart, {1, 0}},
        {"text start", indented, {0, 9}, &CodeEdit::textStart, {0, 4}},
        {"text start on a blank line", indented, {1, 3}, &CodeEdit::textStart, {1, 0}},
        {"line end", indented, {0, 1}, &CodeEdit::lineEnd, {0, 10}},
        {"next line end", indented, {1, 1}, &CodeEdit::lineNextEnd, {2, 5}},
        {"line up on the first line", fooBar, {0, 3}, &CodeEdit::lineUp, {0, 3}},
        {"line down on the last line", fooBar, {0, 3}, &CodeEdit::lineDown, {0, 3}},
        {"document end", words, {0, 0}, &CodeEdit::documentEnd, {3, 1}},
        {"document start", words, {2, 3}, &CodeEdit::documentStart, {0, 0}},
    };
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    for (const MoveCase &c : cases) {
        prepareMove(e, c.lines, c.from);
        ASSERT_EQ(e->caret(), c.from) << c.name;
        (e->*c.command)();
        EXPECT_EQ(e->caret(), c.to) << c.name << ": at " << movePositionText(e->caret());
        EXPECT_FALSE(e->hasSelection()) << c.name;
    }
}

TEST(CodeEditMovement, WordMovesAtTheEdgesLeaveTheSelectionAlone)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    prepareMove(e, {QStringLiteral("foo bar")}, {0, 7});
    e->setSelection(QCodeBufferRange({0, 0}, {0, 7}));
    e->wordRight();
    EXPECT_TRUE(e->hasSelection());
    e->setCaretPosition(0, 0);
    e->setSelection(QCodeBufferRange({0, 7}, {0, 0}));
    e->wordLeft();
    EXPECT_TRUE(e->hasSelection());
    EXPECT_EQ(e->selectedText(), QStringLiteral("foo bar"));
}

TEST(CodeEditMovement, VerticalMovesKeepTheScreenColumn)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    // Through a short line and back to the goal column.
    prepareMove(e, {QString(50, QLatin1Char('x')), QStringLiteral("0123456789"), QString(50, QLatin1Char('y'))}, {0, 40});
    e->lineDown();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 10));
    e->lineDown();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(2, 40));
    e->lineUp();
    e->lineUp();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 40));

    // A tab before the caret: the screen column stays, not the character count.
    e->options.tabSize = 4;
    prepareMove(e, {QStringLiteral("abcdefgh"), QStringLiteral("\tab"), QStringLiteral("abcdefgh")}, {0, 5});
    e->lineDown();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 2));
    e->lineDown();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(2, 5));
    e->options.tabSize = 2;
}

TEST(CodeEditMovement, MovesWithASelectionCollapseItFirst)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    const QStringList lines{QStringLiteral("zero line"), QStringLiteral("one line"), QStringLiteral("two line"),
                            QStringLiteral("three line")};
    const struct
    {
        const char *name;
        MoveCommand command;
        QCodeBufferPosition to;
    } cases[] = {
        {"char left to the start", &CodeEdit::charLeft, {1, 3}},
        {"char right to the end", &CodeEdit::charRight, {2, 5}},
        {"line up from the start", &CodeEdit::lineUp, {0, 3}},
        {"line down from the end", &CodeEdit::lineDown, {3, 5}},
    };
    for (const auto &c : cases) {
        prepareMove(e, lines, {2, 5});
        // The anchor is the later position: start and end are ordered, not anchor and end.
        e->setSelection(QCodeBufferRange({2, 5}, {1, 3}));
        (e->*c.command)();
        EXPECT_EQ(e->caret(), c.to) << c.name << ": at " << movePositionText(e->caret());
        EXPECT_FALSE(e->hasSelection()) << c.name;
    }
}

TEST(CodeEditMovement, ExtendVariantsKeepTheAnchor)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    const QStringList lines{QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("delta epsilon")};
    const struct
    {
        const char *name;
        QList<MoveCommand> commands;
        QString selected;
        QCodeBufferPosition caret;
    } cases[] = {
        {"char right twice", {&CodeEdit::charRightExtend, &CodeEdit::charRightExtend}, QStringLiteral("ph"), {0, 4}},
        {"char left wraps", {&CodeEdit::lineDownExtend, &CodeEdit::lineStartExtend, &CodeEdit::charLeftExtend},
         QStringLiteral("pha beta"), {0, 10}},
        {"word right", {&CodeEdit::wordRightExtend}, QStringLiteral("pha "), {0, 6}},
        {"word left then right", {&CodeEdit::wordLeftExtend, &CodeEdit::wordRightExtend}, QStringLiteral("pha "),
         {0, 6}},
        {"line down then line end", {&CodeEdit::lineDownExtend, &CodeEdit::lineEndExtend},
         QStringLiteral("pha beta\ngamma"), {1, 5}},
        {"document end", {&CodeEdit::documentEndExtend}, QStringLiteral("pha beta\ngamma\ndelta epsilon"), {2, 13}},
        {"document start", {&CodeEdit::documentStartExtend}, QStringLiteral("al"), {0, 0}},
        {"line start", {&CodeEdit::lineStartExtend}, QStringLiteral("al"), {0, 0}},
        {"line up to the anchor", {&CodeEdit::lineDownExtend, &CodeEdit::lineUpExtend}, QString(), {0, 2}},
    };
    for (const auto &c : cases) {
        prepareMove(e, lines, {0, 2});
        for (MoveCommand command : c.commands)
            (e->*command)();
        EXPECT_EQ(e->selectedText(), c.selected) << c.name;
        EXPECT_EQ(e->caret(), c.caret) << c.name << ": at " << movePositionText(e->caret());
        if (e->hasSelection()) {
            EXPECT_EQ(e->selection().anchor, QCodeBufferPosition(0, 2)) << c.name;
            EXPECT_EQ(e->selection().end, e->caret()) << c.name;
        }
    }
}

TEST(CodeEditMovement, VirtualSpaceLetsTheCaretPassTheLineEnd)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->options.virtualSpace = true;
    prepareMove(e, {QStringLiteral("abc"), QStringLiteral("defgh")}, {0, 3});
    e->charRight();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 4));
    e->lineDown();
    e->lineUp();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 4));
    e->wordRight();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 0));
    e->setCaretPosition(9, 0);
    e->wordLeft();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));
    e->setCaretPosition(9, 0);
    e->limitCursor();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 3));
    e->options.virtualSpace = false;
    // Without virtual space the caret is clamped into the text.
    e->setCaretPosition(9, 0);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 3));
}

TEST(CodeEditMovement, ChunksPagesAndWindowEdges)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    prepareMove(e, lines, {0, 3});
    const int page = e->visibleLines();
    ASSERT_GT(page, 5);
    e->lineDownChunk();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(5, 3));
    e->lineUpChunk();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 3));
    e->pageDown();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(page, 3));
    EXPECT_EQ(e->topLine(), page);
    e->topOfWindow();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(page, 3));
    e->bottomOfWindow();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(2 * page - 1, 3));
    e->pageUpExtend();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(page - 1, 3));
    EXPECT_EQ(e->selection().anchor, QCodeBufferPosition(2 * page - 1, 3));
    e->pageUp();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 3));
    EXPECT_EQ(e->topLine(), 0);
    EXPECT_FALSE(e->hasSelection());
}

TEST(CodeEditMovement, SelectCommands)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    const struct
    {
        const char *name;
        QString line;
        int column;
        MoveCommand command;
        QString selected;
        int caretColumn;
    } cases[] = {
        {"word from the blank before it", QStringLiteral("foo bar"), 3, &CodeEdit::selectWord, QStringLiteral("bar"), 7},
        {"word before trailing blanks", QStringLiteral("foo   "), 6, &CodeEdit::selectWord, QStringLiteral("foo"), 3},
        {"word from its middle", QStringLiteral("x sum_2 y"), 4, &CodeEdit::selectWord, QStringLiteral("sum_2"), 7},
        {"a lone punctuation character", QStringLiteral("a + b"), 2, &CodeEdit::selectWord, QStringLiteral("+"), 3},
        {"nothing on a blank line", QStringLiteral("   "), 1, &CodeEdit::selectWord, QString(), 1},
        {"line with its break", QStringLiteral("foo bar"), 2, &CodeEdit::selectLine, QStringLiteral("foo bar\n"), 2},
        {"all without moving the caret", QStringLiteral("foo bar"), 2, &CodeEdit::selectAll,
         QStringLiteral("first\nfoo bar"), 2},
    };
    for (const auto &c : cases) {
        prepareMove(e, {QStringLiteral("first"), c.line, QStringLiteral("")}, {1, c.column});
        (e->*c.command)();
        EXPECT_EQ(e->selectedText().left(c.selected.size()), c.selected) << c.name;
        EXPECT_EQ(e->hasSelection(), !c.selected.isEmpty()) << c.name;
        EXPECT_EQ(e->caret(), QCodeBufferPosition(1, c.caretColumn)) << c.name;
    }

    // Without skipping blanks, a blank or punctuation at the caret selects nothing.
    prepareMove(e, {QStringLiteral("foo bar")}, {0, 3});
    e->selectWordAtCaret(false);
    EXPECT_FALSE(e->hasSelection());
    e->setCaretPosition(5, 0);
    e->selectWordAtCaret(false);
    EXPECT_EQ(e->selectedText(), QStringLiteral("bar"));
}

TEST(CodeEditMovement, WordAtTheCaretAndCurrentWord)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    const struct
    {
        int column;
        QString word;
    } cases[] = {{0, QStringLiteral("a")}, {2, QStringLiteral("bc")}, {3, QStringLiteral("bc")},
                 {1, QStringLiteral(".")}, {4, QString()},           {6, QString()}};
    for (const auto &c : cases) {
        prepareMove(e, {QStringLiteral("a.bc d"), QStringLiteral("second")}, {0, c.column});
        EXPECT_EQ(e->wordAtCaret(), c.word) << "column " << c.column;
        EXPECT_EQ(e->currentWord(), c.word) << "column " << c.column;
    }
    prepareMove(e, {QStringLiteral("a.bc d"), QStringLiteral("second")}, {0, 2});
    EXPECT_EQ(e->charBeforeCaret(), QLatin1Char('.'));
    EXPECT_EQ(e->lineEndPosition(1), QCodeBufferPosition(0, 7));
    e->setSelection(QCodeBufferRange({0, 5}, {0, 2}));
    EXPECT_EQ(e->currentWord(), QStringLiteral("bc "));
    // A selection over two lines gives the word at the caret.
    e->setSelection(QCodeBufferRange({1, 3}, {0, 2}));
    EXPECT_EQ(e->currentWord(), QStringLiteral("bc"));
    e->setCaretPosition(0, 0);
    EXPECT_TRUE(e->charBeforeCaret().isNull());
}

TEST(CodeEditMovement, GotoLineIsOneBasedAndClamped)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    prepareMove(e, {QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("ccc")}, {2, 2});
    e->setSelection(QCodeBufferRange({0, 0}, {2, 2}));
    e->gotoLine(1);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));
    EXPECT_FALSE(e->hasSelection());
    e->gotoLine(2);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 0));
    e->gotoLine(40);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(2, 0));

    // The dialog offers the caret's line and the range of lines.
    bool shownDialog = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownDialog = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Go To Line"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Enter Line Number"));
        EXPECT_EQ(dialog->intValue(), 3);
        EXPECT_EQ(dialog->intMinimum(), 1);
        EXPECT_EQ(dialog->intMaximum(), 4);
        dialog->setIntValue(2);
        dialog->accept();
    });
    e->gotoLine();
    EXPECT_TRUE(shownDialog);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 0));
}

TEST(CodeEditMovement, WordKeysReachTheCommands)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    prepareMove(e, {QStringLiteral("one two three")}, {0, 0});
    pressKey(e, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 4));
    pressKey(e, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->selectedText(), QStringLiteral("two "));
    pressKey(e, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 4));
    EXPECT_FALSE(e->hasSelection());
}

TEST(CodeEditMovement, MovesAreRecordedAndReplayed)
{
    struct Guard
    {
        ~Guard() { CodeEdit::cancelRecording(); }
    } guard;
    ShownEditor first, second;
    const QStringList lines{QStringLiteral("f(a) b"), QStringLiteral("  cd ef")};
    prepareMove(first.edit, lines, {0, 0});
    prepareMove(second.edit, lines, {0, 0});
    CodeEdit::startRecording();
    first.edit->wordRight();
    first.edit->matchDelimiter();
    first.edit->lineDownChunk();
    first.edit->lineStart();
    first.edit->wordRightExtend();
    // Commands run by another command record nothing of their own.
    first.edit->lineNextEnd();
    first.edit->topOfWindowExtend();
    CodeEdit::stopRecording();
    QList<int> codes;
    for (const CodeEdit::RecordedStep &step : CodeEdit::recording())
        codes << step.code;
    EXPECT_EQ(codes, (QList<int>{52, 101, 59, 60, 53, 66, 36}));
    second.edit->playRecording();
    EXPECT_EQ(second.edit->caret(), first.edit->caret());
    EXPECT_EQ(second.edit->selectedText(), first.edit->selectedText());
}
