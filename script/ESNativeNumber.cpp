/*
 * Supplies the script language's Number constructor, its prototype methods and the Math object.
 * Each initialize registers functions under a method id, and call later switches on
 * callee->methodId to choose the work, so the ids in the two places must agree. Arguments arrive
 * in args and the result replaces args[0], which therefore has to be a writable slot even when n
 * is 0. Most Math functions also have a quick form that skips the conversions; both ways end in
 * mathFunction, so they give the same result.
 */
#include "script/ESContext.h"
#include "script/ESNatives.h"
#include "script/ESNumberText.h"

#include <array>
#include <cmath>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Number

void ESNativeNumber::initialize(ESContext *c)
{
    ESObject *ctor = c->defineConstructor(ESFunctionDescriptor("Number", "Number", 1, 1, 0), c->numberPrototype, this);
    c->putProperty(ctor, 7, ESAtom::intern("MAX_VALUE"), ESValue::fromNumber(1.7976931348623157e308));
    c->putProperty(ctor, 7, ESAtom::intern("MIN_VALUE"), ESValue::fromNumber(4.9406564584124654e-324));
    c->putProperty(ctor, 7, ESAtom::intern("NaN"), ESValue::fromNumber(esNaN()));
    c->putProperty(ctor, 7, ESAtom::intern("NEGATIVE_INFINITY"), ESValue::fromNumber(-esInfinity()));
    c->putProperty(ctor, 7, ESAtom::intern("POSITIVE_INFINITY"), ESValue::fromNumber(esInfinity()));
    // The prototype carries a number of its own, so code that reads thisObj->value finds one there
    // too.
    c->numberPrototype->value = ESValue::fromNumber(0);
    c->defineFunction(c->numberPrototype, ESFunctionDescriptor("toString", "Number.prototype.toString", 1, 0, 2),
                      c->functionPrototype, this);
    c->defineFunction(c->numberPrototype, ESFunctionDescriptor("toFixed", "Number.prototype.toFixed", 1, 0, 3),
                      c->functionPrototype, this);
    c->defineFunction(c->numberPrototype, ESFunctionDescriptor("valueOf", "Number.prototype.valueOf", 0, 0, 4),
                      c->functionPrototype, this);
}

void ESNativeNumber::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 0:
        args[0] = ESValue::fromNumber(c->toNumber(ESContext::argument(n, args, 0)));
        return;
    case 2: {
        if (!c->isNumberObject(thisObj))
            c->throwTypeError(QStringLiteral("Number.prototype.toString called on non-Number object"));
        // An undefined radix converts to 0 and so means 10, as does an explicit 0. The conversion
        // is unsigned: -1 becomes 4294967295 and fails the range test.
        uint32_t radix = c->toUint32(args[0]);
        if (radix == 0)
            radix = 10;
        if (radix < 2 || radix > 36)
            c->throwRangeError(QStringLiteral("radix must be 2 through 36"));
        args[0] = c->newString(c->toString(thisObj->value, int(radix)));
        return;
    }
    case 3: {
        const double digits = args[0].isUndefined() ? 0 : c->toNumber(args[0]);
        // NaN gets past this test, since both comparisons are false for it; the precision below
        // turns it into 0. A fraction is cut off there as well, so 2.7 gives two digits.
        if (digits < 0 || digits > 20)
            c->throwRangeError(QStringLiteral("fraction digits should 0 through 20"));
        const double value = c->toNumber(thisObj->value);
        const int precision = isNaNBits(digits) ? 0 : int(digits);
        args[0] = c->newString(esFormatFixed(value, precision).trimmed());
        return;
    }
    case 4:
        if (!c->isNumberObject(thisObj))
            c->throwTypeError(QStringLiteral("Number.prototype.valueOf called on non-Number object"));
        args[0] = thisObj->value;
        return;
    default:
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeNumber::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
    // Runs the conversion of method 0 through the context, then turns the primitive in r into an
    // object: new Number("5") converts to 5 first and wraps that.
    ESValue r;
    c->call(callee, nullptr, n, args, r);
    c->wrapPrimitive(r);
    return r.object;
}

// ---------------------------------------------------------------------------------------------
// Math

double mathMax(double a, double b)
{
    // NaN has to be caught first: every comparison below is false for it, and the function would
    // fall through to returning a, which may be the ordinary number.
    if (isNaNBits(a) || isNaNBits(b))
        return esNaN();
    if (a > b)
        return a;
    if (a < b)
        return b;
    // 0 and -0 compare equal, so only the sign bit tells them apart; the larger of the two is 0.
    if (a == 0 && b == 0 && std::signbit(a) != std::signbit(b))
        return 0.0;
    return a;
}

double mathMin(double a, double b)
{
    if (isNaNBits(a) || isNaNBits(b))
        return esNaN();
    if (a < b)
        return a;
    if (a > b)
        return b;
    // The mirror of mathMax: of 0 and -0 the smaller is -0, whichever comes first.
    if (a == 0 && b == 0 && std::signbit(a) != std::signbit(b))
        return -0.0;
    return a;
}

// The functions of one or two numbers (all but max, min and random), by method id.
static double mathFunction(int id, double x, double y)
{
    // Ids 11, 12 and 14 must not get here, as the default would answer them with the tangent; call
    // handles them before, and their quick forms are null.
    switch (id) {
    // -0 is not less than 0, so the equality test is what strips its sign. NaN fails both tests
    // and is returned as it is.
    case 1: return x < 0 ? -x : (x == 0 ? 0.0 : x);
    case 2: return std::acos(x);
    case 3: return std::asin(x);
    case 4: return std::atan(x);
    case 5: return std::atan2(x, y);
    case 6: return std::ceil(x);
    case 7: return std::cos(x);
    case 8: return std::exp(x);
    case 9: return std::floor(x);
    case 10: return std::log(x);
    case 13: return std::pow(x, y);
    case 15: {
        if (isNaNBits(x))
            return x;
        // This matters for -0, which would otherwise keep its sign; for -0.3 the lines below reach
        // 0 as well (floor -1, plus 1).
        if (x == 0 || (x >= -0.5 && x < 0))
            return 0.0;
        // floor(x + 0.5) without rounding the sum: 0.49999999999999994 gives 0, and integers
        // from 2^52 up stay as they are
        const double r = std::floor(x);
        // Halves go up: 2.5 has r = 2 and gives 3, while -2.5 has r = -3 and gives -2.
        return x - r >= 0.5 ? r + 1 : r;
    }
    case 16: return std::sin(x);
    case 17: return std::sqrt(x);
    default: return std::tan(x);
    }
}

namespace {
// The quick forms (ESCode::Quick) of the functions of one or two numbers, given numbers: what call
// does with them, without its general way in.
template <int Id>
bool quickMath(ESContext *, const ESValue &, int n, ESValue *args)
{
    // Ids 5 and 13 (atan2 and pow) take two operands. Too few arguments or an operand that is not
    // a number gives false with args untouched, so the general call can still convert them.
    constexpr bool two = Id == 5 || Id == 13;
    if (n < (two ? 2 : 1) || args[0].tag != TagNumber || (two && args[1].tag != TagNumber))
        return false;
    args[0] = ESValue::fromNumber(mathFunction(Id, args[0].number, two ? args[1].number : 0.0));
    return true;
}

// Expands at compile time to one entry for each index, with quickMath<1> at index 0. The indexes
// 10, 11 and 13 stand for the ids 11, 12 and 14.
template <int... Ids>
constexpr std::array<ESCode::Quick, sizeof...(Ids)> quickMathForms(std::integer_sequence<int, Ids...>)
{
    // (by method id less 1: max, min and random have none)
    return {{(Ids == 10 || Ids == 11 || Ids == 13 ? nullptr : quickMath<Ids + 1>)...}};
}
constexpr std::array<ESCode::Quick, 18> mathQuickForms = quickMathForms(std::make_integer_sequence<int, 18>());
} // namespace

void ESNativeMath::initialize(ESContext *c)
{
    ESObject *math = c->newPlainObject();
    c->putProperty(c->globalObject, 2, ESAtom::intern("Math"), ESValue::fromObject(math));
    static const char *const names[] = {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor",
                                        "log", "max", "min", "pow", "random", "round", "sin", "sqrt", "tan"};
    static const int counts[] = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 0, 0, 2, 0, 1, 1, 1, 1};
    // The position in the tables fixes the method id: "sqrt" at index 16 gets id 17, its case in
    // mathFunction. A new name in the middle would shift the ids of all that follow.
    for (int i = 0; i < 18; ++i) {
        ESCode *code = c->defineFunction(math,
                                         ESFunctionDescriptor(QString::fromLatin1(names[i]),
                                                              QStringLiteral("Math.") + QLatin1String(names[i]),
                                                              counts[i], 0, i + 1),
                                         c->functionPrototype, this)
                           ->callCode;
        code->quick = mathQuickForms[size_t(i)];
        // (numbers in, a number out)
        code->quickPlain = code->quick != nullptr;
    }
    const double ln2 = std::log(2.0), ln10 = std::log(10.0);
    // Since 2 = e^ln2, raising 2 to 1/ln2 gives e.
    c->putProperty(math, 7, ESAtom::intern("E"), ESValue::fromNumber(std::pow(2.0, 1.0 * (1.0 / ln2))));
    c->putProperty(math, 7, ESAtom::intern("LN10"), ESValue::fromNumber(ln10));
    c->putProperty(math, 7, ESAtom::intern("LN2"), ESValue::fromNumber(ln2));
    c->putProperty(math, 7, ESAtom::intern("LOG2E"), ESValue::fromNumber(1.0 / ln2));
    c->putProperty(math, 7, ESAtom::intern("LOG10E"), ESValue::fromNumber(1.0 / ln10));
    c->putProperty(math, 7, ESAtom::intern("PI"), ESValue::fromNumber(3.141592653589793));
    c->putProperty(math, 7, ESAtom::intern("SQRT1_2"), ESValue::fromNumber(std::sqrt(0.5)));
    c->putProperty(math, 7, ESAtom::intern("SQRT2"), ESValue::fromNumber(std::sqrt(2.0)));
}

// Shared by all contexts of the process. It must not start at 0, because the shifts and xors would
// keep it there and each result would be 0.
static uint64_t randomState = 0x9E3779B97F4A7C15ULL;


void ESNativeMath::call(ESContext *c, ESObject *callee, ESObject *, int n, ESValue *args)
{
    const int id = callee->methodId;
    if (id < 1 || id > 18)
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    double r;
    if (id == 11 || id == 12) {
        // The starting value loses to any other number and is itself the result without arguments:
        // max() is -Infinity and min() is Infinity.
        r = id == 11 ? -esInfinity() : esInfinity();
        for (int i = 0; i < n; ++i) {
            const double a = c->toNumber(args[i]);
            // Nothing can change the result after a NaN, so the loop ends and later arguments are
            // not converted.
            if (isNaNBits(a)) {
                r = esNaN();
                break;
            }
            r = id == 11 ? mathMax(r, a) : mathMin(r, a);
        }
        args[0] = ESValue::fromNumber(r);
        return;
    }
    if (id == 14) {
        // xorshift64*: the same sequence in every run, uniform in [0, 1)
        randomState ^= randomState >> 12;
        randomState ^= randomState << 25;
        randomState ^= randomState >> 27;
        const uint64_t bits = randomState * 2685821657736338717ULL;
        // The top 53 bits, as many as a double holds exactly, over 2^53: the largest result is
        // (2^53 - 1) / 2^53, still below 1.
        args[0] = ESValue::fromNumber(double(bits >> 11) / 9007199254740992.0);
        return;
    }
    const double x = c->toNumber(ESContext::argument(n, args, 0));
    // Converted after x, as a conversion may run script code and the order can be seen.
    // One-operand functions leave a second argument unconverted.
    const double y = (id == 5 || id == 13) ? c->toNumber(ESContext::argument(n, args, 1)) : 0.0;
    args[0] = ESValue::fromNumber(mathFunction(id, x, y));
}

ESObject *ESNativeMath::construct(ESContext *c, ESObject *, int, ESValue *)
{
    c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
}
