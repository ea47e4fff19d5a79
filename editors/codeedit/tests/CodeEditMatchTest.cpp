#include "FindTestSupport.h"
#include "TestParser.h"

#include "editors/codeedit/CodeEditLanguageParsers.h"

#include <QTest>

namespace {

struct MateCase
{
    const char *name;
    QStringList lines;
    QCodeBufferPosition caret;
    bool found;
    QCodeBufferPosition first;
    QCodeBufferPosition second;
};

const QStringList mateFunctionLines{QStringLiteral("void f() {"), QStringLiteral("  if (x) {"),
                                QStringLiteral("    y[0] = 1;"), QStringLiteral("  }"), QStringLiteral("}")};

void checkMates(CodeEdit *e, const MateCase *cases, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        const MateCase &c = cases[n];
        e->setLines(c.lines);
        e->setCaretPosition(c.caret.column, c.caret.line);
        QCodeBufferPosition first(-1, -1), second(-1, -1);
        bool found = !c.found;
        e->findMate(first, second, false, found);
        EXPECT_EQ(found, c.found) << c.name;
        if (found && c.found) {
            EXPECT_EQ(first, c.first) << c.name;
            EXPECT_EQ(second, c.second) << c.name;
        }
    }
}

// Mode settings in a private configuration folder.
class CodeEditMatchModes : public FindFixture
{
protected:
    void setMode(const char *mode) { setting("Text Editor/Mate Matching Mode")->setValue(QString::fromLatin1(mode)); }
};

} // namespace

TEST(CodeEditMatch, FindsTheMateOfTheNearestDelimiter)
{
    const MateCase cases[] = {
        {"after a closing parenthesis, past the inner pair", {QStringLiteral("f(a, (b))")}, {0, 9}, true, {0, 9}, {0, 1}},
        {"before an opening parenthesis", {QStringLiteral("f(a, (b))")}, {0, 1}, true, {0, 1}, {0, 9}},
        {"the inner pair", {QStringLiteral("f(a, (b))")}, {0, 6}, true, {0, 5}, {0, 8}},
        {"a tie goes to the left", {QStringLiteral("()x[]")}, {0, 2}, true, {0, 2}, {0, 0}},
        {"the nearer one on the right", {QStringLiteral("(a) [b]")}, {0, 4}, true, {0, 4}, {0, 7}},
        {"braces forward across lines", mateFunctionLines, {0, 9}, true, {0, 9}, {4, 1}},
        {"braces backward across lines", mateFunctionLines, {4, 1}, true, {4, 1}, {0, 9}},
        {"an inner block", mateFunctionLines, {3, 3}, true, {3, 3}, {1, 9}},
        {"brackets inside do not count", {QStringLiteral("(a[b)c]")}, {0, 0}, true, {0, 0}, {0, 5}},
        {"brackets on other lines do not count", {QStringLiteral("["), QStringLiteral("(]"), QStringLiteral("])")},
         {1, 0}, true, {1, 0}, {2, 2}},
        {"an unmatched opening", {QStringLiteral("(a(b)")}, {0, 0}, false, {}, {}},
        {"an unmatched closing", {QStringLiteral("x)")}, {0, 2}, false, {}, {}},
        {"a line without delimiters", {QStringLiteral("abc")}, {0, 1}, false, {}, {}},
        {"an empty line", {QStringLiteral("("), QString(), QStringLiteral(")")}, {1, 0}, false, {}, {}},
    };
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    TestParser parser;
    e->setParser(&parser);
    checkMates(e, cases, std::size(cases));
    e->setParser(nullptr);
}

TEST(CodeEditMatch, TheParserDecidesThePairs)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    CodeEditXMLParser xml;
    e->setParser(&xml);
    const MateCase cases[] = {
        {"tag brackets", {QStringLiteral("<a (x>")}, {0, 0}, true, {0, 0}, {0, 6}},
        {"parentheses are no pair here", {QStringLiteral("(a)")}, {0, 0}, false, {}, {}},
    };
    checkMates(e, cases, std::size(cases));

    // Without a parser nothing matches.
    e->setParser(nullptr);
    const MateCase none[] = {{"no parser", {QStringLiteral("(a)")}, {0, 0}, false, {}, {}}};
    checkMates(e, none, std::size(none));
}

TEST(CodeEditMatch, CommandsJumpToTheMateOrSelectThePair)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    TestParser parser;
    e->setParser(&parser);
    e->setLines(mateFunctionLines);
    e->setCaretPosition(9, 0);
    e->matchDelimiter();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(4, 1));
    e->matchDelimiter();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 9));

    e->setCaretPosition(5, 1);
    e->matchDelimiterExtend();
    EXPECT_EQ(e->selectedText(), QStringLiteral("(x)"));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 8));
    e->matchDelimiter();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(1, 5));
    EXPECT_FALSE(e->hasSelection());

    // Nothing to match: the caret and the selection stay.
    e->setLines({QStringLiteral("(a(b)"), QStringLiteral("x")});
    e->setCaretPosition(0, 0);
    e->setSelection(QCodeBufferRange({1, 0}, {1, 1}));
    e->matchDelimiter();
    e->matchDelimiterExtend();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));
    EXPECT_EQ(e->selectedText(), QStringLiteral("x"));

    // The keys are bound.
    e->setLines(mateFunctionLines);
    e->setCaretPosition(9, 0);
    pressKey(e, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(4, 1));
    e->setParser(nullptr);
}

TEST_F(CodeEditMatchModes, TypingUnderlinesThePair)
{
    setMode("Match When Typing");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    TestParser parser;
    e->setParser(&parser);
    e->setText(QString());
    typeKeys(e, QStringLiteral("f(a, (b)"));
    EXPECT_TRUE(e->mateActive());
    typeKeys(e, QStringLiteral(")"));
    ASSERT_TRUE(e->mateActive());
    EXPECT_EQ(e->mateOpenPosition(), QCodeBufferPosition(0, 1));
    EXPECT_EQ(e->mateClosePosition(), QCodeBufferPosition(0, 8));
    // A caret move removes the underline and nothing re-arms it.
    e->charLeft();
    EXPECT_FALSE(e->mateActive());
    e->charRight();
    EXPECT_FALSE(e->mateActive());
    typeKeys(e, QStringLiteral("x"));
    EXPECT_FALSE(e->mateActive());
    // A closing parenthesis without a partner.
    typeKeys(e, QStringLiteral(")"));
    EXPECT_FALSE(e->mateActive());
    e->setParser(nullptr);
}

TEST_F(CodeEditMatchModes, AlwaysMatchShowsThePairAtTheCaret)
{
    setMode("Always Match");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    TestParser parser;
    e->setParser(&parser);
    e->setLines(mateFunctionLines);
    e->setCaretPosition(5, 1);
    ASSERT_TRUE(e->mateActive());
    EXPECT_EQ(e->mateOpenPosition(), QCodeBufferPosition(1, 5));
    EXPECT_EQ(e->mateClosePosition(), QCodeBufferPosition(1, 7));
    e->charRight();
    EXPECT_FALSE(e->mateActive());
    // The caret just after a closing delimiter stands at no delimiter.
    e->setCaretPosition(8, 1);
    EXPECT_FALSE(e->mateActive());
    e->setCaretPosition(9, 1);
    ASSERT_TRUE(e->mateActive());
    EXPECT_EQ(e->mateClosePosition(), QCodeBufferPosition(3, 2));

    // The mark lies under the delimiter, two pixels below the baseline.
    e->setCaretPosition(5, 1);
    QApplication::processEvents();
    const QImage image = e->grab().toImage();
    const QPoint origin = e->contentsRect().topLeft();
    const int y = origin.y() + (1 - e->topLine()) * e->lineHeight() + e->textAscent() + 2;
    for (int column : {5, 7}) {
        const int x = origin.x() + e->gutterWidth() + column * e->charWidth() + e->charWidth() / 2;
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::darkGray)) << "column " << column;
        EXPECT_EQ(image.pixelColor(x, y + 1), QColor(Qt::darkGray)) << "column " << column;
    }
    const int between = origin.x() + e->gutterWidth() + 6 * e->charWidth() + e->charWidth() / 2;
    EXPECT_NE(image.pixelColor(between, y), QColor(Qt::darkGray));

    setMode("Never Match");
    e->setCaretPosition(5, 1);
    e->charRight();
    e->charLeft();
    EXPECT_FALSE(e->mateActive());
    typeKeys(e, QStringLiteral(")"));
    EXPECT_FALSE(e->mateActive());
    e->setParser(nullptr);
}

TEST_F(CodeEditMatchModes, TheAutomaticMatchStaysOnOneScreen)
{
    setMode("Match When Typing");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    TestParser parser;
    e->setParser(&parser);
    QStringList lines{QStringLiteral("{")};
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("x;");
    lines << QString();
    e->setLines(lines);
    e->setCaretPosition(0, 101);
    ASSERT_GT(e->topLine(), 0);
    // The partner is above the window: no underline, though the command finds it.
    typeKeys(e, QStringLiteral("}"));
    EXPECT_FALSE(e->mateActive());
    e->matchDelimiter();
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));

    // Both on screen: underlined.
    e->setLines({QStringLiteral("{"), QStringLiteral("x;"), QString()});
    e->setTopLine(0);
    e->setCaretPosition(0, 2);
    typeKeys(e, QStringLiteral("}"));
    EXPECT_TRUE(e->mateActive());
    e->setParser(nullptr);
}

// The pair is looked for after the view follows the caret: the line scrolled into view counts.
TEST_F(CodeEditMatchModes, AlwaysMatchLooksAfterTheViewScrolls)
{
    setMode("Always Match");
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setMarginsEnabled(true);
    TestParser parser;
    e->setParser(&parser);
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("x;");
    lines[49] = QStringLiteral("(");
    lines[55] = QStringLiteral(")");
    e->setLines(lines);
    e->setTopLine(50);
    e->setCaretPosition(0, 56);
    ASSERT_EQ(e->topLine(), 50);
    EXPECT_FALSE(e->mateActive());
    // Up onto ")" enters the top margin: the view scrolls one line and shows "(".
    QTest::keyClick(e, Qt::Key_Up);
    e->setMarginsEnabled(false);
    EXPECT_EQ(e->caret(), QCodeBufferPosition(55, 0));
    EXPECT_EQ(e->topLine(), 49);
    EXPECT_TRUE(e->mateActive());
    e->setParser(nullptr);
}
