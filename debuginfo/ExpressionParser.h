#pragma once

#include "debuginfo/BaseType.h"
#include "debuginfo/Expression.h"
#include "debuginfo/ExpressionType.h"

#include <QStringList>

#include <cstdint>
#include <memory>

class ExpressionTokenizer;

// Three 32-bit fields of the disassembly listing's address ranges: the smaller of two addresses, the
// larger one and a third value.
struct OrderedRange
{
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t extra = 0;
};

inline void setOrderedRange(OrderedRange &range, std::uint32_t a, std::uint32_t b, std::uint32_t extra)
{
    range.a = a < b ? a : b;
    range.b = a < b ? b : a;
    range.extra = extra;
}

// Recursive-descent parser of the debug expression language. The trees it builds call back into it
// for everything that needs debug information or a target.
class ExpressionParser
{
public:
    explicit ExpressionParser(ExpressionTokenizer *tokenizer) : m_tokenizer(tokenizer) {}
    virtual ~ExpressionParser() = default;
    ExpressionParser(const ExpressionParser &) = delete;
    ExpressionParser &operator=(const ExpressionParser &) = delete;

    // The tree of the text, or none for a missing or empty text. With a stop position the parse ends
    // after the first complete expression and the offset just past the token that ended it is stored
    // (the length of the text when all of it was used); without one, tokens after the expression are a
    // syntax error.
    std::unique_ptr<Expression> parse(const char *text, int *stopPosition = nullptr);

    virtual MarkerType *lookupScopedIdentifier(const QStringList &names) = 0;
    virtual MarkerType *lookupIdentifier(const char *name) = 0;
    virtual MarkerType *lookupRegister(const char *name) = 0;
    virtual bool isTypeName(const char *name) = 0;
    virtual ExpressionType cast(BaseType *type, const ExpressionType &value) = 0;
    virtual ExpressionType scopedMember(MarkerType *object, const QStringList &path) = 0;
    virtual ExpressionType member(MarkerType *object, const char *name) = 0;
    virtual ExpressionType index(MarkerType *array, int index) = 0;
    virtual ExpressionType addressOf(MarkerType *object);
    virtual ExpressionType sizeOf(MarkerType *object);
    virtual ExpressionType assign(MarkerType *target, const ExpressionType &value) = 0;
    virtual ExpressionType valueOf(MarkerType *object) = 0;

    ExpressionTokenizer *tokenizer() const { return m_tokenizer; }

    // Deepest tree and deepest nesting of operands that a parse accepts.
    static constexpr int MaxDepth = 1000;
    static constexpr int MaxNesting = 100;

private:
    ExpressionPtr parseBinary(int level);
    ExpressionPtr parseUnary();
    ExpressionPtr parsePostfix(ExpressionPtr node);
    // ++ or -- of the target: an assignment of the target plus or minus 1.
    ExpressionPtr stepNode(ExpressionPtr target, bool up);
    ExpressionPtr parseIdentifier(bool leadingScope);
    ExpressionPtr parseCast();
    std::unique_ptr<BaseType> parseSimpleType();
    std::unique_ptr<BaseType> parseTypeSuffixes(std::unique_ptr<BaseType> type);
    std::unique_ptr<BaseType> parseStructType();
    std::unique_ptr<BaseType> parseRegisterType();
    void expect(int kind, const char *message);
    ExpressionPtr checked(ExpressionPtr node);

    ExpressionTokenizer *m_tokenizer;
    int m_nesting = 0;
};
