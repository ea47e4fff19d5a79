#include "CommandTestSupport.h"

#include <QLineEdit>

TEST(CodeEditIndent, WhitespaceStringCoversTheViewColumnsFromItsStart)
{
    EXPECT_EQ(CodeEdit::whitespaceString(true, 4, 7, 2), QStringLiteral("\t\t "));
    EXPECT_EQ(CodeEdit::whitespaceString(false, 4, 7, 2), QStringLiteral("       "));
    EXPECT_EQ(CodeEdit::whitespaceString(true, 4, 1, 2), QStringLiteral(" "));
    EXPECT_EQ(CodeEdit::whitespaceString(true, 4, 8, 0), QStringLiteral("\t\t"));
    EXPECT_EQ(CodeEdit::whitespaceString(true, 4, -3, 0), QString());
}

TEST(CodeEditIndent, WidthsCountTabsToTheirStops)
{
    CommandEditor c({QStringLiteral(" \t x"), QStringLiteral("\t\t"), QString()});
    EXPECT_EQ(c.e.indentWidth(0), 5);
    EXPECT_EQ(c.e.indentWidth(1), 8);
    EXPECT_EQ(c.e.indentWidth(2), 0);
    EXPECT_EQ(c.e.indentWidth(-1), 0);
    // A form feed counts one column; tab stops are taken from the start column.
    EXPECT_EQ(c.e.leadingWhitespaceWidth(QStringLiteral("\f\tx"), 0), 4);
    EXPECT_EQ(c.e.leadingWhitespaceWidth(QStringLiteral("\tx"), 3), 1);
}

TEST(CodeEditIndent, TabWithoutSelectionAdvancesToTheNextIndentStop)
{
    const struct
    {
        const char *text;
        int column;
        bool useTabs;
        const char *expected;
        int view;
    } cases[] = {
        {"abcdef", 6, false, "abcdef  ", 8},
        {"abcd", 4, false, "abcd    ", 8},
        // The run the caret touches is rebuilt as a whole.
        {"xx  ", 4, true, "xx\t\t", 8},
        {"a  b", 1, true, "a\t  b", 6},
        // Virtual space is filled first.
        {"ab", 5, false, "ab      ", 8},
    };
    for (const auto &t : cases) {
        CommandEditor c({QString::fromLatin1(t.text)});
        c.e.options.useTabs = t.useTabs;
        c.caretAt(0, t.column);
        c.runAsOneStep([&] { c.e.tab(); }, t.text);
        EXPECT_EQ(c.lines(), QStringList{QString::fromLatin1(t.expected)}) << t.text;
        EXPECT_EQ(c.caretView(), t.view) << t.text;
        EXPECT_EQ(CodeEdit::transactionName(c.e.undoList().first()), QStringLiteral("Typing"));
        c.expectUndoRestores();
    }
}

TEST(CodeEditIndent, TabAndBacktabOnASelectionWorkOnItsWholeLines)
{
    CommandEditor c({QStringLiteral("a"), QStringLiteral("  b"), QStringLiteral("c")});
    // Ending at column 0 of line 2 leaves line 2 out.
    c.e.setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(2, 0));
    c.runAsOneStep([&] { c.e.tab(); }, "tab");
    EXPECT_EQ(c.lines(), (QStringList{"    a", "      b", "c"}));
    EXPECT_EQ(CodeEdit::transactionName(c.e.undoList().first()), QStringLiteral("Indent"));
    EXPECT_EQ(c.e.selection().begin(), QCodeBufferPosition(0, 0));
    EXPECT_EQ(c.e.selection().last(), QCodeBufferPosition(2, 0));
    EXPECT_EQ(c.e.caret().column, 0);
    c.expectUndoRestores();

    // Ending at column 1 of line 2 includes it; lines with less than a level lose what they have.
    c.e.setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(2, 1));
    c.runAsOneStep([&] { c.e.backtab(); }, "backtab");
    EXPECT_EQ(c.lines(), (QStringList{"a", "  b", "c"}));
    EXPECT_EQ(CodeEdit::transactionName(c.e.undoList().first()), QStringLiteral("Outdent"));
    EXPECT_EQ(c.e.selection().last(), QCodeBufferPosition(3, 0));
    c.expectUndoRestores();
}

TEST(CodeEditIndent, BacktabWithoutSelectionOnlyMovesToThePreviousStop)
{
    const struct
    {
        int view, expected;
    } cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 4}, {8, 4}};
    for (const auto &t : cases) {
        CommandEditor c({QStringLiteral("0123456789")});
        c.caretAt(0, t.view);
        c.e.backtab();
        EXPECT_EQ(c.caretView(), t.expected) << t.view;
        EXPECT_EQ(c.lines(), QStringList{QStringLiteral("0123456789")});
        EXPECT_TRUE(c.e.undoList().isEmpty());
    }
}

TEST(CodeEditIndent, LineIndentAndOutdentKeepTheCaretOnItsText)
{
    for (const bool tabs : {false, true}) {
        CommandEditor c({QStringLiteral("one"), QStringLiteral("  foo()")});
        c.e.options.useTabs = tabs;
        c.caretAt(1, 4);
        c.runAsOneStep([&] { c.e.lineIndent(); }, "indent");
        EXPECT_EQ(c.e.buffer().text(1), tabs ? QStringLiteral("\t  foo()") : QStringLiteral("      foo()"));
        EXPECT_EQ(c.caretView(), 8) << tabs;
        c.expectUndoRestores();
        c.caretAt(1, tabs ? 5 : 8);
        c.runAsOneStep([&] { c.e.lineOutdent(); }, "outdent");
        EXPECT_EQ(c.e.buffer().text(1), QStringLiteral("  foo()"));
        EXPECT_EQ(c.caretView(), 4) << tabs;
        c.expectUndoRestores();
        c.caretAt(1, 4);
        // Less than a level of indentation is all removed.
        c.e.lineOutdent();
        EXPECT_EQ(c.e.buffer().text(1), QStringLiteral("foo()"));
        EXPECT_EQ(c.e.caret().column, 0);
        c.e.lineOutdent();
        EXPECT_EQ(c.e.buffer().text(1), QStringLiteral("foo()"));
        EXPECT_EQ(c.e.buffer().text(0), QStringLiteral("one"));
    }
}

TEST(CodeEditIndent, EnterCopiesTheIndentationInIndentMode)
{
    CommandEditor c({QStringLiteral("    foo")});
    c.e.options.indentMode = 1;
    c.caretAt(0, 7);
    c.runAsOneStep([&] { c.e.enter(); }, "enter");
    // The indentation of an empty new line is only the caret's place until text is typed.
    EXPECT_EQ(c.lines(), (QStringList{"    foo", ""}));
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(1, 4));
    c.expectUndoRestores();
    c.caretAt(1, 4);
    typeKeys(&c.e, QStringLiteral("x"));
    EXPECT_EQ(c.lines(), (QStringList{"    foo", "    x"}));

    // Splitting a line inside its text indents the rest; inside the indentation, only up to the
    // caret.
    CommandEditor d({QStringLiteral("    foo bar"), QStringLiteral("    baz")});
    d.e.options.indentMode = 1;
    d.caretAt(0, 8);
    d.runAsOneStep([&] { d.e.enter(); }, "enter");
    EXPECT_EQ(d.lines(), (QStringList{"    foo ", "    bar", "    baz"}));
    EXPECT_EQ(d.e.caret(), QCodeBufferPosition(1, 4));
    d.expectUndoRestores();
    d.caretAt(2, 2);
    d.e.enter();
    EXPECT_EQ(d.lines(), (QStringList{"    foo ", "    bar", "  ", "    baz"}));

    // Without automatic indentation the new line starts at column 0.
    CommandEditor n({QStringLiteral("    foo")});
    n.e.options.indentMode = 0;
    n.caretAt(0, 7);
    n.e.enter();
    EXPECT_EQ(n.e.caret(), QCodeBufferPosition(1, 0));
}

TEST(CodeEditIndent, EnterInOverwriteModeOnlyMovesToTheNextLine)
{
    CommandEditor c({QStringLiteral("  ab"), QStringLiteral("cdef")});
    OverwriteGuard guard{c.e};
    c.e.setOverwrite(true);
    c.e.options.indentMode = 1;
    c.caretAt(0, 3);
    c.e.enter();
    EXPECT_EQ(c.lines(), (QStringList{"  ab", "cdef"}));
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(1, 2));
    EXPECT_TRUE(c.e.undoList().isEmpty());
}

TEST(CodeEditIndent, SmartIndenterFollowsBracesAndControlKeywords)
{
    enum Action { Enter, TypeClosing, TypeOpening };
    const struct
    {
        const char *name;
        QStringList lines;
        int caretColumn;  // on the last line
        Action action;
        bool openingBrace, closingBrace;
        QStringList expected;
        int view;
    } cases[] = {
        {"keyword after brace", {"void f()", "{", "    if (a)"}, 10, Enter, false, false,
         {"void f()", "{", "    if (a)", "        "}, 8},
        {"statement ends the keyword level", {"void f()", "{", "    if (a)", "        x();"}, 12, Enter, false, false,
         {"void f()", "{", "    if (a)", "        x();", "    "}, 4},
        {"closing brace closes the block", {"void f()", "{", "    x();", "}"}, 1, Enter, false, false,
         {"void f()", "{", "    x();", "}", ""}, 0},
        // Levels count from the last plain line, a blank one included.
        {"blank line is the reference", {"    {", "", "{"}, 1, Enter, false, false,
         {"    {", "", "{", "    "}, 4},
        {"words that hold keywords", {"format", "double x"}, 8, Enter, false, false,
         {"format", "double x", "        "}, 8},
        {"brace opening a keyword level", {"while (x)", "{", "y;"}, 2, Enter, false, false,
         {"while (x)", "{", "y;", "    "}, 4},
        {"closing brace typed alone", {"void f()", "{", "    x();", "    "}, 4, TypeClosing, false, false,
         {"void f()", "{", "    x();", "}"}, 1},
        {"closing brace indented with its block", {"void f()", "{", "    x();", "    "}, 4, TypeClosing, false, true,
         {"void f()", "{", "    x();", "    }"}, 5},
        {"closing brace after text", {"void f()", "{", "    x();", "    y"}, 5, TypeClosing, false, false,
         {"void f()", "{", "    x();", "    y}"}, 6},
        {"opening brace under a keyword", {"if (a)", "    "}, 4, TypeOpening, false, false,
         {"if (a)", "{"}, 1},
        {"opening brace indented", {"if (a)", "    "}, 4, TypeOpening, true, false,
         {"if (a)", "    {"}, 5},
    };
    for (const auto &t : cases) {
        CommandEditor c(t.lines);
        c.e.options.indentMode = 2;
        c.e.options.indentOpeningBrace = t.openingBrace;
        c.e.options.indentClosingBrace = t.closingBrace;
        c.caretAt(int(t.lines.size()) - 1, t.caretColumn);
        if (t.action == Enter)
            c.runAsOneStep([&] { c.e.enter(); }, t.name);
        else
            typeKeys(&c.e, t.action == TypeClosing ? QStringLiteral("}") : QStringLiteral("{"));
        EXPECT_EQ(c.lines(), t.expected) << t.name;
        EXPECT_EQ(c.caretView(), t.view) << t.name;
        EXPECT_EQ(c.e.caret().line, int(t.expected.size()) - 1) << t.name;
        if (t.action == Enter)
            c.expectUndoRestores();
    }
}

TEST(CodeEditIndent, SmartIndenterWritesTabsWhenAsked)
{
    CommandEditor c({QStringLiteral("{"), QStringLiteral("{")});
    c.e.options.indentMode = 2;
    c.e.options.useTabs = true;
    c.e.options.indentSize = 5;
    c.caretAt(1, 1);
    c.e.enter();
    EXPECT_EQ(c.lines(), (QStringList{"{", "{", "\t\t  "}));
    EXPECT_EQ(c.caretView(), 10);
}

TEST(CodeEditIndent, ReadOnlyEditorRefusesEveryIndentCommand)
{
    CommandEditor c({QStringLiteral("  a"), QStringLiteral("b")});
    c.e.setReadOnly(Edit::ReadOnlyView, true);
    c.caretAt(0, 2);
    c.e.tab();
    c.e.lineIndent();
    c.e.lineOutdent();
    c.e.enter();
    c.e.setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(1, 1));
    c.e.tab();
    c.e.backtab();
    EXPECT_EQ(c.lines(), (QStringList{"  a", "b"}));
    EXPECT_TRUE(c.e.undoList().isEmpty());
}

TEST(CodeEditIndent, TabKeysIndentInsteadOfMovingTheFocus)
{
    CommandEditor c({QStringLiteral("ab"), QStringLiteral("    cd")});
    QLineEdit other(&c.shown.window);
    other.show();
    c.e.setFocus();
    c.caretAt(0, 0);
    pressKey(&c.e, Qt::Key_Tab);
    EXPECT_EQ(c.lines(), (QStringList{"    ab", "    cd"}));
    c.caretAt(1, 6);
    pressKey(&c.e, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(c.caretView(), 4);
    pressKey(&c.e, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(c.lines(), (QStringList{"    ab", "cd"}));
    pressKey(&c.e, Qt::Key_Return);
    EXPECT_EQ(c.e.lineCount(), 3);
}
