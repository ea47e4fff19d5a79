// Values of the debug expression language: readings, arithmetic with C's usual conversions,
// comparisons, shifts, unary operations, texts in every display radix and values typed by the user.

#include "debuginfo/ExpressionType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

ExpressionType S(std::int64_t v, int size = 8) { return ExpressionType(v, size); }
ExpressionType U(std::uint64_t v, int size = 4) { return ExpressionType(v, size); }
ExpressionType F(double v, int size = 8) { return ExpressionType(v, size); }
ExpressionType Str(const char *s) { return ExpressionType(QString::fromLatin1(s), 0); }

std::string failure(const std::function<ExpressionType()> &f)
{
    try {
        f();
    } catch (const ParserException &e) {
        return e.message().toStdString();
    }
    return "no error";
}

// A variable whose value is read on request, as the evaluator's records are.
class FixedMarker : public MarkerType
{
public:
    explicit FixedMarker(ExpressionType v) : m_value(v) {}
    QString locationText() const override { return QStringLiteral("0x00001000"); }
    ExpressionType value() override { ++reads; return m_value; }
    bool equals(const MarkerType *other) const override { return other == this; }
    bool lessThan(const MarkerType *) const override { return false; }
    void setRegisterName(const QString &text) override { registerName_ = text; }
    QString registerName(std::int64_t) const override { return QString(); }
    bool registerLess(std::int64_t a, std::int64_t b) const override { return a < b; }
    int reads = 0;
    QString registerName_;

private:
    ExpressionType m_value;
};

TEST(ExpressionValue, ConstructionDefaultsAndReadings)
{
    ExpressionType d;
    EXPECT_EQ(d.kind(), ExpressionType::Signed);
    EXPECT_EQ(d.size(), 2);
    EXPECT_EQ(d.toSigned(), 0);
    EXPECT_EQ(ExpressionType(true).size(), 0);

    struct Case { ExpressionType v; std::int64_t s; std::uint64_t u; double d; bool b; };
    const Case cases[] = {
        {S(0x1ff, 1), -1, 0xff, -1.0, true},
        {U(0x18000, 2), -32768, 0x8000, 32768.0, false},
        {S(256, 8), 256, 256, 256.0, false}, // toBool reads the first payload byte only
        {U(0xffffffffu, 4), -1, 0xffffffffu, 4294967295.0, true},
        {F(-2.75), -2, static_cast<std::uint64_t>(-2), -2.75, true},
        {ExpressionType(true), 1, 1, 1.0, true},
        {Str("12"), 0, 0, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v.typeName(false).toStdString());
        EXPECT_EQ(c.v.toSigned(), c.s);
        EXPECT_EQ(c.v.toUnsigned(), c.u);
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d);
        if (c.v.kind() != ExpressionType::Float) {
            EXPECT_EQ(c.v.toBool(), c.b);
        }
    }
}

TEST(ExpressionValue, TypeWords)
{
    EXPECT_EQ(S(1, 1).typeName(false), "char");
    EXPECT_EQ(S(1, 1).typeName(true), "byte");
    EXPECT_EQ(U(1, 8).typeName(false), "unsigned long long");
    EXPECT_EQ(F(1, 4).typeName(false), "float");
    EXPECT_EQ(ExpressionType(true).typeName(false), "boolean");
    EXPECT_EQ(S(1, 3).typeName(false), "unknown");
}

TEST(ExpressionValue, ArithmeticUsesBothOperandsValues)
{
    struct Case { const char *what; ExpressionType result; ExpressionType::Kind kind; int size; std::int64_t value; };
    const Case cases[] = {
        // 255 + a char holding 1, either way round: C's int arithmetic, not the left operand's size.
        {"255 + char 1", ExpressionType::add(S(255), S(1, 1)), ExpressionType::Signed, 8, 256},
        {"char 1 + 255", ExpressionType::add(S(1, 1), S(255)), ExpressionType::Signed, 8, 256},
        {"char 127 + char 1", ExpressionType::add(S(127, 1), S(1, 1)), ExpressionType::Signed, 4, 128},
        {"unsigned char 200 * 2", ExpressionType::multiply(U(200, 1), S(2, 4)), ExpressionType::Signed, 4, 400},
        {"1u - 2", ExpressionType::subtract(U(1, 4), S(2, 4)), ExpressionType::Unsigned, 4, 0xffffffff},
        {"unsigned 4 + long long -1", ExpressionType::add(U(4, 4), S(-1, 8)), ExpressionType::Signed, 8, 3},
        {"7 / -2", ExpressionType::divide(S(7), S(-2)), ExpressionType::Signed, 8, -3},
        {"7 % -2", ExpressionType::remainder(S(7), S(-2)), ExpressionType::Signed, 8, 1},
        {"0xffffffffu / 2", ExpressionType::divide(U(0xffffffffu, 4), S(2, 4)), ExpressionType::Unsigned, 4, 0x7fffffff},
        {"INT64_MIN / -1", ExpressionType::divide(S(std::numeric_limits<std::int64_t>::min()), S(-1)),
         ExpressionType::Signed, 8, std::numeric_limits<std::int64_t>::min()},
        {"6 & 3", ExpressionType::bitAnd(S(6), S(3)), ExpressionType::Signed, 8, 2},
        {"6 | 3", ExpressionType::bitOr(S(6), S(3)), ExpressionType::Signed, 8, 7},
        {"6 ^ 3", ExpressionType::bitXor(S(6), S(3)), ExpressionType::Signed, 8, 5},
        {"string + 5 reads the string as 0", ExpressionType::add(S(5), Str("x")), ExpressionType::Signed, 8, 5},
        {"2 && 0", ExpressionType::logicalAnd(S(2), S(0)), ExpressionType::Signed, 8, 0},
        {"0 || 3", ExpressionType::logicalOr(S(0), S(3)), ExpressionType::Signed, 8, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.kind(), c.kind);
        EXPECT_EQ(c.result.size(), c.size);
        if (c.kind == ExpressionType::Signed)
            EXPECT_EQ(c.result.toSigned(), c.value);
        else
            EXPECT_EQ(c.result.toUnsigned(), static_cast<std::uint64_t>(c.value));
    }
}

TEST(ExpressionValue, FloatingPointArithmetic)
{
    ExpressionType q = ExpressionType::divide(S(10), F(0.5, 4));
    EXPECT_EQ(q.kind(), ExpressionType::Float);
    EXPECT_EQ(q.size(), 4);
    EXPECT_DOUBLE_EQ(q.toDouble(), 20.0); // a division by a non-zero float is no division by zero
    EXPECT_DOUBLE_EQ(ExpressionType::add(F(1.5), S(2)).toDouble(), 3.5);
    EXPECT_EQ(ExpressionType::multiply(F(1.5, 4), F(2, 8)).size(), 8);
    EXPECT_EQ(ExpressionType::add(F(1, 4), ExpressionType(true)).toDouble(), 2.0);
}

TEST(ExpressionValue, ArithmeticErrors)
{
    struct Case { const char *what; std::function<ExpressionType()> f; const char *message; };
    const Case cases[] = {
        {"divide by 0", [] { return ExpressionType::divide(S(1), S(0)); }, "divide by zero"},
        {"remainder by 0", [] { return ExpressionType::remainder(S(1), U(0, 1)); }, "divide by zero"},
        {"divide by 0.0", [] { return ExpressionType::divide(S(1), F(-0.0)); }, "divide by zero"},
        {"boolean divide by false", [] { return ExpressionType::divide(ExpressionType(true), ExpressionType(false)); },
         "divide by zero"},
        {"divide by a string", [] { return ExpressionType::divide(S(1), Str("a")); },
         "unsupported binary numeric operation"},
        {"string left", [] { return ExpressionType::add(Str("a"), S(1)); }, "unsupported binary numeric operation"},
        {"float remainder", [] { return ExpressionType::remainder(F(1), S(1)); }, "unsupported binary numeric operation"},
        {"float bit and", [] { return ExpressionType::bitAnd(F(1), S(1)); }, "unsupported binary numeric operation"},
        {"float &&", [] { return ExpressionType::logicalAnd(F(1), S(1)); }, "unsupported binary numeric operation"},
        {"float compare", [] { return ExpressionType::less(F(1, 4), F(2, 4)); }, "unsupported comparison operation"},
        {"unsigned shift count", [] { return ExpressionType::shiftLeft(S(1), U(2, 1)); }, "integer shift value expected"},
        {"shift a float", [] { return ExpressionType::shiftLeft(F(1), S(2)); }, "can only shift numeric values"},
        {"! string", [] { return ExpressionType::logicalNot(Str("a")); }, "unsupported unary num operation"},
        {"~ float", [] { return ExpressionType::bitNot(F(1)); }, "unsupported unary num operation"},
        {"~ boolean", [] { return ExpressionType::bitNot(ExpressionType(true)); }, "unsupported unary num operation"},
        {"- string", [] { return ExpressionType::negate(Str("a")); }, "unsupported unary num operation"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure(c.f), c.message) << c.what;
}

TEST(ExpressionValue, ComparisonsUseBothOperandsValues)
{
    struct Case { const char *what; ExpressionType result; bool expected; };
    const Case cases[] = {
        {"200 == unsigned char 200", ExpressionType::equal(S(200), U(200, 1)), true},
        {"unsigned char 200 == 200", ExpressionType::equal(U(200, 1), S(200)), true},
        {"char payload 128 == -128", ExpressionType::equal(S(128, 1), S(-128)), true},
        {"-1 < 1u", ExpressionType::less(S(-1, 4), U(1, 4)), false}, // C: -1 converts to UINT_MAX
        {"-1 < 1u as long long", ExpressionType::less(S(-1, 8), U(1, 4)), true},
        {"3 >= 3", ExpressionType::greaterOrEqual(S(3), S(3)), true},
        {"2 < 2.5", ExpressionType::less(S(2), F(2.5)), true},
        {"\"abc\" < \"abd\"", ExpressionType::less(Str("abc"), Str("abd")), true},
        {"\"a\" == 1 compares with empty text", ExpressionType::equal(Str(""), S(1)), true},
        {"true != false", ExpressionType::notEqual(ExpressionType(true), ExpressionType(false)), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.result.kind(), ExpressionType::Boolean) << c.what;
        EXPECT_EQ(c.result.toBool(), c.expected) << c.what;
    }
}

TEST(ExpressionValue, ShiftsAndUnaryOperations)
{
    EXPECT_EQ(ExpressionType::shiftLeft(S(1), S(64)).toSigned(), 0);
    EXPECT_EQ(ExpressionType::shiftRight(S(-8), S(65)).toSigned(), -1);
    EXPECT_EQ(ExpressionType::shiftRight(S(-1234, 2), S(2)).toSigned(), -309);
    EXPECT_EQ(ExpressionType::shiftRight(U(0x80000000u, 4), S(31)).toUnsigned(), 1u);
    EXPECT_EQ(ExpressionType::shiftLeft(U(60000, 2), S(1)).toUnsigned(), 54464u); // keeps the left size
    EXPECT_EQ(ExpressionType::negate(ExpressionType(true)).toSigned(), -1);
    ExpressionType n = ExpressionType::negate(U(1, 4));
    EXPECT_EQ(n.payload(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(n.toString(16), "0xffffffff");
    EXPECT_TRUE(ExpressionType::logicalNot(S(0)).toBool());
    EXPECT_TRUE(ExpressionType::logicalNot(F(0.0, 4)).toBool());
    EXPECT_FALSE(ExpressionType::logicalNot(F(std::nan(""))).toBool());
    EXPECT_EQ(ExpressionType::bitNot(S(0, 4)).toSigned(), -1);
    // an unsigned int 0xffffffff plus 1 is 0 at its size, for ! as for == and &&
    const ExpressionType wrapped = ExpressionType::add(U(0xffffffffu, 4), S(1, 4));
    EXPECT_TRUE(ExpressionType::equal(wrapped, S(0)).toBool());
    EXPECT_TRUE(ExpressionType::logicalNot(wrapped).toBool());
    EXPECT_FALSE(ExpressionType::logicalNot(ExpressionType::add(U(0xffffffffu, 8), S(1, 4))).toBool());
}

TEST(ExpressionValue, DisplayTexts)
{
    struct Case { ExpressionType v; int radix; bool unsignedDecimal; bool character; const char *text; };
    ExpressionType threeBits(std::uint64_t(5), 1, 3);
    const Case cases[] = {
        {S(-1, 4), 16, false, false, "0xffffffff"},
        {S(-1, 4), 8, false, false, "037777777777"},
        {S(-1, 4), 2, false, false, "0b11111111111111111111111111111111"},
        {S(-1, 4), 10, false, false, "-1"},
        {S(-1, 4), 10, true, false, "4294967295"},
        {U(0xffff, 2), 8, false, false, "0177777"},
        {U(std::numeric_limits<std::uint64_t>::max(), 8), 10, false, false, "18446744073709551615"},
        {threeBits, 16, false, false, "0x5"},
        {threeBits, 2, false, false, "0b101"},
        {S(65), 10, false, true, "A"},
        {S(10), 10, false, true, "\\u000a"},
        {S(0x263a), 16, false, true, "\\u263a"},
        {F(1.0, 4), 16, false, false, "0x3f800000"},
        {F(std::nan("")), 10, false, false, "NaN"},
        {F(-INFINITY), 10, false, false, "Inf"},
        {F(0.5), 10, false, false, "0.5"},
        {S(0x1234, 2), 36, false, false, "3lg"},
        {ExpressionType(true), 16, false, false, "true"},
        {Str("text"), 16, false, false, "text"},
        // A size claimed past the value's 64 bits pads to them alone.
        {U(5, 555555551), 16, false, false, "0x0000000000000005"},
        {U(5, 555555551), 2, false, false, "0b0000000000000000000000000000000000000000000000000000000000000101"},
        {ExpressionType(std::uint64_t(1), 4, 2000000000), 16, false, false, "0x0000000000000001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toString(c.radix, c.unsignedDecimal, c.character).toStdString(), c.text);
    EXPECT_EQ(F(0.5).toString(10, false, false, "%.3f"), "0.500");
}

TEST(ExpressionValue, FloatFormatsFromTheSettingsTakeOneDoubleOrFallBackToTheGeneralOne)
{
    struct Case { const char *format; const char *text; };
    const Case cases[] = {
        {"%.3f", "0.500"},
        {"x=%+08.2e %%", "x=+5.00e-01 %"},
        {"%lg", "0.5"},
        {"%A", "0X1P-1"},
        {"none", "none"},
        // anything that would read another argument than the one double prints as %g
        {"%s", "0.5"},
        {"%n", "0.5"},
        {"%d", "0.5"},
        {"%f %f", "0.5"},
        {"%*f", "0.5"},
        {"%.*f", "0.5"},
        {"%Lf", "0.5"},
        {"%hf", "0.5"},
        {"%1$f", "0.5"},
        {"%", "0.5"},
        {"%9999f", "0.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(F(0.5).toString(10, false, false, c.format).toStdString(), c.text) << c.format;
}

TEST(ExpressionValue, ValuesTypedOverAValue)
{
    EXPECT_EQ(ExpressionType(S(0, 4), "0x1F").toSigned(), 31);
    EXPECT_EQ(ExpressionType(S(0, 4), "017").toSigned(), 15);
    EXPECT_EQ(ExpressionType(U(0, 1), " -1").toUnsigned(), 0xffu);
    EXPECT_FALSE(ExpressionType(ExpressionType(true), "false").toBool());
    EXPECT_FALSE(ExpressionType(ExpressionType(true), "yes").toBool());
    EXPECT_DOUBLE_EQ(ExpressionType(F(0, 4), "2.5e1").toDouble(), 25.0);
    ExpressionType t(Str("a"), "new text");
    EXPECT_EQ(t.text(), "new text");

    FixedMarker marker(S(3, 4));
    ExpressionType m(&marker);
    ExpressionType r(m, "r4");
    EXPECT_EQ(r.marker(), &marker);
    EXPECT_EQ(marker.registerName_, "r4");
}

TEST(ExpressionValue, MarkersShareTheirHolderAndResolveOnUse)
{
    FixedMarker marker(S(40, 4));
    ExpressionType a(&marker);
    {
        ExpressionType b = a;
        ExpressionType c;
        c = b;
        c = c;
        EXPECT_EQ(c.marker(), &marker);
        EXPECT_TRUE(a == c);
    }
    EXPECT_EQ(a.toString(10), "0x00001000");
    EXPECT_EQ(ExpressionType::add(a, S(2)).toSigned(), 42);
    EXPECT_EQ(marker.reads, 1);
    a.resolve();
    EXPECT_EQ(a.kind(), ExpressionType::Signed);
    EXPECT_EQ(a.toSigned(), 40);
}

TEST(ExpressionValue, SetKindReinterpretsARegisterAsFloat)
{
    ExpressionType v(std::uint64_t(0x3f800000u), 4);
    v.setKind(ExpressionType::Float);
    EXPECT_DOUBLE_EQ(v.toDouble(), 1.0);
    ExpressionType s(std::int64_t(-1), 4);
    s.setKind(ExpressionType::Unsigned);
    EXPECT_EQ(s.toUnsigned(), 0xffffffffu);
}

TEST(ExpressionValue, Equality)
{
    EXPECT_TRUE(S(1, 4) == S(1, 4));
    EXPECT_FALSE(S(1, 4) == S(1, 8));
    EXPECT_FALSE(S(1, 4) == U(1, 4));
    EXPECT_FALSE(F(std::nan("")) == F(std::nan("")));
    EXPECT_TRUE(Str("a") == Str("a"));
}

} // namespace
