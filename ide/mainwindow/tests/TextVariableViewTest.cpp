// The text of an evaluation as the builder receives it: single values, nested aggregates, long
// arrays cut after eight elements, strings; and the extended data tip of a value by the settings.
#include "ide/mainwindow/TextVariableView.h"

#include "debuginfo/VarInfo.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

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

namespace {

const QList<EnvironmentSetting> everyTipMode(std::begin(extendedDataTipSettings), std::end(extendedDataTipSettings));

class ExtendedDataTip : public SettingsFixture
{
protected:
    // Only the modes given are switched on.
    void switchOn(const QList<EnvironmentSetting> &modes)
    {
        for (EnvironmentSetting mode : everyTipMode)
            environmentSettings->value(mode)->setValue(modes.contains(mode));
    }

    // "label=value" per table row, in order.
    static QStringList rowsOf(const QString &html)
    {
        static const QRegularExpression row(QStringLiteral(
            "<tr><td align=\"right\" width=\"50%\"><b>(.*?)</b>&nbsp;</td width=\"50%\"><td><font color=\"[^\"]*\">"
            "&nbsp;(.*?)</font></td></tr>"));
        QStringList rows;
        for (auto it = row.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rows << m.captured(1) + QLatin1Char('=') + m.captured(2);
        }
        return rows;
    }
};

} // namespace

TEST_F(ExtendedDataTip, OneRowPerModeSwitchedOnInTheirFixedOrder)
{
    makeSettings();
    // The defaults: decimal, hexadecimal, binary and ASCII.
    EXPECT_EQ(rowsOf(TextVariableView::extendedTipRows(number(10, 1))),
              (QStringList{"decimal=10", "hexadecimal=0x0a", "binary=0b00001010", "ASCII=\\u000a"}));
    using S = EnvironmentSetting;
    const struct
    {
        const char *what;
        ExpressionType value;
        QList<EnvironmentSetting> on;
        QStringList rows;
    } cases[] = {
        {"byte, every mode", number(65, 1), everyTipMode,
         {"decimal=65", "hexadecimal=0x41", "binary=0b01000001", "octal=0101", "ASCII=A", "unsigned=65"}},
        {"halfword -1", number(-1, 2), everyTipMode,
         {"decimal=-1", "hexadecimal=0xffff", "binary=0b1111111111111111", "octal=0177777", "ASCII=\\uffff",
          "unsigned=65535"}},
        {"unsigned only", ExpressionType(~std::uint64_t(0), 8), {S::DebuggerExtendedDataTipUnsignedDecimal},
         {"unsigned=18446744073709551615"}},
        // Floating-point values: decimal in the setting's format, their bits in the other radixes.
        {"float", ExpressionType(1.5, 4),
         {S::DebuggerExtendedDataTipDecimal, S::DebuggerExtendedDataTipHexadecimal, S::DebuggerExtendedDataTipASCII,
          S::DebuggerExtendedDataTipUnsignedDecimal},
         {"decimal=1.500000", "hexadecimal=0x3fc00000", "ASCII=\\u0001", "unsigned=1.5"}},
        {"escaped character", number('<', 1), {S::DebuggerExtendedDataTipASCII}, {"ASCII=&lt;"}},
        {"none on", number(65, 1), {}, {}},
    };
    environmentSettings->value(S::DebuggerFloatingPointFormatDisplay)->setValueText(QStringLiteral("%f"));
    for (const auto &c : cases) {
        switchOn(c.on);
        EXPECT_EQ(TextVariableView::anyExtendedTipEnabled(), !c.on.isEmpty()) << c.what;
        EXPECT_EQ(rowsOf(TextVariableView::extendedTipRows(c.value)), c.rows) << c.what;
    }
    // A value that is no number is its text alone.
    EXPECT_EQ(TextVariableView::extendedTipRows(ExpressionType(QStringLiteral("a<b"), 3)), QStringLiteral("a&lt;b"));
}

TEST_F(ExtendedDataTip, TheTipUnderlinesItsEscapedHeadingOverTheTableInTheDarkColour)
{
    makeSettings();
    switchOn({EnvironmentSetting::DebuggerExtendedDataTipASCII});
    const QString dark = QGuiApplication::palette().color(QPalette::Dark).name();
    EXPECT_EQ(TextVariableView::extendedTip(QStringLiteral("a<b"), number('x', 1)),
              QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>a&lt;b</u>&nbsp;&nbsp;&nbsp;</b></center><p>"
                             "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td align=\"right\" "
                             "width=\"50%\"><b>ASCII</b>&nbsp;</td width=\"50%\"><td><font color=\"")
                  + dark + QStringLiteral("\">&nbsp;x</font></td></tr></table>"));
}

TEST_F(ExtendedDataTip, NoSettingsNoTip)
{
    ASSERT_EQ(environmentSettings, nullptr);
    EXPECT_FALSE(TextVariableView::anyExtendedTipEnabled());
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
