#include "foundation/SearchText.h"

#include <gtest/gtest.h>

namespace {

int find(const QString &pattern, bool isRegExp, const QString &text, int start, bool forward, bool wholeWord,
         QString *matched = nullptr, bool caseSensitive = true)
{
    QString m;
    const int pos = findText(makeSearchRegExp(pattern, isRegExp, caseSensitive), text, start, forward, wholeWord, m);
    if (matched)
        *matched = m;
    return pos;
}

TEST(SearchText, EscapesEveryMetaCharacter)
{
    EXPECT_EQ(escapeRegExp("a.b"), QStringLiteral("a\\.b"));
    const QString all = QStringLiteral("\\{}[]():?^$.+*,|");
    QString expected;
    for (QChar c : all)
        expected += QLatin1Char('\\') + QString(c);
    EXPECT_EQ(escapeRegExp(all), expected);
    // The escaped text matches itself literally.
    const QString nasty = QStringLiteral("f(x) = a[1]+b{2}*c? ^$|\\d, e:g");
    QString matched;
    EXPECT_EQ(find(nasty, false, "xx" + nasty, 0, true, false, &matched), 2);
    EXPECT_EQ(matched, nasty);
}

TEST(SearchText, LiteralSearchIsNotARegularExpression)
{
    EXPECT_EQ(find("a.b", false, "axb a.b", 0, true, false), 4);
    EXPECT_EQ(find("a.b", true, "axb a.b", 0, true, false), 0);
    EXPECT_EQ(find("ABC", false, "xabc", 0, true, false, nullptr, false), 1);
    EXPECT_EQ(find("ABC", false, "xabc", 0, true, false, nullptr, true), -1);
}

TEST(SearchText, WholeWordsForwardAndBackward)
{
    EXPECT_EQ(find("in", false, "int in", 0, true, true), 4);
    EXPECT_EQ(find("in", false, "int in", 6, false, true), 4);
    EXPECT_EQ(find("in", false, "int in", 3, false, true), -1);
    EXPECT_EQ(find("in", false, "in_x", 0, true, true), -1);
    EXPECT_EQ(find("in", false, "in_x", 4, false, true), -1);
    EXPECT_EQ(find("in", false, QString::fromUtf8("\xc3\xa9in\xc3\xa9"), 0, true, true), 1); // é is no word character
    EXPECT_EQ(find("in", false, "int in", 0, false, false), 0);
    EXPECT_EQ(find("in", false, "int in", 5, false, false), 4);
    EXPECT_EQ(find("in", false, "int in", -1, true, false), -1);
    EXPECT_EQ(find("in", false, "int in", 99, true, false), -1);
    EXPECT_EQ(find("in", false, "int in", 99, false, false), 4);
}

TEST(SearchText, EmptyMatchesAreSkipped)
{
    QString matched;
    EXPECT_EQ(find("x*", true, "abxxc", 0, true, false, &matched), 2);
    EXPECT_EQ(matched, QStringLiteral("xx"));
    EXPECT_EQ(find("x*", true, "abc", 0, true, false), -1);
    EXPECT_EQ(find("x*", true, "abxxc", 4, false, false, &matched), 3);
    EXPECT_EQ(matched, QStringLiteral("x"));
    EXPECT_EQ(find("b*", true, "abc", 0, false, false), -1); // skipping the match at 0 ends the search
}

TEST(SearchText, BackReferences)
{
    const QRegularExpression re = makeSearchRegExp("(a)b", true, true);
    QString matched;
    QRegularExpressionMatch match;
    ASSERT_EQ(findText(re, "xab", 0, true, false, matched, &match), 1);
    QString replacement = "\\1-\\0";
    expandBackReferences(match, replacement);
    EXPECT_EQ(replacement, QStringLiteral("a-ab"));
    replacement = "[\\10\\2]";
    expandBackReferences(match, replacement);
    EXPECT_EQ(replacement, QStringLiteral("[a0]"));

    // A capture holding "\2" is expanded again by the later pass.
    const QRegularExpression re2 = makeSearchRegExp("(.*)=(.*)", true, true);
    ASSERT_EQ(findText(re2, "\\2=v", 0, true, false, matched, &match), 0);
    replacement = "\\1";
    expandBackReferences(match, replacement);
    EXPECT_EQ(replacement, QStringLiteral("v"));
}

TEST(SearchText, InvalidExpressionFindsNothing)
{
    EXPECT_EQ(find("(", true, "(((", 0, true, false), -1);
}

} // namespace
