#include "debuginfo/ExpressionType.h"

#include "foundation/Numbers.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const char *const UnsupportedBinary = "unsupported binary numeric operation";
const char *const UnsupportedComparison = "unsupported comparison operation";
const char *const UnsupportedUnary = "unsupported unary num operation";
const char *const DivideByZero = "divide by zero";

std::uint64_t reduce(std::uint64_t v, bool isSigned, int size)
{
    switch (size) {
    case 1:
        return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(v)))
                        : (v & 0xffu);
    case 2:
        return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(v)))
                        : (v & 0xffffu);
    case 4:
        return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)))
                        : (v & 0xffffffffu);
    default:
        return v;
    }
}

std::int64_t truncateDouble(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::uint64_t truncateDoubleUnsigned(double d)
{
    if (std::isnan(d) || d <= -1.0)
        return static_cast<std::uint64_t>(truncateDouble(d));
    if (d >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

// The user's floating-point format when it takes exactly what it is given, one double (literal text,
// "%%" and at most one %e, %f, %g or %a conversion with flags, width and precision of up to three
// digits each); "%g" otherwise, so that a format such as "%s" or "%n" never reaches printf.
const char *safeDoubleFormat(const char *format)
{
    if (!format)
        return "%g";
    int conversions = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        auto digits = [&p] {
            int n = 0;
            for (; *p >= '0' && *p <= '9'; ++p)
                ++n;
            return n <= 3;
        };
        if (!digits())
            return "%g";
        if (*p == '.') {
            ++p;
            if (!digits())
                return "%g";
        }
        if (*p == 'l')
            ++p;
        if (!*p || !std::strchr("eEfFgGaA", *p) || ++conversions > 1)
            return "%g";
    }
    return format;
}

std::uint32_t floatBits(double d)
{
    float f = static_cast<float>(d);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// The type two operands take under C's usual arithmetic conversions, with int of 4 bytes.
struct Common
{
    ExpressionType::Kind kind;
    int size;
};

bool takesConversions(const ExpressionType &l, const ExpressionType &r)
{
    return l.isNumeric() && (r.isNumeric() || r.kind() == ExpressionType::Boolean);
}

int promotedSize(int size)
{
    return size == 8 ? 8 : 4;
}

Common commonType(const ExpressionType &l, const ExpressionType &r)
{
    if (l.kind() == ExpressionType::Float || r.kind() == ExpressionType::Float) {
        int size = 0;
        if (l.kind() == ExpressionType::Float)
            size = l.size();
        if (r.kind() == ExpressionType::Float && r.size() > size)
            size = r.size();
        return {ExpressionType::Float, size};
    }
    auto promote = [](const ExpressionType &v) -> Common {
        if (v.kind() == ExpressionType::Boolean)
            return {ExpressionType::Signed, 4};
        int size = v.size() == 1 || v.size() == 2 || v.size() == 4 ? v.size() : 8;
        if (size < 4)
            return {ExpressionType::Signed, 4};
        return {v.kind(), size};
    };
    Common a = promote(l), b = promote(r);
    if (a.kind == b.kind)
        return {a.kind, a.size > b.size ? a.size : b.size};
    const Common &u = a.kind == ExpressionType::Unsigned ? a : b;
    const Common &s = a.kind == ExpressionType::Unsigned ? b : a;
    if (u.size >= s.size)
        return u;
    return s;
}

// An operand's own value, converted to the common integer type.
std::uint64_t integerIn(const ExpressionType &v, const Common &c)
{
    std::uint64_t raw = v.kind() == ExpressionType::Signed ? static_cast<std::uint64_t>(v.toSigned()) : v.toUnsigned();
    return reduce(raw, c.kind == ExpressionType::Signed, promotedSize(c.size));
}

enum class Op { Add, Subtract, Multiply, Divide, Remainder, And, Or, Xor };

ExpressionType integerResult(ExpressionType::Kind kind, std::uint64_t value, int size)
{
    if (kind == ExpressionType::Signed)
        return ExpressionType(static_cast<std::int64_t>(value), size);
    return ExpressionType(value, size);
}

std::uint64_t integerOp(Op op, std::uint64_t l, std::uint64_t r, bool isSigned)
{
    switch (op) {
    case Op::Add: return l + r;
    case Op::Subtract: return l - r;
    case Op::Multiply: return l * r;
    case Op::And: return l & r;
    case Op::Or: return l | r;
    case Op::Xor: return l ^ r;
    case Op::Divide:
    case Op::Remainder:
        if (r == 0)
            throw ParserException(DivideByZero);
        if (isSigned) {
            std::int64_t sl = static_cast<std::int64_t>(l), sr = static_cast<std::int64_t>(r);
            if (sr == -1) // also the most negative value, without overflow
                return op == Op::Divide ? 0 - l : 0;
            return static_cast<std::uint64_t>(op == Op::Divide ? sl / sr : sl % sr);
        }
        return op == Op::Divide ? l / r : l % r;
    }
    return 0;
}

ExpressionType binary(Op op, ExpressionType l, ExpressionType r)
{
    l.resolve();
    r.resolve();
    if (takesConversions(l, r)) {
        Common c = commonType(l, r);
        if (c.kind == ExpressionType::Float) {
            double a = l.toDouble(), b = r.toDouble();
            switch (op) {
            case Op::Add: return ExpressionType(a + b, c.size);
            case Op::Subtract: return ExpressionType(a - b, c.size);
            case Op::Multiply: return ExpressionType(a * b, c.size);
            case Op::Divide:
                if (b == 0.0)
                    throw ParserException(DivideByZero);
                return ExpressionType(a / b, c.size);
            default:
                throw ParserException(UnsupportedBinary);
            }
        }
        std::uint64_t a = integerIn(l, c), b = integerIn(r, c);
        return integerResult(c.kind, integerOp(op, a, b, c.kind == ExpressionType::Signed), c.size);
    }
    switch (l.kind()) {
    case ExpressionType::Boolean: {
        std::uint8_t a = l.toBool() ? 1 : 0;
        std::uint8_t b = static_cast<std::uint8_t>(r.kind() == ExpressionType::Boolean ? (r.toBool() ? 1 : 0)
                                                                                       : r.payload() & 0xff);
        if (r.kind() == ExpressionType::String || r.kind() == ExpressionType::Marker)
            b = 0;
        if (op == Op::Divide && r.kind() == ExpressionType::String)
            throw ParserException(UnsupportedBinary);
        switch (op) {
        case Op::Add: return ExpressionType(a + b != 0);
        case Op::Subtract: return ExpressionType(a != b);
        case Op::Multiply: return ExpressionType(a * b != 0);
        case Op::Divide:
        case Op::Remainder:
            if (b == 0)
                throw ParserException(DivideByZero);
            return ExpressionType((op == Op::Divide ? a / b : a % b) != 0);
        case Op::And: return ExpressionType((a & b) != 0);
        case Op::Or: return ExpressionType((a | b) != 0);
        case Op::Xor: return ExpressionType((a ^ b) != 0);
        }
        break;
    }
    case ExpressionType::Signed:
    case ExpressionType::Unsigned:
        // The other operand has no number (a string or an unresolved reference): it reads as 0.
        if (op == Op::Divide && r.kind() == ExpressionType::String)
            throw ParserException(UnsupportedBinary);
        return integerResult(l.kind(), integerOp(op, l.payload(), 0, l.kind() == ExpressionType::Signed), l.size());
    case ExpressionType::Float:
        if (op == Op::Divide && r.kind() == ExpressionType::String)
            throw ParserException(UnsupportedBinary);
        switch (op) {
        case Op::Add:
        case Op::Subtract: return ExpressionType(l.toDouble(), l.size());
        case Op::Multiply: return ExpressionType(l.toDouble() * 0.0, l.size());
        case Op::Divide: throw ParserException(DivideByZero);
        default: break;
        }
        break;
    default:
        break;
    }
    throw ParserException(UnsupportedBinary);
}

// Truth of an operand's own value.
bool truth(const ExpressionType &v)
{
    switch (v.kind()) {
    case ExpressionType::Boolean: return v.toBool();
    case ExpressionType::Signed:
    case ExpressionType::Unsigned: return v.toUnsigned() != 0;
    case ExpressionType::Float: return v.toDouble() != 0.0;
    default: return false;
    }
}

ExpressionType logical(bool isAnd, ExpressionType l, ExpressionType r)
{
    l.resolve();
    r.resolve();
    if (l.kind() != ExpressionType::Boolean && !l.isInteger())
        throw ParserException(UnsupportedBinary);
    bool result = isAnd ? truth(l) && truth(r) : truth(l) || truth(r);
    if (l.kind() == ExpressionType::Boolean)
        return ExpressionType(result);
    return integerResult(l.kind(), result ? 1 : 0, l.size());
}

enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };

template <typename T>
bool compareValues(Cmp c, T a, T b)
{
    switch (c) {
    case Cmp::Eq: return a == b;
    case Cmp::Ne: return a != b;
    case Cmp::Lt: return a < b;
    case Cmp::Gt: return a > b;
    case Cmp::Le: return a <= b;
    case Cmp::Ge: return a >= b;
    }
    return false;
}

ExpressionType compare(Cmp c, ExpressionType l, ExpressionType r)
{
    l.resolve();
    r.resolve();
    switch (l.kind()) {
    case ExpressionType::Boolean: {
        std::uint8_t b = r.kind() == ExpressionType::Boolean ? (r.toBool() ? 1 : 0)
                         : (r.kind() == ExpressionType::String || r.kind() == ExpressionType::Marker)
                             ? 0 : static_cast<std::uint8_t>(r.payload() & 0xff);
        return ExpressionType(compareValues<unsigned>(c, l.toBool() ? 1 : 0, b));
    }
    case ExpressionType::Signed:
    case ExpressionType::Unsigned:
        if (r.kind() == ExpressionType::Float)
            return ExpressionType(compareValues(c, l.toDouble(), r.toDouble()));
        if (takesConversions(l, r)) {
            Common t = commonType(l, r);
            std::uint64_t a = integerIn(l, t), b = integerIn(r, t);
            if (t.kind == ExpressionType::Signed)
                return ExpressionType(compareValues(c, static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)));
            return ExpressionType(compareValues(c, a, b));
        }
        // A string or unresolved reference on the right reads as 0.
        if (l.kind() == ExpressionType::Signed)
            return ExpressionType(compareValues<std::int64_t>(c, l.toSigned(), 0));
        return ExpressionType(compareValues<std::uint64_t>(c, l.toUnsigned(), 0));
    case ExpressionType::String: {
        QString other = r.kind() == ExpressionType::String ? r.text() : QString();
        int order = QString::compare(l.text(), other);
        return ExpressionType(compareValues(c, order, 0));
    }
    default:
        throw ParserException(UnsupportedComparison);
    }
}

ExpressionType shift(bool left, ExpressionType l, ExpressionType r)
{
    l.resolve();
    r.resolve();
    if (r.kind() != ExpressionType::Signed)
        throw ParserException("integer shift value expected");
    unsigned count = static_cast<unsigned>(r.payload() & 0xff);
    // The left operand's value (its reading at its size) is shifted, not its raw payload.
    if (l.kind() == ExpressionType::Signed) {
        std::int64_t v = l.toSigned();
        std::int64_t result;
        if (left)
            result = count >= 64 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << count);
        else
            result = count >= 64 ? (v < 0 ? -1 : 0) : (v >> count);
        return ExpressionType(result, l.size());
    }
    if (l.kind() == ExpressionType::Unsigned) {
        std::uint64_t v = l.toUnsigned();
        std::uint64_t result = count >= 64 ? 0 : (left ? v << count : v >> count);
        return ExpressionType(result, l.size());
    }
    throw ParserException("can only shift numeric values");
}

} // namespace

ExpressionType::ExpressionType() = default;

ExpressionType::ExpressionType(bool value) : m_kind(Boolean), m_size(0)
{
    m_payload.b = value ? 1 : 0;
}

ExpressionType::ExpressionType(std::int64_t value, int size, int bitSize)
    : m_kind(Signed), m_size(size), m_bitSize(bitSize)
{
    m_payload.s = value;
}

ExpressionType::ExpressionType(std::uint64_t value, int size, int bitSize)
    : m_kind(Unsigned), m_size(size), m_bitSize(bitSize)
{
    m_payload.u = value;
}

ExpressionType::ExpressionType(double value, int size) : m_kind(Float), m_size(size)
{
    m_payload.d = value;
}

ExpressionType::ExpressionType(const QString &text, int size) : m_kind(String), m_size(size), m_text(text) {}

ExpressionType::ExpressionType(const char *latin1, int maxLength) : m_kind(String), m_size(maxLength)
{
    int n = 0;
    while (latin1 && n < maxLength && latin1[n])
        ++n;
    m_text = QString::fromLatin1(latin1, n);
}

ExpressionType::ExpressionType(MarkerType *marker) : m_kind(Marker), m_size(0)
{
    m_payload.holder = new MarkerHolder{1, marker};
}

ExpressionType::ExpressionType(const ExpressionType &templateValue, const QString &text)
    : m_kind(templateValue.m_kind), m_size(templateValue.m_size), m_bitSize(templateValue.m_bitSize)
{
    QByteArray latin1 = text.toLatin1();
    switch (m_kind) {
    case Boolean:
        m_payload.b = text == QLatin1String("true") ? 1 : 0;
        break;
    case Signed:
    case Unsigned:
        m_payload.s = parseInteger(latin1.constData());
        break;
    case String:
        m_text = text;
        break;
    case Marker:
        m_payload.holder = new MarkerHolder{1, templateValue.marker()};
        if (m_payload.holder->marker)
            m_payload.holder->marker->setRegisterName(text);
        break;
    case Float:
        m_payload.d = parseDouble(latin1.constData());
        break;
    }
}

ExpressionType::ExpressionType(const ExpressionType &other)
    : m_kind(other.m_kind), m_payload(other.m_payload), m_size(other.m_size), m_bitSize(other.m_bitSize),
      m_text(other.m_text)
{
    if (m_kind == Marker)
        ++m_payload.holder->count;
}

ExpressionType &ExpressionType::operator=(const ExpressionType &other)
{
    if (this == &other)
        return *this;
    if (other.m_kind == Marker)
        ++other.m_payload.holder->count;
    release();
    m_kind = other.m_kind;
    m_payload = other.m_payload;
    m_size = other.m_size;
    m_bitSize = other.m_bitSize;
    m_text = other.m_text;
    return *this;
}

ExpressionType::~ExpressionType()
{
    release();
}

void ExpressionType::release()
{
    if (m_kind == Marker && --m_payload.holder->count == 0)
        delete m_payload.holder;
    m_kind = Signed;
    m_payload.u = 0;
}

bool ExpressionType::toBool() const
{
    // The first payload byte, so an integer 256 reads false.
    return m_kind != Marker && (m_payload.u & 0xff) != 0;
}

std::int64_t ExpressionType::toSigned() const
{
    switch (m_kind) {
    case Boolean: return m_payload.b ? 1 : 0;
    case Signed:
    case Unsigned: return static_cast<std::int64_t>(reduce(m_payload.u, true, m_size));
    case Float: return truncateDouble(m_payload.d);
    default: return 0;
    }
}

std::uint64_t ExpressionType::toUnsigned() const
{
    switch (m_kind) {
    case Boolean: return m_payload.b ? 1 : 0;
    case Signed:
    case Unsigned: return reduce(m_payload.u, false, m_size);
    case Float: return truncateDoubleUnsigned(m_payload.d);
    default: return 0;
    }
}

double ExpressionType::toDouble() const
{
    switch (m_kind) {
    case Boolean: return m_payload.b ? 1.0 : 0.0;
    case Signed: return static_cast<double>(toSigned());
    case Unsigned: return static_cast<double>(toUnsigned());
    case Float: return m_payload.d;
    default: return 0.0;
    }
}

QString ExpressionType::typeName(bool byteForChar) const
{
    switch (m_kind) {
    case Boolean: return QStringLiteral("boolean");
    case Signed:
        switch (m_size) {
        case 1: return byteForChar ? QStringLiteral("byte") : QStringLiteral("char");
        case 2: return QStringLiteral("short");
        case 4: return QStringLiteral("int");
        case 8: return QStringLiteral("long long");
        default: break;
        }
        break;
    case Unsigned:
        switch (m_size) {
        case 1: return QStringLiteral("unsigned char");
        case 2: return QStringLiteral("unsigned short");
        case 4: return QStringLiteral("unsigned int");
        case 8: return QStringLiteral("unsigned long long");
        default: break;
        }
        break;
    case String: return QStringLiteral("string");
    case Marker: return QStringLiteral("marker");
    case Float: return m_size == 4 ? QStringLiteral("float") : QStringLiteral("double");
    }
    return QStringLiteral("unknown");
}

bool ExpressionType::operator==(const ExpressionType &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Boolean: return m_payload.b == other.m_payload.b;
    case Signed:
    case Unsigned: return m_size == other.m_size && m_payload.u == other.m_payload.u;
    case String: return m_text == other.m_text;
    case Marker: return marker() && marker()->equals(other.marker());
    case Float: return m_size == other.m_size && m_payload.d == other.m_payload.d;
    }
    return false;
}

void ExpressionType::setKind(Kind kind)
{
    if (kind == m_kind || m_kind == Marker || kind == Marker)
        return; // a reference cannot be reinterpreted as bits, nor bits as a reference
    if (m_kind == Unsigned && m_size == 4 && kind == Float) {
        std::uint32_t bits = static_cast<std::uint32_t>(m_payload.u);
        float f;
        std::memcpy(&f, &bits, 4);
        m_payload.d = f;
    }
    m_kind = kind;
}

void ExpressionType::resolve()
{
    if (m_kind != Marker)
        return;
    MarkerType *m = marker();
    ExpressionType v = m ? m->value() : ExpressionType();
    *this = v;
}

QString ExpressionType::toString(int radix, bool unsignedDecimal, bool asCharacter, const char *doubleFormat) const
{
    switch (m_kind) {
    case Boolean: return m_payload.b ? QStringLiteral("true") : QStringLiteral("false");
    case String: return m_text;
    case Marker: return marker() ? marker()->locationText() : QString();
    default: break;
    }
    if (asCharacter) {
        unsigned c = static_cast<unsigned>(m_payload.u & 0xffff);
        if (m_kind == Float)
            c = static_cast<unsigned>(static_cast<std::uint64_t>(truncateDouble(m_payload.d)) & 0xffff);
        if (c >= 0x20 && c < 0x7f)
            return QString(QChar(c));
        return QString::asprintf("\\u%04x", c);
    }
    if (m_kind == Signed && radix == 10 && !unsignedDecimal)
        return QString::fromStdString(formatInteger(toSigned(), 10));
    if (m_kind == Float && radix == 10)
        return QString::fromStdString(formatDouble(m_payload.d, safeDoubleFormat(doubleFormat)));
    if (radix < 2 || radix > 36)
        radix = 10;
    std::uint64_t bits;
    if (m_kind == Float)
        bits = m_size == 8 ? m_payload.u : floatBits(m_payload.d);
    else
        bits = toUnsigned();
    QString digits = QString::fromStdString(formatUnsigned(bits, radix));
    // Digits of the value's width, of at most the 64 bits the value holds (a size from a type
    // description or debug information may claim more).
    const std::int64_t claimed = m_bitSize ? m_bitSize : 8 * std::int64_t(m_size);
    const int valueBits = static_cast<int>(std::clamp<std::int64_t>(claimed, 0, 64));
    int width = 0;
    QString prefix;
    switch (radix) {
    case 16:
        width = (valueBits + 3) / 4;
        prefix = QStringLiteral("0x");
        break;
    case 8:
        width = m_size == 1 ? 3 : m_size == 2 ? 6 : m_size == 4 ? 11 : m_size == 8 ? 22 : 0;
        prefix = QStringLiteral("0");
        break;
    case 2:
        width = valueBits;
        prefix = QStringLiteral("0b");
        break;
    default:
        break;
    }
    if (width > 0) {
        if (digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        else if (digits.size() > width)
            digits = digits.right(width);
    }
    return prefix + digits;
}

ExpressionType ExpressionType::add(ExpressionType l, ExpressionType r) { return binary(Op::Add, l, r); }
ExpressionType ExpressionType::subtract(ExpressionType l, ExpressionType r) { return binary(Op::Subtract, l, r); }
ExpressionType ExpressionType::multiply(ExpressionType l, ExpressionType r) { return binary(Op::Multiply, l, r); }
ExpressionType ExpressionType::divide(ExpressionType l, ExpressionType r) { return binary(Op::Divide, l, r); }
ExpressionType ExpressionType::bitAnd(ExpressionType l, ExpressionType r) { return binary(Op::And, l, r); }
ExpressionType ExpressionType::bitOr(ExpressionType l, ExpressionType r) { return binary(Op::Or, l, r); }
ExpressionType ExpressionType::bitXor(ExpressionType l, ExpressionType r) { return binary(Op::Xor, l, r); }
ExpressionType ExpressionType::logicalAnd(ExpressionType l, ExpressionType r) { return logical(true, l, r); }
ExpressionType ExpressionType::logicalOr(ExpressionType l, ExpressionType r) { return logical(false, l, r); }
ExpressionType ExpressionType::equal(ExpressionType l, ExpressionType r) { return compare(Cmp::Eq, l, r); }
ExpressionType ExpressionType::notEqual(ExpressionType l, ExpressionType r) { return compare(Cmp::Ne, l, r); }
ExpressionType ExpressionType::less(ExpressionType l, ExpressionType r) { return compare(Cmp::Lt, l, r); }
ExpressionType ExpressionType::greater(ExpressionType l, ExpressionType r) { return compare(Cmp::Gt, l, r); }
ExpressionType ExpressionType::lessOrEqual(ExpressionType l, ExpressionType r) { return compare(Cmp::Le, l, r); }
ExpressionType ExpressionType::greaterOrEqual(ExpressionType l, ExpressionType r) { return compare(Cmp::Ge, l, r); }
ExpressionType ExpressionType::shiftLeft(ExpressionType l, ExpressionType r) { return shift(true, l, r); }
ExpressionType ExpressionType::shiftRight(ExpressionType l, ExpressionType r) { return shift(false, l, r); }

ExpressionType ExpressionType::remainder(ExpressionType l, ExpressionType r)
{
    l.resolve();
    if (l.kind() == Float)
        throw ParserException(UnsupportedBinary);
    return binary(Op::Remainder, l, r);
}

ExpressionType ExpressionType::logicalNot(ExpressionType v)
{
    v.resolve();
    switch (v.kind()) {
    case Boolean: return ExpressionType(!v.toBool());
    case Signed:
    case Unsigned: return ExpressionType(v.toUnsigned() == 0); // the value at its size, as && and == read it
    case Float: return ExpressionType(v.toDouble() == 0.0);
    default: throw ParserException(UnsupportedUnary);
    }
}

ExpressionType ExpressionType::bitNot(ExpressionType v)
{
    v.resolve();
    if (v.kind() == Signed)
        return ExpressionType(static_cast<std::int64_t>(~v.payload()), v.size());
    if (v.kind() == Unsigned)
        return ExpressionType(~v.payload(), v.size());
    throw ParserException(UnsupportedUnary);
}

ExpressionType ExpressionType::negate(ExpressionType v)
{
    v.resolve();
    switch (v.kind()) {
    case Boolean: return ExpressionType(static_cast<std::int64_t>(v.toBool() ? -1 : 0), v.size());
    case Signed: return ExpressionType(static_cast<std::int64_t>(0 - v.payload()), v.size());
    case Unsigned: return ExpressionType(0 - v.payload(), v.size());
    case Float: return ExpressionType(-v.toDouble(), v.size());
    default: throw ParserException(UnsupportedUnary);
    }
}
