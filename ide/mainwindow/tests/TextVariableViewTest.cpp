// The text of an evaluation as the builder receives it: single values, nested aggregates, long
// arrays cut after eight elements, strings, and the display-mode rows of a number.
#include "ide/mainwindow/TextVariableView.h"

#include "debuginfo/VarInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ExpressionType number(std::int64_t v, int size = 4)
{
    return ExpressionType(v, size);
}

// Reports an array of n ints 0..n-1 the way the evaluator does: expansion asked, then the elements.
void reportIntsInto(VariableListBuilder &view, const QString &name, int n)
{
    int count = n;
    ASSERT_EQ(view.arrayExpansion(name, QStringLiteral("int"), count), 2);
    const int handle = view.beginArray(name, name, ExpressionType(), QStringLiteral("int"), nullptr, 4 * n);
    for (int i = 0; i < count; ++i)
        view.addValue(QStringLiteral("[%1]").arg(i), name, number(i), QStringLiteral("int"), nullptr);
    view.endArray(handle);
}

void reportInts(TextVariableView &view, const QString &name, int n)
{
    reportIntsInto(view, name, n);
}

} // namespace

TEST(TextVariableView, AggregatesAndValuesAsText)
{
    const struct
    {
        const char *what;
        std::function<void(TextVariableView &)> report;
        TextVariableView::Kind kind;
        const char *text;
    } cases[] = {
        {"int", [](TextVariableView &v) { v.addValue("i", "i", number(-7), "int", nullptr); }, TextVariableView::Single,
         "-7"},
        {"struct",
         [](TextVariableView &v) {
             const int h = v.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8);
             v.addValue("first", "p.first", number(1), "int", nullptr);
             v.addValue("second", "p.second", number(2), "int", nullptr);
             v.endStruct(h);
         },
         TextVariableView::Structure, "{first: 1, second: 2}"},
        {"nested",
         [](TextVariableView &v) {
             const int h = v.beginStruct("s", "s", ExpressionType(), "struct s", nullptr, 20);
             v.addValue("n", "s.n", number(3), "int", nullptr);
             reportInts(v, QStringLiteral("a"), 2);
             v.endStruct(h);
         },
         TextVariableView::Structure, "{n: 3, a: {0, 1}}"},
        {"short array", [](TextVariableView &v) { reportInts(v, QStringLiteral("a"), 3); }, TextVariableView::Array,
         "{0, 1, 2}"},
        {"eight", [](TextVariableView &v) { reportInts(v, QStringLiteral("a"), 8); }, TextVariableView::Array,
         "{0, 1, 2, 3, 4, 5, 6, 7}"},
        {"long array", [](TextVariableView &v) { reportInts(v, QStringLiteral("a"), 100); }, TextVariableView::Array,
         "{0, 1, 2, 3, 4, 5, 6, 7, ...}"},
        {"string",
         [](TextVariableView &v) {
             int count = 12;
             ASSERT_EQ(v.arrayExpansion("g", "const char", count), 3);
             v.addValue("g", "g", ExpressionType("Hello", 5), "char *", nullptr);
         },
         TextVariableView::Single, "\"Hello\""},
    };
    for (const auto &c : cases) {
        TextVariableView view;
        c.report(view);
        EXPECT_EQ(view.kind(), c.kind) << c.what;
        EXPECT_EQ(view.valueText(), QString::fromLatin1(c.text)) << c.what;
        // The view serves the next evaluation after clear.
        view.clear();
        EXPECT_EQ(view.kind(), TextVariableView::Nothing) << c.what;
        EXPECT_TRUE(view.valueText().isEmpty()) << c.what;
    }
}

TEST(TextVariableView, PointersToCharactersAreStringsOthersOneLine)
{
    TextVariableView view;
    int count = 0;
    EXPECT_EQ(view.pointerExpansion("s", "char", 0x20000000u, count), 3);
    EXPECT_EQ(view.pointerExpansion("s", "const unsigned char", 0x20000000u, count), 3);
    EXPECT_EQ(view.pointerExpansion("s", "char", 0, count), 0);
    EXPECT_EQ(view.pointerExpansion("p", "int", 0x20000000u, count), 0);
}

TEST(TextVariableView, RowsOfANumberInTheModesAskedForAndEscaped)
{
    TextVariableView view;
    view.addValue("c", "c", number('<', 1), "char", nullptr);
    ASSERT_TRUE(view.isNumber());
    const QString rows = view.rows({TextVariableView::ASCII, TextVariableView::Decimal}, QStringLiteral("#123456"));
    EXPECT_EQ(rows.count(QStringLiteral("<tr>")), 2);
    EXPECT_LT(rows.indexOf(QStringLiteral("<b>ASCII</b>")), rows.indexOf(QStringLiteral("<b>decimal</b>")));
    EXPECT_TRUE(rows.contains(QStringLiteral("&nbsp;&lt;</font>"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("<font color=\"#123456\">&nbsp;60</font>"))) << rows.toStdString();
    EXPECT_TRUE(view.rows({}, QStringLiteral("#000000")).isEmpty());

    // A floating-point value has only its decimal form; an aggregate has no rows.
    TextVariableView real;
    real.addValue("f", "f", ExpressionType(1.5, 4), "float", nullptr);
    EXPECT_EQ(real.rows({TextVariableView::Hexadecimal, TextVariableView::Binary, TextVariableView::Decimal},
                        QStringLiteral("#000000"))
                  .count(QStringLiteral("<tr>")),
              1);
    TextVariableView aggregate;
    reportInts(aggregate, QStringLiteral("a"), 2);
    EXPECT_FALSE(aggregate.isNumber());
    EXPECT_TRUE(aggregate.rows({TextVariableView::Decimal}, QStringLiteral("#000000")).isEmpty());
}

TEST(VariableRows, OneRowPerTopLevelVariable)
{
    VariableRows rows;
    rows.addValue("n", "n", number(4), "int", nullptr);
    const int h = rows.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8);
    rows.addValue("first", "p.first", number(1), "int", nullptr);
    rows.addValue("second", "p.second", number(2), "int", nullptr);
    rows.endStruct(h);
    int count = 20;
    ASSERT_EQ(rows.arrayExpansion("g", "char", count), 3);
    rows.addValue("g", "g", ExpressionType("Hi", 2), "char *", nullptr);
    reportIntsInto(rows, QStringLiteral("a"), 9);
    const QList<VariableRows::Row> expected = {
        {"n", "4"}, {"p", "{first: 1, second: 2}"}, {"g", "\"Hi\""}, {"a", "{0, 1, 2, 3, 4, 5, 6, 7, ...}"}};
    EXPECT_EQ(rows.rows(), expected);
    rows.clear();
    EXPECT_TRUE(rows.rows().isEmpty());
}
