#include "CommandTestSupport.h"

namespace {

struct LineCommandCase
{
    const char *name;
    QStringList lines;
    QCodeBufferPosition caret;
    void (CodeEdit::*command)();
    QStringList expected;
    QCodeBufferPosition caretAfter;
};

} // namespace

TEST(CodeEditLineEdit, CommandsChangeTheTextInOneUndoStep)
{
    const LineCommandCase cases[] = {
        {"back at the start", {"ab"}, {0, 0}, &CodeEdit::deleteBack, {"ab"}, {0, 0}},
        {"back joins lines", {"ab", "cd"}, {1, 0}, &CodeEdit::deleteBack, {"abcd"}, {0, 2}},
        {"forward joins lines", {"ab", "cd"}, {0, 2}, &CodeEdit::deleteForward, {"abcd"}, {0, 2}},
        {"forward at the end", {"ab"}, {0, 2}, &CodeEdit::deleteForward, {"ab"}, {0, 2}},
        {"word left", {"foo  bar baz"}, {0, 8}, &CodeEdit::deleteWordLeft, {"foo   baz"}, {0, 5}},
        {"word left over a line break", {"foo bar", "x"}, {1, 0}, &CodeEdit::deleteWordLeft, {"foo x"}, {0, 4}},
        {"word right", {"foo  bar"}, {0, 0}, &CodeEdit::deleteWordRight, {"bar"}, {0, 0}},
        {"word right on punctuation", {"a..  b"}, {0, 1}, &CodeEdit::deleteWordRight, {"ab"}, {0, 1}},
        {"word at the caret", {"foo bar"}, {0, 3}, &CodeEdit::deleteWord, {"foo "}, {0, 4}},
        {"word at the end of blanks", {"foo   "}, {0, 6}, &CodeEdit::deleteWord, {"   "}, {0, 0}},
        {"line", {"one", "two", "three"}, {1, 2}, &CodeEdit::deleteLine, {"one", "three"}, {1, 0}},
        {"last line", {"one", "two"}, {1, 1}, &CodeEdit::deleteLine, {"one", ""}, {1, 0}},
        {"start of line", {"abcdef"}, {0, 4}, &CodeEdit::deleteStartOfLine, {"ef"}, {0, 0}},
        {"end of line", {"abcdef", "x"}, {0, 4}, &CodeEdit::deleteEndOfLine, {"abcd", "x"}, {0, 4}},
        {"paragraph from a blank line", {"", " ", "a", "b", "", "c"}, {0, 0}, &CodeEdit::deleteSentence,
         {"", "c"}, {0, 0}},
        {"paragraph at the end", {"a", "b"}, {0, 1}, &CodeEdit::deleteSentence, {"a"}, {0, 1}},
        {"join", {"ab", "  cd", "e"}, {0, 0}, &CodeEdit::joinLine, {"ab  cd", "e"}, {0, 2}},
        {"join on the last line", {"ab", "cd"}, {1, 0}, &CodeEdit::joinLine, {"ab", "cd"}, {1, 0}},
        {"break", {"abcd"}, {0, 2}, &CodeEdit::breakLine, {"ab", "cd"}, {0, 2}},
        {"line above", {"ab", "cd"}, {1, 1}, &CodeEdit::insertLineAbove, {"ab", "", "cd"}, {1, 0}},
        {"line below", {"ab", "cd"}, {0, 1}, &CodeEdit::insertLineBelow, {"ab", "", "cd"}, {1, 0}},
        {"transpose first line", {"one", "two", "three"}, {0, 1}, &CodeEdit::transposeLines,
         {"two", "one", "three"}, {1, 0}},
        {"transpose middle line", {"one", "two", "three"}, {1, 1}, &CodeEdit::transposeLines,
         {"two", "one", "three"}, {1, 0}},
        {"transpose last line", {"one", "two", "three"}, {2, 1}, &CodeEdit::transposeLines,
         {"one", "three", "two"}, {2, 0}},
        {"transpose words", {"alpha beta"}, {0, 7}, &CodeEdit::transposeWords, {"beta alpha"}, {0, 5}},
        {"transpose words after the last", {"alpha, beta;"}, {0, 12}, &CodeEdit::transposeWords,
         {"beta, alpha;"}, {0, 6}},
        {"transpose words over lines", {"one", "two"}, {1, 0}, &CodeEdit::transposeWords, {"two", "one"}, {1, 0}},
        {"trailing blanks", {"x = 1;   ", "y \t", "z"}, {0, 9}, &CodeEdit::deleteTrailingWhitespace,
         {"x = 1;", "y", "z"}, {0, 6}},
    };
    for (const auto &t : cases) {
        CommandEditor c(t.lines);
        c.e.options.indentMode = 0;
        c.caretAt(t.caret.line, t.caret.column);
        if (t.expected == t.lines) {
            (c.e.*t.command)();
            EXPECT_TRUE(c.e.undoList().isEmpty()) << t.name;
        } else {
            c.runAsOneStep([&] { (c.e.*t.command)(); }, t.name);
        }
        EXPECT_EQ(c.lines(), t.expected) << t.name;
        EXPECT_EQ(c.e.caret(), t.caretAfter) << t.name;
        if (t.expected != t.lines)
            c.expectUndoRestores();
    }
}

TEST(CodeEditLineEdit, BackspaceAtTheEndOfIndentationStepsToThePreviousStop)
{
    const struct
    {
        const char *text;
        int column;
        bool useTabs;
        const char *expected;
        int view;
    } cases[] = {
        {"        x", 8, false, "    x", 4},
        {"        x", 8, true, "\tx", 4},
        {"      x", 6, false, "    x", 4},
        {"  x", 2, false, "x", 0},
        // Not at the end of the indentation: one character.
        {"        x", 5, false, "       x", 4},
    };
    for (const auto &t : cases) {
        CommandEditor c({QString::fromLatin1(t.text)});
        c.e.options.indentMode = 1;
        c.e.options.useTabs = t.useTabs;
        c.caretAt(0, t.column);
        c.runAsOneStep([&] { c.e.deleteBack(); }, t.text);
        EXPECT_EQ(c.lines(), QStringList{QString::fromLatin1(t.expected)}) << t.text;
        EXPECT_EQ(c.caretView(), t.view) << t.text;
        c.expectUndoRestores();
    }
}

TEST(CodeEditLineEdit, DeleteWordLeftTakesTheSelectionAndTheWordBeforeIt)
{
    CommandEditor c({QStringLiteral("one two three")});
    c.e.setSelection(QCodeBufferPosition(0, 8), QCodeBufferPosition(0, 13));
    c.caretAt(0, 13);
    c.runAsOneStep([&] { c.e.deleteWordLeft(); }, "word left");
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("one ")});
    EXPECT_FALSE(c.e.hasSelection());
    c.expectUndoRestores();
}

TEST(CodeEditLineEdit, BreakLineKeepsTheIndentationOfTheNewLine)
{
    CommandEditor c({QStringLiteral("    ab cd")});
    c.e.options.indentMode = 1;
    c.caretAt(0, 7);
    c.e.breakLine();
    EXPECT_EQ(c.lines(), (QStringList{"    ab ", "    cd"}));
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(0, 7));
}

TEST(CodeEditLineEdit, LineAboveTakesTheIndentationOfTheCaretLine)
{
    const struct
    {
        const char *name;
        int indentMode;
        int column;
        QStringList expected;
        QCodeBufferPosition caret;
    } cases[] = {
        {"indent mode, caret in the text", 1, 6, {"{", "    ", "    foo();"}, {1, 4}},
        {"indent mode, caret on the text's start", 1, 4, {"{", "    ", "    foo();"}, {1, 4}},
        {"smart mode", 2, 6, {"{", "    ", "    foo();"}, {1, 4}},
        {"smart mode, caret on the text's start", 2, 4, {"{", "    ", "    foo();"}, {1, 4}},
        // Without automatic indentation the line keeps its own and the new one has none.
        {"no indentation", 0, 6, {"{", "", "    foo();"}, {1, 0}},
    };
    for (const auto &t : cases) {
        CommandEditor c({QStringLiteral("{"), QStringLiteral("    foo();")});
        c.e.options.indentMode = t.indentMode;
        c.caretAt(1, t.column);
        c.runAsOneStep([&] { c.e.insertLineAbove(); }, t.name);
        EXPECT_EQ(c.lines(), t.expected) << t.name;
        EXPECT_EQ(c.e.caret(), t.caret) << t.name;
        c.expectUndoRestores();
    }
}

TEST(CodeEditLineEdit, VirtualSpaceIsFilledBeforeDeletingForward)
{
    CommandEditor c({QStringLiteral("ab"), QStringLiteral("cd")});
    c.caretAt(0, 4);
    c.e.deleteForward();
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("ab  cd")});
}

TEST(CodeEditLineEdit, ReadOnlyEditorKeepsItsText)
{
    CommandEditor c({QStringLiteral("one two"), QStringLiteral("three  ")});
    c.e.setReadOnly(Edit::ReadOnlyView, true);
    c.caretAt(1, 2);
    for (void (CodeEdit::*command)() :
         {&CodeEdit::deleteBack, &CodeEdit::deleteForward, &CodeEdit::deleteWordLeft, &CodeEdit::deleteWordRight,
          &CodeEdit::deleteWord, &CodeEdit::deleteLine, &CodeEdit::deleteStartOfLine, &CodeEdit::deleteEndOfLine,
          &CodeEdit::deleteSentence, &CodeEdit::joinLine, &CodeEdit::breakLine, &CodeEdit::insertLineAbove,
          &CodeEdit::insertLineBelow, &CodeEdit::transposeLines, &CodeEdit::transposeWords,
          &CodeEdit::deleteTrailingWhitespace})
        (c.e.*command)();
    EXPECT_EQ(c.lines(), (QStringList{"one two", "three  "}));
    EXPECT_TRUE(c.e.undoList().isEmpty());
}

TEST(CodeEditLineEdit, DeleteOfASelectionIsRecordedAndReplayed)
{
    struct Guard
    {
        ~Guard() { CodeEdit::cancelRecording(); }
    } guard;
    const QStringList lines{QStringLiteral("one two"), QStringLiteral("three")};
    CommandEditor c(lines);
    CodeEdit::startRecording();
    c.e.wordRightExtend();
    c.e.del();
    c.e.del();
    CodeEdit::stopRecording();
    EXPECT_EQ(c.lines(), (QStringList{"wo", "three"}));
    QList<int> codes;
    for (const CodeEdit::RecordedStep &s : CodeEdit::recording())
        codes << s.code;
    EXPECT_EQ(codes, (QList<int>{53, 8, 8}));

    CommandEditor d(lines);
    d.e.playRecording();
    EXPECT_EQ(d.lines(), c.lines());
}

TEST(CodeEditLineEdit, RecordedCommandsReplayAsWholeCommands)
{
    CommandEditor c({QStringLiteral("one"), QStringLiteral("two")});
    c.e.options.indentMode = 1;
    CodeEdit::startRecording();
    c.e.transposeLines();
    c.e.insertLineBelow();
    c.e.tab();
    c.e.uppercase();
    c.e.cast(QStringLiteral("int"));
    CodeEdit::stopRecording();
    QList<int> codes;
    for (const CodeEdit::RecordedStep &s : CodeEdit::recording())
        codes << s.code;
    // The line break inside insertLineBelow is part of that command; cast records nothing.
    EXPECT_EQ(codes, (QList<int>{109, 93, 82, 86}));

    CommandEditor d({QStringLiteral("one"), QStringLiteral("two")});
    d.e.options.indentMode = 1;
    d.e.playRecording();
    EXPECT_EQ(d.lines(), c.lines());
}
