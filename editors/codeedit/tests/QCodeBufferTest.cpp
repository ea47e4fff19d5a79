#include "editors/codeedit/QCodeBuffer.h"

#include "TestParser.h"

#include <gtest/gtest.h>

namespace {

QCodeBuffer bufferOf(const QStringList &lines)
{
    QCodeBuffer b;
    for (const QString &l : lines)
        b.append(l);
    return b;
}

QStringList linesOf(const QCodeBuffer &b)
{
    QStringList out;
    for (int i = 0; i < b.lineCount(); ++i)
        out << b.text(i);
    return out;
}

} // namespace

TEST(QCodeBuffer, EmptyBufferGrowsByInsertion)
{
    QCodeBuffer b;
    EXPECT_EQ(b.lineCount(), 0);
    EXPECT_TRUE(b.text(0).isNull());
    EXPECT_EQ(b.first(), nullptr);
    EXPECT_EQ(b.insert({0, 0}, QStringLiteral("abc")), QCodeBufferPosition(0, 3));
    EXPECT_EQ(linesOf(b), QStringList{QStringLiteral("abc")});

    QCodeBuffer c;
    EXPECT_EQ(c.insert({0, 0}, QStringLiteral("a\nb")), QCodeBufferPosition(1, 1));
    EXPECT_EQ(linesOf(c), (QStringList{"a", "b"}));
}

TEST(QCodeBuffer, InsertSplitsLinesAndDropsOneFinalCarriageReturnFromEachLine)
{
    struct Case
    {
        QStringList before;
        QCodeBufferPosition at;
        QString text;
        QStringList after;
        QCodeBufferPosition end;
    };
    const Case cases[] = {
        {{"L"}, {0, 0}, "x\r\ny\r\n", {"x", "y", "L"}, {2, 0}},
        {{"L"}, {0, 0}, "x\r", {"x\rL"}, {0, 2}},
        {{"L"}, {0, 0}, "x\ny\r", {"x", "yL"}, {1, 1}},
        {{"0", "1", "2", "abcd"}, {3, 2}, "\n", {"0", "1", "2", "ab", "cd"}, {4, 0}},
        {{"ab"}, {0, 1}, "1\n2\n3", {"a1", "2", "3b"}, {2, 1}},
        {{"ab"}, {1, 0}, "x\ny", {"ab", "x", "y"}, {2, 1}},
    };
    for (const Case &c : cases) {
        QCodeBuffer b = bufferOf(c.before);
        b.setFlags(c.at.line, 5);
        EXPECT_EQ(b.insert(c.at, c.text), c.end) << c.text.toStdString();
        EXPECT_EQ(linesOf(b), c.after) << c.text.toStdString();
        if (c.at.line < c.before.size()) {
            EXPECT_EQ(b.flags(c.at.line), 5);
            for (int i = c.at.line + 1; i < b.lineCount(); ++i)
                EXPECT_EQ(b.flags(i), 0);
        }
    }
}

TEST(QCodeBuffer, RemoveJoinsLinesAndStopsAtTheLastLine)
{
    QCodeBuffer b = bufferOf({"l0", "l1", "line2abc", "l3", "xline4"});
    b.setFlags(2, 7);
    b.remove({2, 5}, {4, 1});
    EXPECT_EQ(linesOf(b), (QStringList{"l0", "l1", "line2line4"}));
    EXPECT_EQ(b.flags(2), 7);

    QCodeBuffer c = bufferOf({"a", "b", "c", "d", "e"});
    c.remove({2, 0}, {9, 0});
    EXPECT_EQ(linesOf(c), (QStringList{"a", "b", ""}));
}

TEST(QCodeBuffer, RangeTextAndPositionSteps)
{
    QCodeBuffer b = bufferOf({"ab", "cd", "ef"});
    EXPECT_TRUE(b.text(QCodeBufferPosition(1, 2), QCodeBufferPosition(1, 2)).isNull());
    EXPECT_EQ(b.text(QCodeBufferPosition(0, 1), QCodeBufferPosition(2, 0)), QStringLiteral("b\ncd\n"));
    EXPECT_EQ(b.text(QCodeBufferRange({2, 1}, {0, 1})), QStringLiteral("b\ncd\ne"));
    EXPECT_EQ(b.text(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, 99)), QStringLiteral("ab"));

    EXPECT_EQ(b.previousPosition({0, 0}, true), QCodeBufferPosition(0, 0));
    EXPECT_EQ(b.previousPosition({2, 0}, true), QCodeBufferPosition(1, 2));
    EXPECT_EQ(b.previousPosition({0, 0}, false), QCodeBufferPosition(0, -1));
    EXPECT_EQ(b.nextPosition({2, 2}, true), QCodeBufferPosition(3, 0));
    EXPECT_EQ(b.nextPosition({2, 2}, false), QCodeBufferPosition(2, 3));
}

TEST(QCodeBuffer, LineCursorWalksBothWays)
{
    QCodeBuffer b = bufferOf({"a", "b"});
    EXPECT_EQ(b.first()->text, "a");
    EXPECT_EQ(b.next()->text, "b");
    EXPECT_EQ(b.next(), nullptr);
    EXPECT_EQ(b.next(), nullptr);
    EXPECT_EQ(b.previous()->text, "b");
    EXPECT_EQ(b.previous()->text, "a");
    EXPECT_EQ(b.previous(), nullptr);
    EXPECT_EQ(b.line(5), nullptr);
    EXPECT_EQ(b.next()->text, "b");
}

TEST(QCodeBuffer, DisplayColumnsExpandTabs)
{
    const QString line = QStringLiteral("\tx");
    EXPECT_EQ(toDisplayColumn(line, 2, 4), 5);
    EXPECT_EQ(toDisplayColumn(line, 9, 4), 12);
    for (int d : {1, 2, 3})
        EXPECT_EQ(fromDisplayColumn(line, d, 4), 1) << d;
    EXPECT_EQ(fromDisplayColumn(line, 4, 4), 1);
    EXPECT_EQ(fromDisplayColumn(line, 5, 4), 2);
    EXPECT_EQ(fromDisplayColumn(QStringLiteral("ab"), 7, 4), 7);
    EXPECT_EQ(toDisplayColumn(QStringLiteral("abc\t"), 4, 4), 4);
    EXPECT_EQ(toDisplayColumn(QStringLiteral("abcd\t"), 5, 4), 8);
}

TEST(QCodeBuffer, StatesFollowCommentsAndReparseOnlyWhatChanges)
{
    TestParser parser;
    QCodeBuffer b;
    for (int i = 0; i < 20; ++i)
        b.append(QStringLiteral("int x%1;").arg(i));
    b.setParser(&parser);
    b.updateStates();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(b.line(i)->state, 0);

    // A change that leaves the state after line 10 alone re-runs line 10 and its predecessor.
    qint64 before = b.parsedLines();
    b.setLine(10, QStringLiteral("int changed;"));
    b.updateStates();
    EXPECT_LE(b.parsedLines() - before, 2);

    // Opening a comment runs on until a line that starts in the new state already.
    b.setLine(15, QStringLiteral("/* still open"));
    b.updateStates();
    b.setLine(10, QStringLiteral("/* open"));
    before = b.parsedLines();
    b.updateStates();
    for (int i = 11; i < 20; ++i)
        EXPECT_EQ(b.line(i)->state, 1) << i;
    EXPECT_EQ(b.line(10)->state, 0);
    EXPECT_LE(b.parsedLines() - before, 7);

    b.setLine(12, QStringLiteral("*/ int y;"));
    b.updateStates();
    EXPECT_EQ(b.line(12)->state, 1);
    EXPECT_EQ(b.line(13)->state, 0);
    EXPECT_EQ(b.line(16)->state, 1);
}

TEST(QCodeBuffer, StatesAreComputedOnlyAsFarAsAsked)
{
    TestParser parser;
    QCodeBuffer b;
    for (int i = 0; i < 100000; ++i)
        b.append(QStringLiteral("int x;"));
    b.setParser(&parser);
    b.updateStates(50);
    b.insert({0, 0}, QStringLiteral("/*"));
    const qint64 before = b.parsedLines();
    b.updateStates(50);
    EXPECT_LT(b.parsedLines() - before, 60);
    EXPECT_EQ(b.line(50)->state, 1);
    // Paging on continues the chain from where it stopped.
    b.updateStates(99999);
    EXPECT_EQ(b.line(99999)->state, 1);
    EXPECT_FALSE(b.isStale());
    b.remove({0, 0}, {0, 2});
    b.updateStates();
    EXPECT_EQ(b.line(99999)->state, 0);
}

TEST(QCodeBuffer, NulInALineIsTextForTheParser)
{
    TestParser parser;
    QCodeBuffer b;
    b.append(QString::fromUtf16(u"a\0/*", 4));
    b.append(QStringLiteral("x"));
    b.setParser(&parser);
    b.updateStates();
    EXPECT_EQ(b.text(0).size(), 4);
    EXPECT_EQ(b.line(1)->state, 1);
}
