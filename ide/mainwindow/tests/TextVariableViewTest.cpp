// The text of an evaluation as the builder receives it: a single value, a structure's direct
// members, an array's elements up to the setting, all in the default display mode; the extended
// data tip of a value by the settings.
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

// Plays the evaluator's part: the tests make the builder calls an evaluation would make and
// compare the text that comes out. number() supplies integer values of a chosen size and
// reportInts() a whole array, for TextVariableView and VariableRows alike. Both fixtures work
// through the global environmentSettings, which is null until makeSettings() has run. One fixture
// starts in decimal display, the other switches the rows of the extended tip on and off and takes
// the resulting HTML apart.
ExpressionType number(std::int64_t v, int size = 4)
{
    return ExpressionType(v, size);
}

// Reports an array of n elements 0..n-1 the way the evaluator does: it asks how many elements the
// builder takes, then reports that many.
void reportInts(VariableListBuilder &view, const QString &name, int n, const QString &type = QStringLiteral("int"))
{
    // Goes in as the array's length and comes back as the number of elements to report. At a limit
    // of 4, a length of 9 comes back as 5, and the fifth element tells the view that there is more
    // to show.
    int count = n;
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_EQ(view.arrayExpansion(name, type, count), 2);
    // The array's own value is a text holding its address. A structure shows it for an array
    // member, while an array at the top level shows its elements instead.
    const int handle =
        view.beginArray(name, name, ExpressionType(QStringLiteral("@0x20000100"), 4 * n), type, nullptr, 4 * n);
    // Runs to count, not n: at the default limit of 32, an array of 40 reports 33 elements.
    for (int i = 0; i < count; ++i)
        view.addValue(QStringLiteral("[%1]").arg(i), name, number(i), type, nullptr);
    view.endArray(handle);
}

// "0, 1, ..., n-1".
QString decimals(int n)
{
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << QString::number(i);
    return texts.join(QStringLiteral(", "));
}

class TextVariableViewText : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Must come before displayIn(), which uses environmentSettings without a null check.
        makeSettings();
        displayIn(QStringLiteral("Decimal"));
    }
    static void displayIn(const QString &mode)
    {
        environmentSettings->value(EnvironmentSetting::DebuggerDefaultVariableDisplayMode)->setValueText(mode);
    }
    static void showAtMost(int elements)
    {
        environmentSettings->value(EnvironmentSetting::DebuggerMaximumArrayElementsDisplayed)->setValue(elements);
    }
};

} // namespace

TEST_F(TextVariableViewText, TheTopLevelValueItsMembersOrItsElementsUpToTheSetting)
{
    using V = TextVariableView;
    // Lengths 32 and 33 lie on either side of the default limit: 32 elements appear in full, while
    // 33 and 40 both give the first 32 and an ellipsis.
    const struct
    {
        const char *what;
        std::function<void(TextVariableView &)> report;
        int valueType;
        QString text;
    } cases[] = {
        {"int", [](V &v) { v.addValue("i", "i", number(-7), "int", nullptr); }, V::Plain, "-7"},
        {"pointer to characters: its own value",
         [](V &v) {
             int count = 1;
             // With 0 returned, the characters are not reported and the pointer is added as a
             // plain value. In decimal, 0x20000000 is 536870912.
             ASSERT_EQ(v.pointerExpansion("s", "char", 0x20000000u, count), 0);
             v.addValue("s", "s", ExpressionType(std::uint64_t(0x20000000u), 4), "char*", nullptr);
         },
         V::Plain, "536870912"},
        {"struct",
         [](V &v) {
             ASSERT_NE(v.structExpansion("p", "struct pair"), 0);
             const int h = v.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8);
             v.addValue("first", "p.first", number(1), "int", nullptr);
             v.addValue("second", "p.second", number(2), "int", nullptr);
             v.endStruct(h);
         },
         V::Structure, "{first: 1, second: 2}"},
        {"a structure member is left out, an array member is its value",
         [](V &v) {
             const int h = v.beginStruct("s", "s", ExpressionType(), "struct s", nullptr, 20);
             v.addValue("a", "s.a", number(1), "int", nullptr);
             // Opens a second level, so neither b nor its x reaches the text of s. Ending it with
             // its own handle returns to the level of s, where c and d count as members again.
             const int inner = v.beginStruct("b", "s.b", ExpressionType(), "struct t", nullptr, 4);
             v.addValue("x", "s.b.x", number(5), "int", nullptr);
             v.endStruct(inner);
             // The elements 0 and 1 lie one level below s and are left out; only the value given
             // to beginArray() appears.
             reportInts(v, QStringLiteral("c"), 2);
             v.addValue("d", "s.d", number(4), "int", nullptr);
             v.endStruct(h);
         },
         V::Structure, "{a: 1, c: @0x20000100, d: 4}"},
        {"struct without members",
         [](V &v) { v.endStruct(v.beginStruct("e", "e", ExpressionType(), "struct e", nullptr, 0)); }, V::Structure,
         "{}"},
        {"short array", [](V &v) { reportInts(v, QStringLiteral("a"), 3); }, V::Array, "[0, 1, 2]"},
        {"32", [](V &v) { reportInts(v, QStringLiteral("a"), 32); }, V::Array, "[" + decimals(32) + "]"},
        {"33", [](V &v) { reportInts(v, QStringLiteral("a"), 33); }, V::Array, "[" + decimals(32) + ", ...]"},
        {"40", [](V &v) { reportInts(v, QStringLiteral("a"), 40); }, V::Array, "[" + decimals(32) + ", ...]"},
        {"empty array", [](V &v) { reportInts(v, QStringLiteral("a"), 0); }, V::Array, "[]"},
        {"characters are elements", [](V &v) { reportInts(v, QStringLiteral("g"), 2, QStringLiteral("char")); },
         V::Array, "[0, 1]"},
        {"clear starts at the top level again",
         [](V &v) {
             // The structure is left open on purpose. If clear() kept the open level, the 9 added
             // next would be taken for a member and not for a plain value.
             v.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8);
             v.clear();
             v.addValue("i", "i", number(9), "int", nullptr);
         },
         V::Plain, "9"},
    };
    for (const auto &c : cases) {
        // A view keeps what was reported to it, so each case needs a new one.
        TextVariableView view;
        c.report(view);
        EXPECT_EQ(view.valueType(), c.valueType) << c.what;
        EXPECT_EQ(view.getSimpleValueString(), c.text) << c.what;
    }
}

TEST_F(TextVariableViewText, TheSettingsGiveTheRadixAndTheElementsAskedAndShown)
{
    displayIn(QStringLiteral("Hexadecimal"));
    showAtMost(4);
    // One element more than shown is asked for; a shorter array keeps its length.
    TextVariableView view;
    // With 4 shown, the count asked for is the smaller of the length and 5.
    for (const auto &[length, asked] : {std::pair{100, 5}, {5, 5}, {3, 3}, {0, 0}}) {
        int count = length;
        EXPECT_EQ(view.arrayExpansion("a", "int", count), 2) << length;
        EXPECT_EQ(count, asked) << length;
    }
    // The queries above opened no array, so this one still starts at the top level. Five of its
    // nine elements are reported and four shown, each with eight hexadecimal digits for its four
    // bytes.
    reportInts(view, QStringLiteral("a"), 9);
    EXPECT_EQ(view.getSimpleValueString(), "[0x00000000, 0x00000001, 0x00000002, 0x00000003, ...]");
    TextVariableView single;
    // A size of one byte gives two hexadecimal digits, where a four-byte element has eight.
    single.addValue("c", "c", number('A', 1), "char", nullptr);
    EXPECT_EQ(single.getSimpleValueString(), "0x41");
    EXPECT_EQ(single.value().toSigned(), 'A');
    // The display mode is read when the text is asked for, not when the value is added: the same
    // view turns from "0x41" to "A".
    displayIn(QStringLiteral("ASCII"));
    EXPECT_EQ(single.getSimpleValueString(), "A");
}

TEST_F(TextVariableViewText, OnlyAPlainValueHasFormattedRowsAnArrayWarns)
{
    TextVariableView plain;
    plain.addValue("i", "i", number(10), "int", nullptr);
    TextVariableView structure;
    // A structure without members still gives "{...}" as its formatted value, though its simple
    // value would be "{}".
    structure.endStruct(structure.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8));
    TextVariableView array;
    reportInts(array, QStringLiteral("a"), 2);
    // Capturing starts once the views are filled, so only the formatting calls can add messages.
    // The array comes last because its warning would spoil the check that the other two give none.
    WarningCapture warnings;
    EXPECT_EQ(plain.getFormattedValueString(), TextVariableView::extendedTipRows(number(10)));
    EXPECT_FALSE(plain.getFormattedValueString().isEmpty());
    EXPECT_EQ(structure.getFormattedValueString(), "{...}");
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join('\n').toStdString();
    EXPECT_EQ(array.getFormattedValueString(), QString());
    EXPECT_EQ(warnings.messages, QStringList{"can't get formatted value of an array"});
}

namespace {

const QList<EnvironmentSetting> everyTipMode(std::begin(extendedDataTipSettings), std::end(extendedDataTipSettings));

class ExtendedDataTip : public SettingsFixture
{
protected:
    // Only the modes given are switched on.
    void switchOn(const QList<EnvironmentSetting> &modes)
    {
        // Writes false as well as true, since four of the modes are on by default and would
        // otherwise add rows.
        for (EnvironmentSetting mode : everyTipMode)
            environmentSettings->value(mode)->setValue(modes.contains(mode));
    }

    // "label=value" per table row, in order.
    static QStringList rowsOf(const QString &html)
    {
        // Follows the row markup to the letter, apart from the colour, so a change to the markup
        // makes the list come back empty. The lazy groups end at the first closing tag and keep
        // neighbouring rows apart.
        static const QRegularExpression row(QStringLiteral(
            "<tr><td align=\"right\" width=\"50%\"><b>(.*?)</b>&nbsp;</td width=\"50%\"><td><font color=\"[^\"]*\">"
            "&nbsp;(.*?)</font></td></tr>"));
        QStringList rows;
        for (auto it = row.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The captured text stays escaped, so a "<" is expected as "&lt;".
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
    // The size decides the width in every radix but signed decimal: -1 in two bytes is 0xffff,
    // sixteen binary ones, octal 0177777 and unsigned 65535.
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
    // Holds for all the cases, as switchOn() changes only the tip modes. It gives 1.5 six
    // decimals, "1.500000".
    environmentSettings->value(S::DebuggerFloatingPointFormatDisplay)->setValueText(QStringLiteral("%f"));
    for (const auto &c : cases) {
        switchOn(c.on);
        // The empty list of the last case must switch the tip off as a whole, not just yield no
        // rows.
        EXPECT_EQ(TextVariableView::anyExtendedTipEnabled(), !c.on.isEmpty()) << c.what;
        EXPECT_EQ(rowsOf(TextVariableView::extendedTipRows(c.value)), c.rows) << c.what;
    }
    // A value that is no number is its text alone.
    EXPECT_EQ(TextVariableView::extendedTipRows(ExpressionType(QStringLiteral("a<b"), 3)), QStringLiteral("a&lt;b"));
}

TEST_F(ExtendedDataTip, TheTipUnderlinesItsEscapedHeadingOverTheTableInTheDarkColour)
{
    makeSettings();
    // A single mode gives a single row, which keeps the complete HTML short enough to compare.
    switchOn({EnvironmentSetting::DebuggerExtendedDataTipASCII});
    // Read from the running application's palette, because the colour depends on the style and
    // platform.
    const QString dark = QGuiApplication::palette().color(QPalette::Dark).name();
    EXPECT_EQ(TextVariableView::extendedTip(QStringLiteral("a<b"), number('x', 1)),
              QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>a&lt;b</u>&nbsp;&nbsp;&nbsp;</b></center><p>"
                             "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td align=\"right\" "
                             "width=\"50%\"><b>ASCII</b>&nbsp;</td width=\"50%\"><td><font color=\"")
                  + dark + QStringLiteral("\">&nbsp;x</font></td></tr></table>"));
}

TEST_F(ExtendedDataTip, NoSettingsNoTip)
{
    // This test leaves out makeSettings(), so the call below has to cope with a null pointer. The
    // assertion makes sure that no earlier test left settings behind.
    ASSERT_EQ(environmentSettings, nullptr);
    EXPECT_FALSE(TextVariableView::anyExtendedTipEnabled());
}

TEST_F(TextVariableViewText, VariableRowsGiveOneRowPerTopLevelVariable)
{
    // Takes several variables in succession, where a TextVariableView is given one evaluation at a
    // time.
    VariableRows rows;
    rows.addValue("n", "n", number(4), "int", nullptr);
    // Until endStruct(), the values reported belong to the row of p. After it, the next top-level
    // report starts a new row.
    const int h = rows.beginStruct("p", "p", ExpressionType(), "struct pair", nullptr, 8);
    rows.addValue("first", "p.first", number(1), "int", nullptr);
    rows.addValue("second", "p.second", number(2), "int", nullptr);
    rows.endStruct(h);
    reportInts(rows, QStringLiteral("a"), 3);
    rows.addValue("m", "m", number(5), "int", nullptr);
    // Rows keep the order of the reports, and "m" shows that a plain value after an array gets its
    // own row.
    const QList<VariableRows::Row> expected = {
        {"n", "4"}, {"p", "{first: 1, second: 2}"}, {"a", "[0, 1, 2]"}, {"m", "5"}};
    EXPECT_EQ(rows.rows(), expected);
    rows.clear();
    EXPECT_TRUE(rows.rows().isEmpty());
}
