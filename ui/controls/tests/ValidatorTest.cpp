#include "ui/controls/BaseValidator.h"
#include "ui/controls/FileNameValidator.h"
#include "ui/controls/HexValidator.h"
#include "ui/controls/PrefixedHexValidator.h"
#include "ui/controls/SpinBox.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QLineEdit>

namespace {

struct Case
{
    const char *input;
    QValidator::State state;
    const char *shown; // the text after validation (validators may rewrite it)
};

void checkCases(const QValidator &validator, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        QString text = QString::fromUtf8(c.input);
        int position = text.size();
        EXPECT_EQ(validator.validate(text, position), c.state);
        EXPECT_EQ(text, QString::fromUtf8(c.shown));
    }
}

void checkFixups(const QValidator &validator, std::initializer_list<std::pair<const char *, const char *>> cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        QString text = QString::fromUtf8(c.first);
        validator.fixup(text);
        EXPECT_EQ(text, QString::fromUtf8(c.second));
    }
}

constexpr auto Invalid = QValidator::Invalid;
constexpr auto Intermediate = QValidator::Intermediate;
constexpr auto Acceptable = QValidator::Acceptable;

} // namespace

TEST(BaseValidatorTest, ReadsIntegersInItsRadixWithinItsRange)
{
    BaseValidator hex(nullptr, QStringLiteral("v"), 16);
    EXPECT_EQ(hex.objectName(), QStringLiteral("v"));
    checkCases(hex, {{"", Intermediate, ""},
                     {"1G", Invalid, "1G"},
                     {"1f", Acceptable, "1f"},
                     {"0x1F", Acceptable, "0x1F"},
                     {"0x", Intermediate, "0x"},
                     {"0X", Intermediate, "0X"},
                     {"-", Intermediate, "-"}});
    hex.setRange(0, 255);
    checkCases(hex, {{"100", Intermediate, "100"}, {"FF", Acceptable, "FF"}, {"-1", Intermediate, "-1"}});

    BaseValidator binary(nullptr, QString(), 2);
    checkCases(binary, {{"101", Acceptable, "101"}, {"102", Invalid, "102"}, {"0x", Invalid, "0x"}});
}

TEST(BaseValidatorTest, RadixOutsideTwoToThirtySixIsSixteen)
{
    for (int radix : {1, 0, 37, 40, -16})
        EXPECT_EQ(BaseValidator(nullptr, QString(), radix).radix(), 16) << radix;
    EXPECT_EQ(BaseValidator(nullptr, QString(), 36).radix(), 36);
}

TEST(SpinBoxTest, ShowsItsValueInTheRadixWithThePrefixOnlyInHex)
{
    SpinBox hex(0, 1000, 1, nullptr, QStringLiteral("spin"), 16);
    hex.setValue(255);
    EXPECT_EQ(hex.objectName(), QStringLiteral("spin"));
    EXPECT_EQ(hex.prefix(), QStringLiteral("0x"));
    EXPECT_EQ(hex.text(), QStringLiteral("0xff"));
    bool ok = false;
    EXPECT_EQ(hex.mapTextToValue(&ok), 255);
    EXPECT_TRUE(ok);

    for (int radix : {1, 40}) {
        SpinBox odd(0, 100, 1, nullptr, QString(), radix);
        EXPECT_EQ(odd.radix(), 16);
        EXPECT_EQ(odd.prefix(), QStringLiteral("0x"));
    }

    SpinBox decimal(0, 100, 1, nullptr, QString(), 10);
    decimal.setValue(42);
    EXPECT_EQ(decimal.prefix(), QString());
    EXPECT_EQ(decimal.text(), QStringLiteral("42"));
    decimal.setRadix(2);
    EXPECT_EQ(decimal.text(), QStringLiteral("101010"));
    EXPECT_EQ(decimal.validator()->radix(), 2);
    EXPECT_EQ(decimal.validator()->parent(), &decimal);
}

TEST(SpinBoxTest, TypedDigitsAndArrowKeysChangeTheValue)
{
    SpinBox box(0, 0xffff, 1, nullptr, QString(), 16);
    box.show();
    box.setFocus();
    QLineEdit *edit = box.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(&box, QStringLiteral("0x1a"));
    EXPECT_EQ(box.value(), 0x1a);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 0x1b);
    EXPECT_EQ(box.text(), QStringLiteral("0x1b"));
    // A digit outside the radix is refused.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral("g"));
    EXPECT_EQ(box.text(), QStringLiteral("0x1b"));

    // Erasing down to the prefix leaves an unfinished number, not a refused one.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("0x"));
    QTest::keyClicks(&box, QStringLiteral("ff"));
    EXPECT_EQ(box.value(), 0xff);
    saveScreen(&box, QStringLiteral("spin-box-hex"));
}

TEST(SpinBoxTest, TypedValueBeyondTheRangeIsTakenAtTheLimit)
{
    // The validator reads the whole int range; the spin box holds the value to its own.
    SpinBox box(0, 0xffff, 1, nullptr, QString(), 16);
    box.show();
    box.setFocus();
    QLineEdit *edit = box.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(&box, QStringLiteral("1ffff"));
    EXPECT_EQ(edit->text(), QStringLiteral("0x1ffff"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 0xffff);
    EXPECT_EQ(box.text(), QStringLiteral("0xffff"));
}

TEST(SpinBoxTest, DigitsAreTypedBeforeASuffix)
{
    SpinBox box(0, 1000, 1, nullptr, QString(), 10);
    box.setSuffix(QStringLiteral(" ms"));
    box.setValue(5);
    box.show();
    box.setFocus();
    QLineEdit *edit = box.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(1);
    QTest::keyClicks(&box, QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("50 ms"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 50);
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.value(), 50);
}

TEST(HexValidatorTest, UpperCasesAndLimitsBytes)
{
    HexValidator any;
    EXPECT_EQ(any.maxBytes(), HexValidator::NoLimit);
    checkCases(any, {{"", Intermediate, ""},
                     {"ab cd", Acceptable, "AB CD"},
                     {"AB:CD", Invalid, "AB:CD"},
                     {"0x12", Invalid, "0X12"},
                     {"a\tb", Acceptable, "A\tB"}});
    HexValidator two(nullptr, 2);
    checkCases(two, {{"AB CD EF", Invalid, "AB CD EF"}, {"AB CD", Acceptable, "AB CD"}, {"A B", Acceptable, "A B"},
                     {"ABC", Acceptable, "ABC"}, {"ABCDE", Invalid, "ABCDE"}});
}

TEST(HexValidatorTest, ByteCountTakesPairsAndLoneDigits)
{
    EXPECT_EQ(HexValidator::byteCount(QStringLiteral("01 A2 FF")), 3);
    EXPECT_EQ(HexValidator::byteCount(QStringLiteral("A")), 1);
    EXPECT_EQ(HexValidator::byteCount(QStringLiteral("A B")), 2);
    EXPECT_EQ(HexValidator::byteCount(QStringLiteral("")), 0);
}

TEST(HexValidatorTest, FixupMakesBlankSeparatedPairs)
{
    HexValidator v;
    checkFixups(v, {{"ABCD", "AB CD"}, {"ABC", "AB 0C"}, {"A  B", "AB"}, {"AB CD", "AB CD"}, {"", ""},
                    {"A", "0A"}, {"ABCDEF", "AB CD EF"}});
}

TEST(AIDValidatorTest, AcceptsSixteenBytesAndRefusesSeventeen)
{
    AIDValidator v;
    EXPECT_EQ(v.maxBytes(), 16u);
    QString sixteen = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    QString seventeen = sixteen + QStringLiteral(" 01");
    int pos = 0;
    EXPECT_EQ(v.validate(sixteen, pos), Acceptable);
    EXPECT_EQ(v.validate(seventeen, pos), Invalid);
}

TEST(PrefixedHexValidatorTest, PrefixIsOptionalAndGivenBackInLowerCase)
{
    PrefixedHexValidator v;
    checkCases(v, {{"", Intermediate, ""},
                   {"0x1f", Acceptable, "0x1F"},
                   {"0X1F", Acceptable, "0x1F"},
                   {"1F", Acceptable, "1F"},
                   {"X1", Intermediate, "X1"},
                   {"1X", Intermediate, "1X"},
                   {"0x1x", Invalid, "0X1X"},
                   {"0x", Intermediate, "0x"},
                   {"0xg", Invalid, "0xG"},
                   {"1g", Invalid, "1G"}});
    PrefixedHexValidator two(nullptr, 2);
    checkCases(two, {{"0xAB CD", Acceptable, "0xAB CD"}, {"0xAB CD EF", Invalid, "0xAB CD EF"},
                     {"AB CD EF", Invalid, "AB CD EF"}});
}

TEST(PrefixedHexValidatorTest, FixupPutsThePrefixInFront)
{
    PrefixedHexValidator v;
    checkFixups(v, {{"1F", "0x1F"}, {"0X1F", "0x1F"}, {"01F", "0x01F"}, {"1fx", "0x1F"}});
}

TEST(PrefixedHexValidatorTest, LineEditKeepsTypingThroughTheBarePrefix)
{
    QLineEdit edit;
    PrefixedHexValidator v(&edit);
    edit.setValidator(&v);
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("0x"));
    EXPECT_EQ(edit.text(), QStringLiteral("0x"));
    EXPECT_FALSE(edit.hasAcceptableInput());
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("0xAB"));
    EXPECT_TRUE(edit.hasAcceptableInput());
    QTest::keyClicks(&edit, QStringLiteral("z"));
    EXPECT_EQ(edit.text(), QStringLiteral("0xAB"));
}

TEST(FileNameValidatorTest, LettersDigitsBlanksAndUnderscores)
{
    FileNameValidator v(nullptr, QStringLiteral("name"));
    EXPECT_EQ(v.objectName(), QStringLiteral("name"));
    checkCases(v, {{"My file_2", Acceptable, "My file_2"},
                   {"a.b", Invalid, "a.b"},
                   {"a-b", Invalid, "a-b"},
                   {"   ", Intermediate, "   "},
                   {"", Intermediate, ""},
                   {"Größe", Acceptable, "Größe"},
                   {"a/b", Invalid, "a/b"}});
}
