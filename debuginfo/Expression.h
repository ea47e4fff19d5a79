#pragma once

#include "debuginfo/BaseType.h"
#include "debuginfo/ExpressionType.h"

#include <QString>
#include <QStringList>

#include <memory>

class ExpressionParser;

// A node of a parsed debug expression. Operands are shared so that a compound assignment can use its
// target twice and the tree still frees it once.
class Expression
{
public:
    virtual ExpressionType evaluate() = 0;
    virtual QString structureText() const = 0;
    virtual ~Expression() = default;
    // Nodes on the longest path down from here, this one included.
    int depth() const { return m_depth; }
    // Whether a compound assignment, an increment or a decrement lies in this subtree.
    bool holdsSharedTarget() const { return m_holdsSharedTarget; }

protected:
    // Depth and shared-target flag from the operands.
    void takeShape(const std::shared_ptr<Expression> &a, const std::shared_ptr<Expression> &b = nullptr);

    int m_depth = 1;
    bool m_holdsSharedTarget = false;
};

using ExpressionPtr = std::shared_ptr<Expression>;

// The root that hands a tree to its one owner; the nodes below share operands only among themselves.
class ExpressionTree : public Expression
{
public:
    explicit ExpressionTree(ExpressionPtr tree) : m_tree(std::move(tree))
    {
        m_depth = m_tree->depth();
        m_holdsSharedTarget = m_tree->holdsSharedTarget();
    }
    ExpressionType evaluate() override { return m_tree->evaluate(); }
    QString structureText() const override { return m_tree->structureText(); }
    Expression *root() const { return m_tree.get(); }

private:
    ExpressionPtr m_tree;
};

class IdentifierExpression : public Expression
{
public:
    IdentifierExpression(const QString &name, ExpressionParser *parser) : m_name(name), m_parser(parser) {}
    ExpressionType evaluate() override;
    QString structureText() const override;
    const QString &name() const { return m_name; }

private:
    QString m_name;
    ExpressionParser *m_parser;
};

class ScopedIdentifierExpression : public Expression
{
public:
    ScopedIdentifierExpression(const QStringList &names, ExpressionParser *parser) : m_names(names), m_parser(parser) {}
    ExpressionType evaluate() override;
    QString structureText() const override;
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    ExpressionParser *m_parser;
};

class RegisterExpression : public Expression
{
public:
    // The token text; a leading "@" is dropped.
    RegisterExpression(const QString &name, ExpressionParser *parser);
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    QString m_name;
    ExpressionParser *m_parser;
};

class UnaryExpression : public Expression
{
public:
    explicit UnaryExpression(ExpressionPtr operand);
    QString structureText() const override;

protected:
    ExpressionPtr m_operand;
};

class LogicalNotExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionType evaluate() override;
    QString structureText() const override;
};

class BitNotExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionType evaluate() override;
    QString structureText() const override;
};

class NegateExpression : public UnaryExpression
{
public:
    using UnaryExpression::UnaryExpression;
    ExpressionType evaluate() override;
    QString structureText() const override;
};

class BinaryExpression : public Expression
{
public:
    BinaryExpression(ExpressionPtr left, ExpressionPtr right);
    QString structureText() const override;
    Expression *left() const { return m_left.get(); }
    Expression *right() const { return m_right.get(); }

protected:
    ExpressionPtr m_left;
    ExpressionPtr m_right;
};

#define EXPRESSION_OPERATOR(Class, operation)                                                                  \
    class Class : public BinaryExpression                                                                      \
    {                                                                                                          \
    public:                                                                                                    \
        using BinaryExpression::BinaryExpression;                                                              \
        ExpressionType evaluate() override;                                                                    \
        QString structureText() const override;                                                                \
    };
#include "debuginfo/ExpressionOperators.def"

// && and ||: the left operand is evaluated first and decides alone when it can.
class LogicalAndExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionType evaluate() override;
    QString structureText() const override;
};

class LogicalOrExpression : public BinaryExpression
{
public:
    using BinaryExpression::BinaryExpression;
    ExpressionType evaluate() override;
    QString structureText() const override;
};

class LeftSquareBracketExpression : public BinaryExpression
{
public:
    LeftSquareBracketExpression(ExpressionPtr array, ExpressionPtr index, ExpressionParser *parser)
        : BinaryExpression(std::move(array), std::move(index)), m_parser(parser) {}
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    ExpressionParser *m_parser;
};

class DotExpression : public BinaryExpression
{
public:
    DotExpression(ExpressionPtr object, ExpressionPtr member, ExpressionParser *parser)
        : BinaryExpression(std::move(object), std::move(member)), m_parser(parser) {}
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    ExpressionParser *m_parser;
};

// The target of a compound assignment, an increment or a decrement where the operator node reads it:
// during the assignment it gives the value the assignment got from the target, so that the target is
// evaluated once however deeply such assignments nest. Its text is the target's, or "..." when the
// target holds such an assignment itself (the assignment shows the target in full), which keeps the
// text linear in the expression.
class AssignedTargetExpression : public Expression
{
public:
    explicit AssignedTargetExpression(ExpressionPtr target);
    ExpressionType evaluate() override;
    QString structureText() const override;
    // The assignment's value of the target while it evaluates its value; none outside.
    void hold(const ExpressionType *value) { m_held = value; }

private:
    ExpressionPtr m_target;
    const ExpressionType *m_held = nullptr;
};

class AssignExpression : public BinaryExpression
{
public:
    // reference: the target as the value's operator node reads it (a compound assignment), or none.
    AssignExpression(ExpressionPtr target, ExpressionPtr value, ExpressionParser *parser,
                     AssignedTargetExpression *reference = nullptr)
        : BinaryExpression(std::move(target), std::move(value)), m_parser(parser), m_reference(reference) {}
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    ExpressionParser *m_parser;
    AssignedTargetExpression *m_reference; // owned by the value's subtree
};

class AddressofExpression : public Expression
{
public:
    AddressofExpression(ExpressionPtr operand, ExpressionParser *parser);
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    ExpressionPtr m_operand;
    ExpressionParser *m_parser;
};

class SizeofExpression : public Expression
{
public:
    SizeofExpression(ExpressionPtr operand, ExpressionParser *parser);
    ExpressionType evaluate() override;
    QString structureText() const override;

private:
    ExpressionPtr m_operand;
    ExpressionParser *m_parser;
};

class CastExpression : public Expression
{
public:
    CastExpression(std::unique_ptr<BaseType> type, ExpressionPtr operand, ExpressionParser *parser);
    ExpressionType evaluate() override;
    QString structureText() const override;
    BaseType *type() const { return m_type.get(); }

private:
    std::unique_ptr<BaseType> m_type;
    ExpressionPtr m_operand;
    ExpressionParser *m_parser;
};

class ConstantExpression : public Expression
{
public:
    explicit ConstantExpression(const ExpressionType &value) : m_value(value) {}
    ExpressionType evaluate() override { return m_value; }
    QString structureText() const override;

private:
    ExpressionType m_value;
};

// A Signed value of size 8.
class IntegerConstantExpression : public ConstantExpression
{
public:
    explicit IntegerConstantExpression(std::int64_t value) : ConstantExpression(ExpressionType(value, 8)) {}
};

// A double of size 8.
class FloatConstantExpression : public ConstantExpression
{
public:
    explicit FloatConstantExpression(double value) : ConstantExpression(ExpressionType(value, 8)) {}
};

// A String value of size 0.
class StringConstantExpression : public ConstantExpression
{
public:
    explicit StringConstantExpression(const QString &text) : ConstantExpression(ExpressionType(text, 0)) {}
};
