#include "debuginfo/Expression.h"

#include "debuginfo/ExpressionParser.h"

#include <algorithm>

namespace {

ExpressionType markerOrThrow(Expression *node, const char *message)
{
    ExpressionType v = node->evaluate();
    if (v.kind() != ExpressionType::Marker)
        throw ParserException(message);
    return v;
}

} // namespace

void Expression::takeShape(const ExpressionPtr &a, const ExpressionPtr &b)
{
    m_depth = 1 + std::max(a ? a->depth() : 0, b ? b->depth() : 0);
    m_holdsSharedTarget = (a && a->holdsSharedTarget()) || (b && b->holdsSharedTarget());
}

ExpressionType IdentifierExpression::evaluate()
{
    return ExpressionType(m_parser->lookupIdentifier(m_name.toLatin1().constData()));
}

QString IdentifierExpression::structureText() const
{
    return QStringLiteral("Identifier(") + m_name + QLatin1Char(')');
}

ExpressionType ScopedIdentifierExpression::evaluate()
{
    return ExpressionType(m_parser->lookupScopedIdentifier(m_names));
}

QString ScopedIdentifierExpression::structureText() const
{
    return QStringLiteral("Identifier(") + m_names.join(QStringLiteral("::")) + QLatin1Char(')');
}

RegisterExpression::RegisterExpression(const QString &name, ExpressionParser *parser)
    : m_name(name.startsWith(QLatin1Char('@')) ? name.mid(1) : name), m_parser(parser)
{
}

ExpressionType RegisterExpression::evaluate()
{
    return ExpressionType(m_parser->lookupRegister(m_name.toLatin1().constData()));
}

QString RegisterExpression::structureText() const
{
    return QStringLiteral("Identifier(") + m_name + QLatin1Char(')');
}

UnaryExpression::UnaryExpression(ExpressionPtr operand) : m_operand(std::move(operand))
{
    takeShape(m_operand);
}

QString UnaryExpression::structureText() const
{
    return QLatin1Char('(') + m_operand->structureText() + QLatin1Char(')');
}

ExpressionType LogicalNotExpression::evaluate() { return ExpressionType::logicalNot(m_operand->evaluate()); }
QString LogicalNotExpression::structureText() const
{
    return QStringLiteral("LogicalNotExpression") + UnaryExpression::structureText();
}

ExpressionType BitNotExpression::evaluate() { return ExpressionType::bitNot(m_operand->evaluate()); }
QString BitNotExpression::structureText() const
{
    return QStringLiteral("BitNotExpression") + UnaryExpression::structureText();
}

ExpressionType NegateExpression::evaluate() { return ExpressionType::negate(m_operand->evaluate()); }
QString NegateExpression::structureText() const
{
    return QStringLiteral("NegateExpression") + UnaryExpression::structureText();
}

BinaryExpression::BinaryExpression(ExpressionPtr left, ExpressionPtr right)
    : m_left(std::move(left)), m_right(std::move(right))
{
    takeShape(m_left, m_right);
}

QString BinaryExpression::structureText() const
{
    return QLatin1Char('(') + m_left->structureText() + QLatin1Char(',') + m_right->structureText() + QLatin1Char(')');
}

// The right operand first, then the left one.
#define EXPRESSION_OPERATOR(Class, operation)                                                                  \
    ExpressionType Class::evaluate()                                                                           \
    {                                                                                                          \
        ExpressionType r = m_right->evaluate();                                                                \
        ExpressionType l = m_left->evaluate();                                                                 \
        return ExpressionType::operation(l, r);                                                                \
    }                                                                                                          \
    QString Class::structureText() const { return QStringLiteral(#Class) + BinaryExpression::structureText(); }
#include "debuginfo/ExpressionOperators.def"

namespace {

// Whether the left operand of && (or ||) decides the result alone: a truth value or an integer.
bool decides(const ExpressionType &left, bool isAnd)
{
    bool truth;
    if (left.kind() == ExpressionType::Boolean)
        truth = left.toBool();
    else if (left.isInteger())
        truth = left.toUnsigned() != 0;
    else
        return false;
    return isAnd ? !truth : truth;
}

} // namespace

ExpressionType LogicalAndExpression::evaluate()
{
    ExpressionType l = m_left->evaluate();
    l.resolve();
    if (decides(l, true))
        return ExpressionType::logicalAnd(l, l);
    return ExpressionType::logicalAnd(l, m_right->evaluate());
}

QString LogicalAndExpression::structureText() const
{
    return QStringLiteral("LogicalAndExpression") + BinaryExpression::structureText();
}

ExpressionType LogicalOrExpression::evaluate()
{
    ExpressionType l = m_left->evaluate();
    l.resolve();
    if (decides(l, false))
        return ExpressionType::logicalOr(l, l);
    return ExpressionType::logicalOr(l, m_right->evaluate());
}

QString LogicalOrExpression::structureText() const
{
    return QStringLiteral("LogicalOrExpression") + BinaryExpression::structureText();
}

ExpressionType LeftSquareBracketExpression::evaluate()
{
    ExpressionType base = markerOrThrow(m_left.get(), "bad expression type");
    ExpressionType index = m_right->evaluate();
    if (index.kind() == ExpressionType::Marker)
        index = m_parser->valueOf(index.marker());
    int i;
    if (index.kind() == ExpressionType::Signed)
        i = static_cast<int>(index.toSigned());
    else if (index.kind() == ExpressionType::Unsigned)
        i = static_cast<int>(index.toUnsigned());
    else
        throw ParserException("bad index type");
    return m_parser->index(base.marker(), i);
}

QString LeftSquareBracketExpression::structureText() const
{
    return QStringLiteral("LeftSquareBracket") + BinaryExpression::structureText();
}

ExpressionType DotExpression::evaluate()
{
    ExpressionType object = markerOrThrow(m_left.get(), "bad expression type");
    if (auto *id = dynamic_cast<IdentifierExpression *>(m_right.get()))
        return m_parser->member(object.marker(), id->name().toLatin1().constData());
    auto *scoped = static_cast<ScopedIdentifierExpression *>(m_right.get());
    return m_parser->scopedMember(object.marker(), scoped->names());
}

QString DotExpression::structureText() const
{
    return QStringLiteral("Dot") + BinaryExpression::structureText();
}

AssignedTargetExpression::AssignedTargetExpression(ExpressionPtr target) : m_target(std::move(target))
{
    // a second view of the target, not a level of the tree
    m_depth = m_target->depth();
    m_holdsSharedTarget = true;
}

ExpressionType AssignedTargetExpression::evaluate()
{
    return m_held ? *m_held : m_target->evaluate();
}

QString AssignedTargetExpression::structureText() const
{
    return m_target->holdsSharedTarget() ? QStringLiteral("...") : m_target->structureText();
}

ExpressionType AssignExpression::evaluate()
{
    ExpressionType target = markerOrThrow(m_left.get(), "bad expression type");
    // The operator node reads the target from here until the value is known.
    struct Hold
    {
        AssignedTargetExpression *reference;
        ~Hold()
        {
            if (reference)
                reference->hold(nullptr);
        }
    } hold{m_reference};
    if (m_reference)
        m_reference->hold(&target);
    ExpressionType value = m_right->evaluate();
    if (value.kind() == ExpressionType::Marker)
        value = m_parser->valueOf(value.marker());
    return m_parser->assign(target.marker(), value);
}

QString AssignExpression::structureText() const
{
    return QStringLiteral("=") + BinaryExpression::structureText();
}

AddressofExpression::AddressofExpression(ExpressionPtr operand, ExpressionParser *parser)
    : m_operand(std::move(operand)), m_parser(parser)
{
    takeShape(m_operand);
}

ExpressionType AddressofExpression::evaluate()
{
    ExpressionType v = markerOrThrow(m_operand.get(), "cannot take address of a constant");
    return m_parser->addressOf(v.marker());
}

QString AddressofExpression::structureText() const
{
    return QStringLiteral("&") + m_operand->structureText();
}

SizeofExpression::SizeofExpression(ExpressionPtr operand, ExpressionParser *parser)
    : m_operand(std::move(operand)), m_parser(parser)
{
    takeShape(m_operand);
}

ExpressionType SizeofExpression::evaluate()
{
    ExpressionType v = markerOrThrow(m_operand.get(), "cannot determine sizeof of a constant");
    return m_parser->sizeOf(v.marker());
}

QString SizeofExpression::structureText() const
{
    return QStringLiteral("sizeof(") + m_operand->structureText() + QLatin1Char(')');
}

CastExpression::CastExpression(std::unique_ptr<BaseType> type, ExpressionPtr operand, ExpressionParser *parser)
    : m_type(std::move(type)), m_operand(std::move(operand)), m_parser(parser)
{
    takeShape(m_operand);
}

ExpressionType CastExpression::evaluate()
{
    return m_parser->cast(m_type.get(), m_operand->evaluate());
}

QString CastExpression::structureText() const
{
    return QLatin1Char('(') + m_type->name() + QLatin1Char(')') + m_operand->structureText();
}

QString ConstantExpression::structureText() const
{
    return QStringLiteral("Constant(") + m_value.toString(10) + QLatin1Char(')');
}
