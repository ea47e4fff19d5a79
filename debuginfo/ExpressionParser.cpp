#include "debuginfo/ExpressionParser.h"

#include "debuginfo/ExpressionTokenizer.h"
#include "foundation/DepthGuard.h"
#include "foundation/Numbers.h"

using namespace ExpressionToken;

namespace {

const char *const TooDeep = "expression nested too deeply";

// A bit offset or width of a type description: none reaches past the widest value, 64 bits.
int bitCount(std::int64_t value)
{
    if (value < 0 || value > 8 * RegisterType::MaxSize)
        throw ParserException(RegisterType::FieldOutOfRange);
    return static_cast<int>(value);
}

// The compound assignments and the operator node each one applies.
ExpressionPtr compoundNode(int kind, ExpressionPtr l, ExpressionPtr r)
{
    switch (kind) {
    case StarAssign: return std::make_shared<MultiplyExpression>(std::move(l), std::move(r));
    case SlashAssign: return std::make_shared<DivideExpression>(std::move(l), std::move(r));
    case PercentAssign: return std::make_shared<ModExpression>(std::move(l), std::move(r));
    case PlusAssign: return std::make_shared<PlusExpression>(std::move(l), std::move(r));
    case MinusAssign: return std::make_shared<MinusExpression>(std::move(l), std::move(r));
    case ShiftLeftAssign: return std::make_shared<LshiftExpression>(std::move(l), std::move(r));
    case ShiftRightAssign: return std::make_shared<RshiftExpression>(std::move(l), std::move(r));
    case AndAssign: return std::make_shared<BitAndExpression>(std::move(l), std::move(r));
    case XorAssign: return std::make_shared<BitXorExpression>(std::move(l), std::move(r));
    case OrAssign: return std::make_shared<BitOrExpression>(std::move(l), std::move(r));
    default: return nullptr;
    }
}

ExpressionPtr binaryNode(int kind, ExpressionPtr l, ExpressionPtr r)
{
    switch (kind) {
    case Star: return std::make_shared<MultiplyExpression>(std::move(l), std::move(r));
    case Slash: return std::make_shared<DivideExpression>(std::move(l), std::move(r));
    case Percent: return std::make_shared<ModExpression>(std::move(l), std::move(r));
    case Plus: return std::make_shared<PlusExpression>(std::move(l), std::move(r));
    case Minus: return std::make_shared<MinusExpression>(std::move(l), std::move(r));
    case ShiftLeft: return std::make_shared<LshiftExpression>(std::move(l), std::move(r));
    case ShiftRight: return std::make_shared<RshiftExpression>(std::move(l), std::move(r));
    case Less: return std::make_shared<LtExpression>(std::move(l), std::move(r));
    case LessEqual: return std::make_shared<LeExpression>(std::move(l), std::move(r));
    case Greater: return std::make_shared<GtExpression>(std::move(l), std::move(r));
    case GreaterEqual: return std::make_shared<GeExpression>(std::move(l), std::move(r));
    case Equal: return std::make_shared<EqExpression>(std::move(l), std::move(r));
    case NotEqual: return std::make_shared<NeExpression>(std::move(l), std::move(r));
    case Ampersand: return std::make_shared<BitAndExpression>(std::move(l), std::move(r));
    case Caret: return std::make_shared<BitXorExpression>(std::move(l), std::move(r));
    case Bar: return std::make_shared<BitOrExpression>(std::move(l), std::move(r));
    case AndAnd: return std::make_shared<LogicalAndExpression>(std::move(l), std::move(r));
    case OrOr: return std::make_shared<LogicalOrExpression>(std::move(l), std::move(r));
    default: return nullptr;
    }
}

} // namespace

ExpressionType ExpressionParser::addressOf(MarkerType *)
{
    return ExpressionType(QStringLiteral("not implemented"), 0);
}

ExpressionType ExpressionParser::sizeOf(MarkerType *)
{
    return ExpressionType(QStringLiteral("not implemented"), 0);
}

std::unique_ptr<Expression> ExpressionParser::parse(const char *text, int *stopPosition)
{
    if (!text || !*text)
        return nullptr;
    m_nesting = 0;
    m_tokenizer->setText(QString::fromLatin1(text));
    ExpressionPtr tree = parseBinary(-4);
    if (stopPosition) {
        *stopPosition = m_tokenizer->position();
    } else if (m_tokenizer->kind() != End) {
        throw ParserException(QStringLiteral("unexpected token: ")
                              + m_tokenizer->text().mid(m_tokenizer->tokenStart()));
    }
    return std::make_unique<ExpressionTree>(std::move(tree));
}

ExpressionPtr ExpressionParser::checked(ExpressionPtr node)
{
    if (node && node->depth() > MaxDepth)
        throw ParserException(TooDeep);
    return node;
}

void ExpressionParser::expect(int kind, const char *message)
{
    if (m_tokenizer->kind() != kind)
        throw ParserException(message);
    m_tokenizer->next();
}

ExpressionPtr ExpressionParser::parseBinary(int level)
{
    auto operand = [this](int lvl) { return lvl >= 9 ? parseUnary() : parseBinary(lvl + 1); };
    ExpressionPtr left = operand(level);
    while (m_tokenizer->kind() != End && m_tokenizer->precedence() == level) {
        int kind = m_tokenizer->kind();
        m_tokenizer->next();
        // Assignments take everything to their right that binds at least as tightly as an assignment.
        ExpressionPtr right = level == -2 || level == -3 ? parseBinary(-3) : operand(level);
        switch (level) {
        case -4:
        case -1:
            throw ParserException("operator not supported");
        case -2:
            left = std::make_shared<AssignExpression>(left, std::move(right), this);
            break;
        case -3: {
            auto reference = std::make_shared<AssignedTargetExpression>(left);
            ExpressionPtr inner = compoundNode(kind, reference, std::move(right));
            if (!inner)
                throw ParserException("operator not supported");
            left = std::make_shared<AssignExpression>(std::move(left), std::move(inner), this, reference.get());
            break;
        }
        default: {
            ExpressionPtr node = binaryNode(kind, std::move(left), std::move(right));
            if (!node)
                throw ParserException("operator not supported");
            left = std::move(node);
            break;
        }
        }
        checked(left);
    }
    return left;
}

ExpressionPtr ExpressionParser::parseUnary()
{
    DepthGuard guard(m_nesting);
    if (m_nesting > MaxNesting)
        throw ParserException(TooDeep);
    ExpressionTokenizer &t = *m_tokenizer;
    ExpressionPtr node;
    switch (t.kind()) {
    case Decimal:
        node = std::make_shared<IntegerConstantExpression>(t.tokenInteger());
        t.next();
        break;
    case Hexadecimal:
        node = std::make_shared<IntegerConstantExpression>(static_cast<std::int64_t>(t.tokenUnsigned()));
        t.next();
        break;
    case FloatNumber:
        node = std::make_shared<FloatConstantExpression>(parseDouble(t.tokenText().constData()));
        t.next();
        break;
    case String: {
        const QString &s = t.tokenString();
        node = std::make_shared<StringConstantExpression>(s.mid(1, s.size() - 2));
        t.next();
        break;
    }
    case Identifier:
        if (t.tokenIs("sizeof")) {
            t.next();
            expect(OpenParen, "'(' expected");
            ExpressionPtr inner = parseBinary(-4);
            expect(CloseParen, "')' expected");
            node = std::make_shared<SizeofExpression>(std::move(inner), this);
        } else {
            node = parseIdentifier(false);
        }
        break;
    case Register:
        node = std::make_shared<RegisterExpression>(t.tokenString(), this);
        t.next();
        break;
    case Scope:
        t.next();
        node = parseIdentifier(true);
        break;
    case OpenParen:
        t.next();
        node = parseCast();
        if (!node) {
            node = parseBinary(-4);
            expect(CloseParen, "')' expected");
        }
        break;
    case Increment:
    case Decrement: {
        bool up = t.kind() == Increment;
        t.next();
        node = stepNode(parseUnary(), up);
        break;
    }
    case BitNot:
        t.next();
        node = std::make_shared<BitNotExpression>(parseUnary());
        break;
    case LogicalNot:
        t.next();
        node = std::make_shared<LogicalNotExpression>(parseUnary());
        break;
    case Minus:
        t.next();
        node = std::make_shared<NegateExpression>(parseUnary());
        break;
    case Plus:
        t.next();
        node = parseUnary();
        break;
    case Star: {
        t.next();
        ExpressionPtr operand = parseUnary();
        ExpressionPtr zero = std::make_shared<ConstantExpression>(ExpressionType(std::uint64_t(0), 2));
        node = std::make_shared<LeftSquareBracketExpression>(std::move(operand), std::move(zero), this);
        break;
    }
    case Ampersand:
        t.next();
        node = std::make_shared<AddressofExpression>(parseUnary(), this);
        break;
    default:
        throw ParserException("expression expected");
    }
    return parsePostfix(checked(std::move(node)));
}

ExpressionPtr ExpressionParser::parsePostfix(ExpressionPtr node)
{
    ExpressionTokenizer &t = *m_tokenizer;
    for (;;) {
        switch (t.kind()) {
        case OpenBracket: {
            t.next();
            ExpressionPtr index;
            {
                DepthGuard guard(m_nesting);
                if (m_nesting > MaxNesting)
                    throw ParserException(TooDeep);
                index = parseBinary(-4);
            }
            if (t.kind() != CloseBracket)
                throw ParserException("expected ']'");
            node = std::make_shared<LeftSquareBracketExpression>(std::move(node), std::move(index), this);
            t.next();
            break;
        }
        case Dot:
        case Arrow:
            t.next();
            node = std::make_shared<DotExpression>(std::move(node), parseIdentifier(false), this);
            break;
        case Increment:
        case Decrement:
            node = stepNode(std::move(node), t.kind() == Increment);
            t.next();
            break;
        default:
            return node;
        }
        checked(node);
    }
}

ExpressionPtr ExpressionParser::stepNode(ExpressionPtr target, bool up)
{
    auto reference = std::make_shared<AssignedTargetExpression>(target);
    ExpressionPtr one = std::make_shared<IntegerConstantExpression>(1);
    ExpressionPtr step = up ? ExpressionPtr(std::make_shared<PlusExpression>(reference, std::move(one)))
                            : ExpressionPtr(std::make_shared<MinusExpression>(reference, std::move(one)));
    return std::make_shared<AssignExpression>(std::move(target), std::move(step), this, reference.get());
}

ExpressionPtr ExpressionParser::parseIdentifier(bool leadingScope)
{
    ExpressionTokenizer &t = *m_tokenizer;
    if (t.kind() != Identifier)
        throw ParserException("identifier expected");
    QStringList names{t.tokenString()};
    t.next();
    while (t.kind() == Scope) {
        t.next();
        if (t.kind() != Identifier)
            throw ParserException("identifier expected after '::'");
        names.append(t.tokenString());
        t.next();
    }
    if (names.size() == 1 && !leadingScope)
        return std::make_shared<IdentifierExpression>(names.first(), this);
    return std::make_shared<ScopedIdentifierExpression>(names, this);
}

ExpressionPtr ExpressionParser::parseCast()
{
    ExpressionTokenizer &t = *m_tokenizer;
    if (t.kind() != Identifier)
        return nullptr;
    std::unique_ptr<BaseType> type;
    if (t.tokenIs("struct"))
        type = parseStructType();
    else if (t.tokenIs("register"))
        type = parseRegisterType();
    else
        type = parseSimpleType();
    if (!type)
        return nullptr;
    type = parseTypeSuffixes(std::move(type));
    expect(CloseParen, "')' expected");
    ExpressionPtr operand = parseBinary(-4);
    return std::make_shared<CastExpression>(std::move(type), std::move(operand), this);
}

std::unique_ptr<BaseType> ExpressionParser::parseSimpleType()
{
    ExpressionTokenizer &t = *m_tokenizer;
    std::unique_ptr<BaseType> result;
    bool isUnsigned = false, modifier = false, longSeen = false;
    while (t.kind() == Identifier) {
        if (t.tokenIs("long")) {
            if (longSeen)
                result = std::make_unique<SimpleType>(SimpleType::LongLong, isUnsigned);
            longSeen = modifier = true;
        } else if (t.tokenIs("int")) {
            result = std::make_unique<SimpleType>(SimpleType::Int, isUnsigned);
        } else if (t.tokenIs("short")) {
            result = std::make_unique<SimpleType>(SimpleType::Short, isUnsigned);
        } else if (t.tokenIs("char")) {
            result = std::make_unique<SimpleType>(SimpleType::Char, isUnsigned);
        } else if (t.tokenIs("unsigned")) {
            isUnsigned = modifier = true;
        } else if (t.tokenIs("signed") || t.tokenIs("const") || t.tokenIs("volatile")) {
            modifier = true;
        } else if (isTypeName(t.tokenText().constData())) {
            result = std::make_unique<UserType>(t.tokenString());
        } else {
            break;
        }
        t.next();
        if (result)
            return result;
    }
    if (!modifier)
        return nullptr;
    return std::make_unique<SimpleType>(longSeen ? SimpleType::Long : SimpleType::Int, isUnsigned);
}

std::unique_ptr<BaseType> ExpressionParser::parseTypeSuffixes(std::unique_ptr<BaseType> type)
{
    ExpressionTokenizer &t = *m_tokenizer;
    int suffixes = 0;
    while (t.kind() == Star || t.kind() == OpenBracket) {
        if (++suffixes > MaxNesting)
            throw ParserException(TooDeep);
        if (t.kind() == Star) {
            t.next();
            type = std::make_unique<PointerType>(std::move(type));
            continue;
        }
        t.next();
        ExpressionPtr count;
        {
            DepthGuard guard(m_nesting);
            if (m_nesting > MaxNesting)
                throw ParserException(TooDeep);
            count = parseBinary(-4);
        }
        type = std::make_unique<ArrayType>(std::move(type), std::make_unique<ExpressionTree>(std::move(count)));
        expect(CloseBracket, "']' expected");
    }
    return type;
}

std::unique_ptr<BaseType> ExpressionParser::parseStructType()
{
    ExpressionTokenizer &t = *m_tokenizer;
    t.next(); // "struct"
    if (t.kind() == Identifier) {
        QString name = QStringLiteral("struct ") + t.tokenString();
        if (!isTypeName(name.toLatin1().constData()))
            throw ParserException("struct type not found");
        t.next();
        return std::make_unique<UserType>(name);
    }
    if (t.kind() != OpenBrace)
        throw ParserException("'{' expected");
    t.next();
    auto result = std::make_unique<StructType>();
    while (t.kind() != CloseBrace) {
        StructField field;
        field.type = parseSimpleType();
        if (!field.type)
            throw ParserException("struct parse error");
        if (t.kind() == Identifier) {
            field.name = t.tokenString();
            t.next();
        }
        if (t.kind() == Colon) {
            t.next();
            if (t.kind() != Decimal)
                throw ParserException("integer must follow ':'");
            field.bitSize = bitCount(t.tokenInteger());
            t.next();
        }
        expect(Semicolon, "';' expected");
        result->addField(std::move(field));
    }
    t.next();
    return result;
}

std::unique_ptr<BaseType> ExpressionParser::parseRegisterType()
{
    ExpressionTokenizer &t = *m_tokenizer;
    t.next(); // "register"
    if (t.kind() != Decimal)
        throw ParserException("size expected");
    const std::int64_t size = t.tokenInteger();
    if (size < 0 || size > RegisterType::MaxSize)
        throw ParserException(RegisterType::SizeOutOfRange);
    auto result = std::make_unique<RegisterType>(static_cast<int>(size));
    t.next();
    while (t.kind() != Semicolon) {
        RegisterField field;
        if (t.kind() != Identifier && t.kind() != String)
            throw ParserException("fieldname expected");
        field.name = t.tokenString();
        t.next();
        if (t.kind() != Decimal)
            throw ParserException("bitoffset expected");
        field.bitOffset = bitCount(t.tokenInteger());
        t.next();
        if (t.kind() != Decimal)
            throw ParserException("bitsize expected");
        field.bitSize = bitCount(t.tokenInteger());
        t.next();
        result->addField(std::move(field));
    }
    if (!result->fieldsFit())
        throw ParserException(RegisterType::FieldOutOfRange);
    t.next();
    return result;
}
