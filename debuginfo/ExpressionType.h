#pragma once

#include <QString>

#include <cstdint>

class ExpressionType;

// The error of the debug expression language: tokenizer, parser, tree, values and evaluator.
class ParserException
{
public:
    explicit ParserException(const QString &message) : m_message(message) {}
    explicit ParserException(const char *message) : m_message(QString::fromLatin1(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// An evaluated variable as the values see it: where it lives and how to read it.
class MarkerType
{
public:
    virtual ~MarkerType() = default;
    virtual QString locationText() const = 0;
    virtual ExpressionType value() = 0;
    virtual bool equals(const MarkerType *other) const = 0;
    virtual bool lessThan(const MarkerType *other) const = 0;
    virtual void setRegisterName(const QString &text) = 0;
    virtual QString registerName(std::int64_t number) const = 0;
    virtual bool registerLess(std::int64_t a, std::int64_t b) const = 0;
};

// Shared reference of Marker values to their variable; never frees the variable.
struct MarkerHolder
{
    int count;
    MarkerType *marker;
};

// A value of the debug expression language: truth value, integer, string, floating-point number or a
// reference to an evaluated variable. Integers keep their full 64-bit payload; readings reduce it to
// the size.
class ExpressionType
{
public:
    enum Kind : std::int32_t { Boolean = 0, Signed = 1, Unsigned = 2, String = 3, Marker = 4, Float = 5 };

    ExpressionType();
    explicit ExpressionType(bool value);
    ExpressionType(std::int64_t value, int size, int bitSize = 0);
    ExpressionType(std::uint64_t value, int size, int bitSize = 0);
    ExpressionType(double value, int size);
    ExpressionType(const QString &text, int size);
    // At most maxLength Latin-1 characters, ending early at a NUL; size maxLength.
    ExpressionType(const char *latin1, int maxLength);
    explicit ExpressionType(MarkerType *marker);
    // A value of the template's kind parsed from text (what a user typed over a value).
    ExpressionType(const ExpressionType &templateValue, const QString &text);
    ExpressionType(const ExpressionType &other);
    ExpressionType &operator=(const ExpressionType &other);
    ~ExpressionType();

    Kind kind() const { return m_kind; }
    int size() const { return m_size; }
    int bitSize() const { return m_bitSize; }
    QString text() const { return m_text; }
    MarkerType *marker() const { return m_kind == Marker ? m_payload.holder->marker : nullptr; }
    bool isNumeric() const { return m_kind == Signed || m_kind == Unsigned || m_kind == Float; }
    bool isInteger() const { return m_kind == Signed || m_kind == Unsigned; }

    bool toBool() const;
    std::int64_t toSigned() const;
    std::uint64_t toUnsigned() const;
    double toDouble() const;
    // The whole 64-bit integer payload, unreduced.
    std::uint64_t payload() const { return m_payload.u; }

    QString typeName(bool byteForChar) const;
    bool operator==(const ExpressionType &other) const;
    bool operator!=(const ExpressionType &other) const { return !(*this == other); }
    void setKind(Kind kind);
    void resolve();
    QString toString(int radix, bool unsignedDecimal = false, bool asCharacter = false,
                     const char *doubleFormat = nullptr) const;

    static ExpressionType add(ExpressionType l, ExpressionType r);
    static ExpressionType subtract(ExpressionType l, ExpressionType r);
    static ExpressionType multiply(ExpressionType l, ExpressionType r);
    static ExpressionType divide(ExpressionType l, ExpressionType r);
    static ExpressionType remainder(ExpressionType l, ExpressionType r);
    static ExpressionType bitAnd(ExpressionType l, ExpressionType r);
    static ExpressionType bitOr(ExpressionType l, ExpressionType r);
    static ExpressionType bitXor(ExpressionType l, ExpressionType r);
    static ExpressionType logicalAnd(ExpressionType l, ExpressionType r);
    static ExpressionType logicalOr(ExpressionType l, ExpressionType r);
    static ExpressionType equal(ExpressionType l, ExpressionType r);
    static ExpressionType notEqual(ExpressionType l, ExpressionType r);
    static ExpressionType less(ExpressionType l, ExpressionType r);
    static ExpressionType greater(ExpressionType l, ExpressionType r);
    static ExpressionType lessOrEqual(ExpressionType l, ExpressionType r);
    static ExpressionType greaterOrEqual(ExpressionType l, ExpressionType r);
    static ExpressionType shiftLeft(ExpressionType l, ExpressionType r);
    static ExpressionType shiftRight(ExpressionType l, ExpressionType r);
    static ExpressionType logicalNot(ExpressionType v);
    static ExpressionType bitNot(ExpressionType v);
    static ExpressionType negate(ExpressionType v);

private:
    void release();

    Kind m_kind = Signed;
    union {
        std::uint64_t u;
        std::int64_t s;
        double d;
        std::uint8_t b;
        MarkerHolder *holder;
    } m_payload{};
    std::int32_t m_size = 2;
    std::int32_t m_bitSize = 0;
    QString m_text;
};
