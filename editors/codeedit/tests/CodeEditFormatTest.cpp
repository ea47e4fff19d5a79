#include "CommandTestSupport.h"

#include <functional>

namespace {

struct FormatCase
{
    const char *name;
    QStringList lines;
    QCodeBufferPosition from, to;  // the selection; from == to for none
    std::function<void(CodeEdit &)> command;
    QStringList expected;
    const char *undoName;
};

} // namespace

TEST(CodeEditFormat, CommandsReformatInOneNamedUndoStep)
{
    const FormatCase cases[] = {
        {"sort ascending", {"b", "B", "a", "end"}, {0, 0}, {3, 0}, [](CodeEdit &e) { e.sortAscending(); },
         {"B", "a", "b", "end"}, "Sort Ascending"},
        {"sort descending", {"a", "z", "m"}, {0, 0}, {2, 1}, [](CodeEdit &e) { e.sortDescending(); },
         {"z", "m", "a"}, "Sort Descending"},
        {"sort up to column 1", {"c", "b", "a"}, {0, 0}, {2, 1}, [](CodeEdit &e) { e.sortAscending(); },
         {"a", "b", "c"}, "Sort Ascending"},
        {"comment lines", {"a", "  b", "c"}, {0, 1}, {2, 0}, [](CodeEdit &e) { e.commentSelection(); },
         {"//a", "//  b", "c"}, "Comment"},
        {"comment the caret line", {"a", "b"}, {1, 1}, {1, 1}, [](CodeEdit &e) { e.commentSelection(); },
         {"a", "//b"}, "Comment"},
        {"uncomment lines", {"// x", "    // x", "//y"}, {0, 0}, {2, 1},
         [](CodeEdit &e) { e.uncommentSelection(); }, {" x", "    // x", "y"}, "Uncomment"},
        {"uncomment the caret line", {"//ab"}, {0, 3}, {0, 3}, [](CodeEdit &e) { e.uncommentSelection(); },
         {"ab"}, "Uncomment"},
        {"align left", {"    a", "  b", "      c"}, {0, 0}, {2, 3}, [](CodeEdit &e) { e.alignLeft(); },
         {"  a", "  b", "  c"}, "Align"},
        {"align left to an empty line", {"    a", "", "  c"}, {0, 0}, {3, 0}, [](CodeEdit &e) { e.alignLeft(); },
         {"a", "", "c"}, "Align"},
        {"align right", {"a", "abc"}, {0, 0}, {1, 3}, [](CodeEdit &e) { e.alignRight(); }, {"  a", "abc"},
         "Align"},
        {"align right over tabs", {"\tab", "abcdef"}, {0, 0}, {1, 6}, [](CodeEdit &e) { e.alignRight(); },
         {"    ab", "abcdef"}, "Align"},
        {"center", {"ab", "abcdef"}, {0, 0}, {1, 6}, [](CodeEdit &e) { e.center(); }, {"  ab", "abcdef"}, "Align"},
        {"columnize", {"a bb x", "ddd  e"}, {0, 0}, {1, 6}, [](CodeEdit &e) { e.columnize(); },
         {"a   bb x ", "ddd e  "}, "Align"},
        {"untabify", {"a\tb"}, {0, 0}, {0, 0}, [](CodeEdit &e) { e.untabify(); }, {"a   b"}, "Untabify"},
        {"tabify", {"a   b", "x"}, {0, 0}, {0, 0}, [](CodeEdit &e) { e.tabify(); }, {"a\tb", "x"}, "Tabify"},
        {"tabify a trailing run", {"ab      "}, {0, 0}, {0, 0}, [](CodeEdit &e) { e.tabify(); }, {"ab\t\t"},
         "Tabify"},
        {"cast a selection", {"y = x + 1;"}, {0, 4}, {0, 9}, [](CodeEdit &e) { e.cast(QStringLiteral("int")); },
         {"y = (int)(x + 1);"}, "Macro"},
        {"cast at the caret", {"y = x;"}, {0, 4}, {0, 4}, [](CodeEdit &e) { e.cast(QStringLiteral("int")); },
         {"y = int x;"}, "Macro"},
        {"uppercase a selection", {"abc def"}, {0, 1}, {0, 5}, [](CodeEdit &e) { e.uppercase(); }, {"aBC Def"},
         "Make Uppercase"},
        {"lowercase a selection", {"ABC", "DEF"}, {0, 1}, {1, 1}, [](CodeEdit &e) { e.lowercase(); },
         {"Abc", "dEF"}, "Make Lowercase"},
        {"switch case", {"aB1c"}, {0, 0}, {0, 4}, [](CodeEdit &e) { e.switchcase(); }, {"Ab1C"}, "Switch Case"},
        {"uppercase a character", {"ab"}, {0, 0}, {0, 0}, [](CodeEdit &e) { e.uppercase(); }, {"Ab"},
         "Make Uppercase"},
    };
    for (const auto &t : cases) {
        CommandEditor c(t.lines);
        c.caretAt(t.from.line, t.from.column);
        if (t.from != t.to) {
            c.e.setSelection(t.from, t.to);
            c.caretAt(t.to.line, t.to.column);
        }
        c.runAsOneStep([&] { t.command(c.e); }, t.name);
        EXPECT_EQ(c.lines(), t.expected) << t.name;
        if (!c.e.undoList().isEmpty()) {
            EXPECT_EQ(CodeEdit::transactionName(c.e.undoList().first()), QString::fromLatin1(t.undoName)) << t.name;
        }
        c.expectUndoRestores();
    }
}

TEST(CodeEditFormat, LineCommandsSelectTheWholeLinesAfterwards)
{
    CommandEditor c({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
    c.e.setSelection(QCodeBufferPosition(0, 1), QCodeBufferPosition(1, 1));
    c.e.sortAscending();
    EXPECT_EQ(c.lines(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(c.e.selection().begin(), QCodeBufferPosition(0, 0));
    EXPECT_EQ(c.e.selection().last(), QCodeBufferPosition(2, 0));
    c.e.setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(2, 0));
    c.e.commentSelection();
    EXPECT_EQ(c.e.selection().last(), QCodeBufferPosition(2, 0));
    c.e.alignLeft();
    EXPECT_EQ(c.e.caret().column, 0);
}

TEST(CodeEditFormat, CaseOfTheCharacterStepsOverIt)
{
    CommandEditor c({QStringLiteral("ab")});
    c.e.uppercase();
    c.e.uppercase();
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("AB")});
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(0, 2));
    // At the end of the line only the caret moves.
    const int steps = int(c.e.undoList().size());
    c.e.uppercase();
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("AB")});
    EXPECT_EQ(int(c.e.undoList().size()), steps);
    EXPECT_EQ(CodeEdit::switchCase(QLatin1Char('1')), QLatin1Char('1'));
}

TEST(CodeEditFormat, CastIsAnUndoStepOfTheCastKind)
{
    CommandEditor c({QStringLiteral("y = x;")});
    c.e.setSelection(QCodeBufferPosition(0, 4), QCodeBufferPosition(0, 5));
    c.e.cast(QStringLiteral("long"));
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("y = (long)(x);")});
    ASSERT_EQ(c.e.undoList().size(), 1);
    EXPECT_EQ(c.e.undoList().first()->kind(), 23);
    EXPECT_FALSE(c.e.hasSelection());
}

TEST(CodeEditFormat, RetabbingKeepsTheCaretOnItsViewColumn)
{
    CommandEditor c({QStringLiteral("a   b")});
    c.caretAt(0, 4);
    c.e.tabify();
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("a\tb")});
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(0, 2));
    c.e.untabify();
    EXPECT_EQ(c.e.caret(), QCodeBufferPosition(0, 4));
}

TEST(CodeEditFormat, NothingWithoutWhatACommandNeeds)
{
    CommandEditor c({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("    x")});
    c.caretAt(2, 5);
    for (void (CodeEdit::*command)() : {&CodeEdit::sortAscending, &CodeEdit::sortDescending, &CodeEdit::alignLeft,
                                        &CodeEdit::alignRight, &CodeEdit::center, &CodeEdit::columnize,
                                        &CodeEdit::uncommentSelection})
        (c.e.*command)();
    EXPECT_EQ(c.lines(), (QStringList{"b", "a", "    x"}));
    EXPECT_TRUE(c.e.undoList().isEmpty());

    c.e.setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(2, 1));
    c.e.setReadOnly(Edit::ReadOnlyView, true);
    for (void (CodeEdit::*command)() :
         {&CodeEdit::sortAscending, &CodeEdit::alignLeft, &CodeEdit::alignRight, &CodeEdit::center,
          &CodeEdit::columnize, &CodeEdit::commentSelection, &CodeEdit::uppercase, &CodeEdit::tabify,
          &CodeEdit::untabify})
        (c.e.*command)();
    c.e.cast(QStringLiteral("int"));
    EXPECT_EQ(c.lines(), (QStringList{"b", "a", "    x"}));
    EXPECT_TRUE(c.e.undoList().isEmpty());
}
