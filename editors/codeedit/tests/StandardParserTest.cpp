#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/tests/ParserTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char *line;
    int startState;
    const char *expected;
    int endState;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << '"' << c.line << "\" from state " << c.startState;
}

class CLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(CLineTest, MarksAndEndState)
{
    const LineCase &c = GetParam();
    CodeEditCParser parser;
    parser.setState(c.startState);
    EXPECT_EQ(parseRendered(parser, QString::fromUtf8(c.line)), QString::fromUtf8(c.expected));
    EXPECT_EQ(parser.state(), c.endState);
}

INSTANTIATE_TEST_SUITE_P(
    StandardScanner, CLineTest,
    testing::Values(
        LineCase{"int f(x); // c", 0, "{3}int{0} {9}f{7}({0}x{7});{0} {2}// c", 0},
        LineCase{"f (x)", 0, "{0}f {7}({0}x{7})", 0},
        LineCase{"", 1, "", 1},
        LineCase{"a /* b */ c", 0, "{0}a {2}/* b */{0} {0}c", 0},
        LineCase{"a /* b", 0, "{0}a {2}/* b", 1},
        LineCase{"b */ c", 1, "{2}b */{0} {0}c", 0},
        LineCase{"*/x", 1, "{2}*/{0}x", 0},
        // The slash that opens a comment does not close it.
        LineCase{"/*/ x", 0, "{2}/*/ x", 1},
        LineCase{"s = \"ab\\", 0, "{0}s {7}={0} {1}\"ab\\", 34},
        LineCase{"s = \"ab", 0, "{0}s {7}={0} {1}\"ab", 0},
        // A continued line's first unit is not examined, so a quote there does not close.
        LineCase{"cd\" x", 34, "{1}cd\"{0} {0}x", 0},
        LineCase{"\"\" x\"", 34, "{1}\"\"{0} {0}x{1}\"", 0},
        LineCase{"/* c */", 34, "{2}/* c */", 0},
        LineCase{"'a\"b' x", 0, "{1}'a\"b'{0} {0}x", 0},
        LineCase{"\"a\\\"b\"", 0, "{1}\"a\\\"b\"", 0},
        LineCase{"#if (X)", 0, "{6}#if{0} {7}({0}X{7})", 0},
        LineCase{"# define", 0, "{6}#{0} {0}define", 0},
        LineCase{"a##b", 0, "{0}a{6}#{0}{6}#b{0}", 0},
        LineCase{"#include_x", 0, "{6}#include{0}{0}_x", 0},
        LineCase{"IF if", 0, "{0}IF {3}if", 0},
        LineCase{"0x1F 10UL 1e5 1.5 1e-5", 0,
                 "{1}0x1F{0} {1}10UL{0} {1}1e5{0} {1}1{7}.{1}5{0} {1}1e{7}-{1}5", 0},
        LineCase{"s.f(1)", 0, "{0}s{7}.{9}f{7}({1}1{7})", 0},
        LineCase{"if(x) sizeof(y)", 0, "{3}if{7}({0}x{7}){0} {3}sizeof{7}({0}y{7})", 0},
        LineCase{"$a @b", 0, "${0}a @{0}b", 0},
        LineCase{"bitor __interrupt NULL main()", 0,
                 "{3}bitor{0} {3}__interrupt{0} {0}NULL {9}main{7}()", 0},
        LineCase{"x\xc3\xa9y1", 0, "{0}x\xc3\xa9{0}y1", 0},
        // A state of another scanner is taken as none.
        LineCase{"a", 4, "{0}a", 0}));

TEST(StandardScanner, ContinuedLiteralCarriesOverLines)
{
    CodeEditCParser parser;
    EXPECT_EQ(parseLinesRendered(parser, {"s = 'a\\", "b' + x", "t = \"c\\", "", "d\""}),
              "{0}s {7}={0} {1}'a\\|{1}b'{0} {7}+{0} {0}x|{0}t {7}={0} {1}\"c\\||{1}d\"");
    EXPECT_EQ(parser.state(), 0);
}

TEST(StandardScanner, NullLineWritesOnlyTheTerminator)
{
    CodeEditCParser parser;
    parser.setState(34);
    char16_t out[4] = {1, 1, 1, 1};
    EXPECT_EQ(parser.parseLine(nullptr, out), out + 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(parser.state(), 34);
}

TEST(StandardScanner, UserKeywordsColourAsKeywords)
{
    CodeEditCParser parser;
    EXPECT_EQ(parseRendered(parser, "uint32_t x"), "{0}uint32_t {0}x");
    parser.setUserKeywords({"uint32_t"});
    EXPECT_EQ(parseRendered(parser, "uint32_t x"), "{3}uint32_t{0} {0}x");
    parser.setUserKeywords({});
    EXPECT_EQ(parseRendered(parser, "uint32_t x"), "{0}uint32_t {0}x");
    EXPECT_EQ(parser.keywords().size(), 83);
    EXPECT_TRUE(parser.preprocessorWords().isEmpty());
    EXPECT_EQ(parser.delimiters(), "\\{\\}\\[\\]\\(\\)");
}

// Units 0 and 0xFFFE in a line are text: they come out as escapes that read back as themselves.
TEST(StandardScanner, NullAndMarkUnitsInTheLineAreText)
{
    CodeEditCParser parser;
    const QString line = QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xFFFE) + QStringLiteral("/*")
                         + QChar(0) + QChar(0xFFFE);
    std::vector<char16_t> buffer;
    const char16_t *out = parser.parseLine(QStringView(line), buffer);
    EXPECT_EQ(renderMarks(out), "{0}a{NUL}{0}b{FFFE}{2}/*{NUL}{FFFE}");
    EXPECT_EQ(CodeEditParser::text(out), line);
    EXPECT_EQ(parser.state(), 1);
    // Neighbours of one class are joined.
    EXPECT_EQ(CodeEditParser::stretches(out), (QList<CodeEditParser::Stretch>{{0, 4, 0}, {4, 4, 2}}));
}

TEST(StandardScanner, StretchesSkipEmptyOnesAndDrawHighClassesAsText)
{
    const char16_t out[] = {'a', 0xFFFE, 3, 0xFFFE, 7, 'b', 'c', 0xFFFE, 12, 'd', 0xFFFE, 2, 0};
    EXPECT_EQ(CodeEditParser::stretches(out),
              (QList<CodeEditParser::Stretch>{{0, 1, 0}, {1, 2, 7}, {3, 1, 0}}));
    EXPECT_EQ(CodeEditParser::text(out), "abcd");
}

TEST(StandardScanner, NumberSignsStayWithinTheBound)
{
    CodeEditCParser parser;
    const QString line(1000, QLatin1Char('#'));
    std::vector<char16_t> buffer(CodeEditParser::outputBound(line.size()) + 16, 0x1234);
    char16_t *end = parser.parseLine(QStringView(line).utf16(), line.size(), buffer.data());
    EXPECT_EQ(end - buffer.data(), line.size() * 5 + 1);
    EXPECT_LE(end - buffer.data(), CodeEditParser::outputBound(line.size()));
}

} // namespace
