// Tokenizer and parser of the debug expression language: trees as structure texts, cast types and
// their names, syntax errors, stop positions, bounded nesting, and the evaluation order of the tree.

#include "debuginfo/ExpressionParser.h"
#include "debuginfo/ExpressionTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A variable of the stub parser: a name and a value that assignments change.
class NamedMarker : public MarkerType
{
public:
    NamedMarker(QString n, ExpressionType v) : name(std::move(n)), current(v) {}
    QString locationText() const override { return name; }
    ExpressionType value() override { return current; }
    bool equals(const MarkerType *other) const override { return other == this; }
    bool lessThan(const MarkerType *) const override { return false; }
    void setRegisterName(const QString &) override {}
    QString registerName(std::int64_t) const override { return QString(); }
    bool registerLess(std::int64_t a, std::int64_t b) const override { return a < b; }
    QString name;
    ExpressionType current;
};

// Knows the type name "point" and variables a, b, c, n and x (each 0 at first); records the order in
// which names are looked up and values assigned.
class StubParser : public ExpressionParser
{
public:
    explicit StubParser(ExpressionTokenizer *t) : ExpressionParser(t)
    {
        for (const char *n : {"a", "b", "c", "n", "x", "p"})
            vars.push_back(std::make_unique<NamedMarker>(QString::fromLatin1(n), ExpressionType(std::int64_t(0), 4)));
    }
    NamedMarker *var(const char *name)
    {
        for (auto &v : vars)
            if (v->name == QLatin1String(name))
                return v.get();
        return nullptr;
    }
    MarkerType *lookupScopedIdentifier(const QStringList &names) override { return lookupIdentifier(names.last().toLatin1().constData()); }
    MarkerType *lookupIdentifier(const char *name) override
    {
        log.push_back(std::string("lookup ") + name);
        if (NamedMarker *v = var(name))
            return v;
        throw ParserException(QString::fromLatin1(name) + " symbol not found");
    }
    MarkerType *lookupRegister(const char *name) override { return lookupIdentifier(name); }
    bool isTypeName(const char *name) override { return std::string(name) == "point" || std::string(name) == "struct point"; }
    ExpressionType cast(BaseType *, const ExpressionType &value) override { return value; }
    ExpressionType scopedMember(MarkerType *object, const QStringList &) override { return ExpressionType(object); }
    ExpressionType member(MarkerType *object, const char *) override { return ExpressionType(object); }
    ExpressionType index(MarkerType *array, int) override { return ExpressionType(array); }
    ExpressionType assign(MarkerType *target, const ExpressionType &value) override
    {
        auto *v = static_cast<NamedMarker *>(target);
        log.push_back("assign " + v->name.toStdString() + " " + value.toString(10).toStdString());
        v->current = value;
        return yieldsTarget ? ExpressionType(target) : value;
    }
    ExpressionType valueOf(MarkerType *object) override { return object->value(); }

    std::vector<std::unique_ptr<NamedMarker>> vars;
    std::vector<std::string> log;
    // An assignment yields its target, as ++x and x += 1 do in C++, so that chains of them evaluate.
    bool yieldsTarget = false;
};

class ExpressionParsing : public ::testing::Test
{
protected:
    ExpressionParsing() { tokenizer.addStandardTokens(); }

    std::string tree(const char *text)
    {
        try {
            std::unique_ptr<Expression> e = parser.parse(text);
            return e ? e->structureText().toStdString() : "none";
        } catch (const ParserException &e) {
            return "error: " + e.message().toStdString();
        }
    }
    ExpressionType evaluate(const char *text) { return parser.parse(text)->evaluate(); }
    std::string evaluationError(const char *text)
    {
        try {
            parser.parse(text)->evaluate();
        } catch (const ParserException &e) {
            return e.message().toStdString();
        }
        return "no error";
    }

    ExpressionTokenizer tokenizer;
    StubParser parser{&tokenizer};
};

TEST_F(ExpressionParsing, TreesAsStructureTexts)
{
    struct Case { const char *text; const char *structure; };
    const Case cases[] = {
        {"a.b[2] = -n", "=(LeftSquareBracket(Dot(Identifier(a),Identifier(b)),Constant(2)),NegateExpression(Identifier(n)))"},
        {"x != 0", "NeExpression(Identifier(x),Constant(0))"},
        {"a && b || c", "LogicalOrExpression(LogicalAndExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a - b - c", "MinusExpression(MinusExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a = b = c", "=(Identifier(a),=(Identifier(b),Identifier(c)))"},
        {"a += b = c", "=(Identifier(a),PlusExpression(Identifier(a),=(Identifier(b),Identifier(c))))"},
        {"a = b += c", "=(Identifier(a),=(Identifier(b),PlusExpression(Identifier(b),Identifier(c))))"},
        {"1 + 2 * 3", "PlusExpression(Constant(1),MultiplyExpression(Constant(2),Constant(3)))"},
        {"a & b == c", "BitAndExpression(Identifier(a),EqExpression(Identifier(b),Identifier(c)))"},
        {"a << 2 >> 1", "RshiftExpression(LshiftExpression(Identifier(a),Constant(2)),Constant(1))"},
        {"0x1F", "Constant(31)"},
        {"0x", "Constant(0)"},
        {"010", "Constant(8)"},
        {"1.5", "Constant(1.5)"},
        {"2.5e3 + 1e2", "PlusExpression(Constant(2500),Constant(100))"},
        {"a\xa0+\xa0\x31", "PlusExpression(Identifier(a),Constant(1))"}, // non-breaking spaces
        {"@r0", "Identifier(r0)"},
        {"@", "Identifier()"},
        {"::g", "Identifier(g)"},
        {"a::b::c", "Identifier(a::b::c)"},
        {"*p", "LeftSquareBracket(Identifier(p),Constant(0))"},
        {"&x", "&Identifier(x)"},
        {"-(-1)", "NegateExpression(NegateExpression(Constant(1)))"},
        {"+x", "Identifier(x)"},
        {"~x ^ !x", "BitXorExpression(BitNotExpression(Identifier(x)),LogicalNotExpression(Identifier(x)))"},
        {"x++", "=(Identifier(x),PlusExpression(Identifier(x),Constant(1)))"},
        {"--x", "=(Identifier(x),MinusExpression(Identifier(x),Constant(1)))"},
        {"p->a.b", "Dot(Dot(Identifier(p),Identifier(a)),Identifier(b))"},
        {"sizeof(x)", "sizeof(Identifier(x))"},
        {"(x)", "Identifier(x)"},
        {"\"a b\"", "Constant(a b)"},
        {"(int)a + b", "(int)PlusExpression(Identifier(a),Identifier(b))"},
        {"(unsigned)x", "(unsigned int)Identifier(x)"},
        {"(long)x", "(long)Identifier(x)"},
        {"(unsigned long long)x", "(unsigned long long)Identifier(x)"},
        {"(long int)x", "(int)Identifier(x)"},
        {"(const char)x", "(char)Identifier(x)"},
        {"(signed)x", "(int)Identifier(x)"},
        {"(unsigned signed short)x", "(unsigned short)Identifier(x)"},
        {"(point*)p", "(*point)Identifier(p)"},
        {"(struct point)p", "(struct point)Identifier(p)"},
        {"(int*[3])p", "(*int[Constant(3)])Identifier(p)"},
        {"(char[2][3])p", "(char[Constant(2)][Constant(3)])Identifier(p)"},
        {"(struct { int a; unsigned b : 3; })x", "(int a;unsigned int b:3;)Identifier(x)"},
        {"(struct { })x", "()Identifier(x)"},
        {"(register 4;)x", "(4)Identifier(x)"},
        {"(register 4 A 0 1 B 1 2;)x", "(4 A 0 1 B 1 2)Identifier(x)"},
        {"(register 4 \"A b\" 010 1;)x", "(4 \"A b\" 8 1)Identifier(x)"},
        {"(register 8 A 0 64 B 63 1;)x", "(8 A 0 64 B 63 1)Identifier(x)"},
        {"((register 4 M 0 5 T 5 1;)(@cpsr))", "(4 M 0 5 T 5 1)Identifier(cpsr)"},
        {"*(register 4 EN 0 1 MODE 1 2;*)0x40000000",
         "LeftSquareBracket((*4 EN 0 1 MODE 1 2)Constant(1073741824),Constant(0))"},
        {"", "none"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tree(c.text), c.structure) << c.text;
}

TEST_F(ExpressionParsing, SyntaxErrors)
{
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        {"   ", "expression expected"},
        {"1 +", "expression expected"},
        {"(a", "')' expected"},
        {"a[1", "expected ']'"},
        {"a.", "identifier expected"},
        {"a->3", "identifier expected"},
        {"a::", "identifier expected after '::'"},
        {"sizeof x", "'(' expected"},
        {"sizeof(x", "')' expected"},
        {"a ? b : c", "operator not supported"},
        {"a , b", "operator not supported"},
        {"a >>> 1", "operator not supported"},
        {"a >>>= 1", "operator not supported"},
        {"a ? (b", "')' expected"}, // the right operand's error comes first
        {"x # y", "unrecognised token: # y"},
        {"x y", "unexpected token: y"},
        {"x )", "unexpected token: )"},
        {"5.x", "unexpected token: x"},
        {"(int x", "')' expected"},
        {"(int[3)p", "']' expected"},
        {"(struct nothing)p", "struct type not found"},
        {"(struct 5)p", "'{' expected"},
        {"(struct { x; })p", "struct parse error"},
        {"(struct { int a : x; })p", "integer must follow ':'"},
        {"(struct { int a })p", "';' expected"},
        {"(struct { char *p; })p", "';' expected"},
        {"(register 0x4 A 0 1;)x", "size expected"},
        {"(register 4 5 0 1;)x", "fieldname expected"},
        {"(register 4 A x 1;)x", "bitoffset expected"},
        {"(register 4 A 0;)x", "bitsize expected"},
        {"(register 4 A 0 1", "fieldname expected"},
        // A register is one value of at most 8 bytes, its fields within it.
        {"((register 555555551N 3 1;)(@sp))", "register size out of range"},
        {"(register 9;)x", "register size out of range"},
        {"(register 4 A 30 3;)x", "bit field out of range"},
        {"(register 0 A 0 65;)x", "bit field out of range"},
        {"(register 8 A 4294967296 1;)x", "bit field out of range"},
        {"(struct { int a : 99999999999; })p", "bit field out of range"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tree(c.text), std::string("error: ") + c.message) << c.text;
}

TEST_F(ExpressionParsing, StopPositionEndsAtTheFirstCompleteExpression)
{
    int stop = -1;
    // the offset just past the token that ended the expression
    std::unique_ptr<Expression> e = parser.parse("0X1F", &stop);
    EXPECT_EQ(e->structureText(), "Constant(0)");
    EXPECT_EQ(stop, 4);
    e = parser.parse("x )", &stop);
    EXPECT_EQ(e->structureText(), "Identifier(x)");
    EXPECT_EQ(stop, 3);
    e = parser.parse("(1) ]", &stop);
    EXPECT_EQ(stop, 5);
    e = parser.parse("x  y  z", &stop);
    EXPECT_EQ(stop, 4);
    e = parser.parse("a + b", &stop);
    EXPECT_EQ(stop, 5);
    EXPECT_EQ(parser.parse(nullptr), nullptr);
}

TEST_F(ExpressionParsing, NestingIsBoundedAtAnyLength)
{
    std::string deep(ExpressionParser::MaxNesting + 5, '(');
    deep += "1" + std::string(ExpressionParser::MaxNesting + 5, ')');
    EXPECT_EQ(tree(deep.c_str()), "error: expression nested too deeply");
    std::string unary(5000, '-');
    unary += "1";
    EXPECT_EQ(tree(unary.c_str()), "error: expression nested too deeply");
    std::string chain = "1";
    for (int i = 0; i < 20000; ++i)
        chain += "+1";
    EXPECT_EQ(tree(chain.c_str()), "error: expression nested too deeply");
    std::string pointers = "(int";
    pointers += std::string(500, '*') + ")x";
    EXPECT_EQ(tree(pointers.c_str()), "error: expression nested too deeply");

    std::string fine(50, '(');
    fine += "1" + std::string(50, ')');
    EXPECT_EQ(tree(fine.c_str()), "Constant(1)");
    std::string sum = "1";
    for (int i = 0; i < 500; ++i)
        sum += "+1";
    EXPECT_EQ(parser.parse(sum.c_str())->evaluate().toSigned(), 501);
    std::string longName(100000, 'a');
    EXPECT_EQ(tree(longName.c_str()).size(), longName.size() + 12);
}

TEST_F(ExpressionParsing, OperandsEvaluateRightFirstExceptAssignmentAndLogicalOperators)
{
    parser.parse("a + b")->evaluate();
    EXPECT_EQ(parser.log, (std::vector<std::string>{"lookup b", "lookup a"}));
    parser.log.clear();
    parser.parse("x = n")->evaluate();
    EXPECT_EQ(parser.log, (std::vector<std::string>{"lookup x", "lookup n", "assign x 0"}));
}

TEST_F(ExpressionParsing, AssignmentIsRightAssociative)
{
    parser.var("c")->current = ExpressionType(std::int64_t(7), 4);
    ExpressionType v = evaluate("a = b = c");
    EXPECT_EQ(v.toSigned(), 7);
    EXPECT_EQ(parser.var("a")->current.toSigned(), 7);
    EXPECT_EQ(parser.var("b")->current.toSigned(), 7);
    EXPECT_EQ(parser.log.back(), "assign a 7");
    evaluate("a += b += 1");
    EXPECT_EQ(parser.var("b")->current.toSigned(), 8);
    EXPECT_EQ(parser.var("a")->current.toSigned(), 15);
    evaluate("x++");
    EXPECT_EQ(evaluate("++x").toSigned(), 2);
}

TEST_F(ExpressionParsing, LogicalOperatorsStopWhenTheLeftOperandDecides)
{
    // "nothing" is unknown: reaching it would fail.
    EXPECT_EQ(evaluate("0 && nothing").toSigned(), 0);
    EXPECT_EQ(evaluate("1 || nothing").toSigned(), 1);
    EXPECT_TRUE(evaluate("(a < 1) || nothing").toBool());
    EXPECT_EQ(evaluationError("1 && nothing"), "nothing symbol not found");
    EXPECT_EQ(evaluationError("0 || nothing"), "nothing symbol not found");
    EXPECT_EQ(evaluate("1 && 0").size(), 8);
    EXPECT_EQ(evaluate("(a < b) && c").kind(), ExpressionType::Boolean);
    EXPECT_EQ(evaluationError("1.5 && 1"), "unsupported binary numeric operation");
}

TEST_F(ExpressionParsing, NodeErrors)
{
    EXPECT_EQ(evaluationError("&5"), "cannot take address of a constant");
    EXPECT_EQ(evaluationError("sizeof(1)"), "cannot determine sizeof of a constant");
    EXPECT_EQ(evaluationError("5 = 3"), "bad expression type");
    EXPECT_EQ(evaluationError("5[1]"), "bad expression type");
    EXPECT_EQ(evaluationError("(5).x"), "bad expression type");
    EXPECT_EQ(evaluationError("1.5.x"), "bad expression type");
    EXPECT_EQ(evaluationError("a[\"s\"]"), "bad index type");
    EXPECT_EQ(evaluationError("a[1.5]"), "bad index type");
    EXPECT_EQ(evaluate("&a").text(), "not implemented");
    EXPECT_EQ(evaluate("-(1)").toSigned(), -1);
    EXPECT_TRUE(evaluate("!0").toBool());
    EXPECT_DOUBLE_EQ(evaluate("10 / 4.0").toDouble(), 2.5);
}

TEST_F(ExpressionParsing, CompoundAssignmentTreeFreesItsSharedTargetOnce)
{
    // Run under the address sanitizer: a double free or a leak of the shared node fails the test.
    for (int i = 0; i < 100; ++i) {
        std::unique_ptr<Expression> e = parser.parse("a += 1");
        EXPECT_EQ(e->structureText(), "=(Identifier(a),PlusExpression(Identifier(a),Constant(1)))");
    }
}

TEST_F(ExpressionParsing, IncrementsAndCompoundAssignmentsEvaluateTheirTargetOnce)
{
    parser.yieldsTarget = true;
    auto count = [this](const std::string &entry) { return std::count(parser.log.begin(), parser.log.end(), entry); };

    // each ++ of the longest chain the parser takes once, its target once
    const int steps = (ExpressionParser::MaxDepth - 1) / 2;
    std::string chain = "x";
    for (int i = 0; i < steps; ++i)
        chain += "++";
    EXPECT_EQ(evaluate(chain.c_str()).marker(), parser.var("x"));
    EXPECT_EQ(parser.var("x")->current.toSigned(), steps);
    EXPECT_EQ(count("lookup x"), 1);
    EXPECT_EQ(parser.log.size(), std::size_t(steps) + 1);
    EXPECT_LT(tree(chain.c_str()).size(), 60u * steps);
    EXPECT_EQ(tree((chain + "++").c_str()), "error: expression nested too deeply");

    parser.log.clear();
    std::string down = std::string(180, '-') + "x";
    for (int i = 0; i < 300; ++i)
        down += "--";
    evaluate(down.c_str());
    EXPECT_EQ(parser.var("x")->current.toSigned(), steps - 90 - 300);
    EXPECT_EQ(count("lookup x"), 1);

    // the side effect inside a target happens once
    parser.log.clear();
    evaluate("a[b++] += 1");
    EXPECT_EQ(count("assign b 1"), 1);
    EXPECT_EQ(parser.var("b")->current.toSigned(), 1);
    parser.log.clear();
    evaluate("a[n++]++");
    EXPECT_EQ(parser.var("n")->current.toSigned(), 1);
    EXPECT_EQ(count("lookup n"), 1);
}

TEST_F(ExpressionParsing, IncrementChainsStayLinearInTheirText)
{
    // A target that holds an assignment of its own shows in full once.
    EXPECT_EQ(tree("x++++"), "=(=(Identifier(x),PlusExpression(Identifier(x),Constant(1))),"
                             "PlusExpression(...,Constant(1)))");
    EXPECT_EQ(tree("a[n++] -= 2"), "=(LeftSquareBracket(Identifier(a),=(Identifier(n),PlusExpression(Identifier(n),"
                                   "Constant(1)))),MinusExpression(...,Constant(2)))");
    EXPECT_EQ(tree("a.b += 1"), "=(Dot(Identifier(a),Identifier(b)),PlusExpression(Dot(Identifier(a),Identifier(b)),"
                                "Constant(1)))");

    // 1 followed by 40 +: twenty increments of a constant, which the first assignment refuses
    const std::string constant = "1" + std::string(40, '+');
    std::unique_ptr<Expression> e = parser.parse(constant.c_str());
    EXPECT_LT(e->structureText().size(), 60 * 20);
    EXPECT_EQ(evaluationError(constant.c_str()), "bad expression type");

    // 10,000 operators: past the deepest tree the parser takes, a clear error and no long wait
    std::string postfix = "x", prefix, mixed = "x";
    for (int i = 0; i < 10000; ++i) {
        postfix += "++";
        prefix += i % 2 ? "++" : "--";
        mixed += i % 3 ? "++" : "--";
    }
    prefix += "x";
    for (const std::string &text : {postfix, prefix, mixed, "1" + std::string(20000, '+')})
        EXPECT_EQ(tree(text.c_str()), "error: expression nested too deeply") << text.substr(0, 8);
}

TEST(OrderedRange, KeepsTheSmallerAddressFirst)
{
    OrderedRange r;
    setOrderedRange(r, 0x2000, 0x1000, 7);
    EXPECT_EQ(r.a, 0x1000u);
    EXPECT_EQ(r.b, 0x2000u);
    EXPECT_EQ(r.extra, 7u);
    setOrderedRange(r, 0x80000000u, 0x10, 1); // compared unsigned
    EXPECT_EQ(r.a, 0x10u);
}

} // namespace
