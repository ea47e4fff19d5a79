// The evaluator against gdb-multiarch: each test program was run under qemu-system-arm to its STOP line
// at build time; gdb's registers, memory and answers were saved. Here the same expressions are
// evaluated against that snapshot, and values and type texts must agree with gdb's except where the
// expression list marks a difference on purpose.

#include "SnapshotSession.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace snapshot;

struct Row
{
    QString ours, type, value, theirs, scope;
};

std::vector<Row> readRows(const QString &path)
{
    std::vector<Row> rows;
    for (const QString &line : readText(path).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        QStringList c = line.split('\t');
        while (c.size() < 5)
            c << QString();
        rows.push_back({c[0], c[1], c[2], c[3].isEmpty() ? c[0] : c[3], c[4]});
    }
    return rows;
}

// The first token of gdb's value, without a leading "(type) " cast.
QString gdbValue(QString text)
{
    if (text.startsWith('(')) {
        int close = text.indexOf(") ");
        if (close > 0)
            text = text.mid(close + 2);
    }
    return text.section(' ', 0, 0);
}

// Base type names as GCC writes them into DWARF, and as gdb prints them. Our type texts are the
// DWARF names; gdb shortens them.
QString gdbSpelling(QString type)
{
    static const char *const Names[][2] = {
        {"short int", "short"},          {"short unsigned int", "unsigned short"},
        {"long int", "long"},            {"long unsigned int", "unsigned long"},
        {"long long int", "long long"},  {"long long unsigned int", "unsigned long long"},
    };
    for (const auto &n : Names)
        if (type == QLatin1String(n[0]))
            return QLatin1String(n[1]);
    return type;
}

// A truth value as C's 1 or 0, everything else as its text.
QString valueText(const Evaluated &v)
{
    if (v.raw.kind() == ExpressionType::Boolean)
        return v.raw.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.value;
}

// Our value against gdb's: numbers by value (hexadecimal ones as addresses, floats within rounding of
// the shorter text), truth values as C's 1 and 0, names as text.
void expectSameValue(const QString &expression, const Evaluated &ours, const QString &gdbText)
{
    const QString theirs = gdbValue(gdbText);
    const QString mine = valueText(ours);
    if (theirs == "true" || theirs == "false") {
        EXPECT_EQ(mine, theirs == "true" ? (ours.raw.kind() == ExpressionType::Boolean ? "1" : "true")
                                         : (ours.raw.kind() == ExpressionType::Boolean ? "0" : "false"))
            << expression.toStdString();
        return;
    }
    if (theirs.startsWith("0x")) {
        EXPECT_EQ(ours.raw.toUnsigned(), theirs.mid(2).toULongLong(nullptr, 16))
            << expression.toStdString() << ": gdb " << gdbText.toStdString() << ", ours " << mine.toStdString();
        return;
    }
    if (ours.raw.kind() == ExpressionType::Float) {
        double g = theirs.toDouble();
        EXPECT_NEAR(ours.raw.toDouble(), g, std::fabs(g) * 1e-6 + 1e-12) << expression.toStdString();
        return;
    }
    EXPECT_EQ(mine.toStdString(), theirs.toStdString()) << expression.toStdString() << ": gdb " << gdbText.toStdString();
}

class GdbComparison : public ::testing::TestWithParam<Program>
{
};
// gdb lists locals only where it can unwind the frame (not through the big-endian stub).
class GdbLocals : public ::testing::TestWithParam<Program>
{
};
// The C programs, with their struct record.
class GdbStructure : public ::testing::TestWithParam<Program>
{
};

TEST_P(GdbComparison, ValuesAndTypeTextsAgreeWithGdb)
{
    const Program &p = GetParam();
    Session s(p);
    ASSERT_GE(s.registers.value(ARMRegisterSet::PC), 1u) << "no registers in the snapshot of " << p.name;
    std::unique_ptr<Session> littleEndian;
    if (p.bigEndian)
        littleEndian = std::make_unique<Session>(Programs[0]);
    int compared = 0;
    for (const Row &row : readRows(QStringLiteral(EXPR_DATA_DIR "/") + p.expressions)) {
        if (p.bigEndian && row.scope == "le")
            continue;
        // gdb cannot unwind a big-endian core through this stub: frame values are those of the
        // little-endian build of the same program; registers and addresses differ between the two.
        const GdbAnswers &answers = p.bigEndian && row.scope == "locals" ? littleEndian->answers : s.answers;
        const QString gdbText = answers.output(row.ours);
        if (p.bigEndian && row.scope == "locals" && (row.theirs.contains('$') || gdbValue(gdbText).startsWith("0x")))
            continue;
        SCOPED_TRACE(row.ours.toStdString());
        ASSERT_FALSE(gdbText.isEmpty()) << "gdb gave no answer for " << row.theirs.toStdString();
        Evaluated ours;
        try {
            ours = s.evaluate(row.ours);
        } catch (const ParserException &e) {
            ADD_FAILURE() << row.ours.toStdString() << ": " << e.message().toStdString();
            continue;
        }
        if (!row.value.isEmpty())
            EXPECT_EQ(valueText(ours).toStdString(), row.value.toStdString())
                << "gdb says " << gdbText.toStdString() << " (a difference on purpose)";
        else
            expectSameValue(row.ours, ours, gdbText);
        const QString gdbType = answers.type(row.ours);
        EXPECT_EQ(gdbSpelling(ours.type).toStdString(), (row.type.isEmpty() ? gdbType : row.type).toStdString())
            << "gdb's type: " << gdbType.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 8);
}

TEST_P(GdbLocals, LocalsAgreeWithGdbInfoLocals)
{
    const Program &p = GetParam();
    Session s(p);
    QStringList gdbNames;
    QMap<QString, QString> gdbLocals;
    for (const QString &line : s.answers.blocks.value("locals")) {
        if (line.contains(" = ") && !line.startsWith(' ')) {
            gdbNames << line.section(" = ", 0, 0);
            gdbLocals[gdbNames.last()] = line.section(" = ", 1);
        }
    }
    ASSERT_FALSE(gdbNames.isEmpty());

    // Our list runs from the innermost block out to the function, parameters included; like gdb's it
    // holds none of the unit's variables.
    RecordingBuilder parameters, locals;
    s.evaluator.variables(0, &parameters);
    s.evaluator.variables(1, &locals);
    QSet<QString> parameterNames;
    for (const auto &l : parameters.lines)
        if (l.depth == 0 && !l.name.isEmpty())
            parameterNames.insert(l.name);
    EXPECT_FALSE(parameterNames.isEmpty());
    QStringList ours;
    for (const auto &l : locals.lines) {
        if (l.depth != 0 || l.name.isEmpty() || parameterNames.contains(l.name)
            || l.kind == RecordingBuilder::Line::EndStruct || l.kind == RecordingBuilder::Line::EndArray)
            continue;
        if (ours.size() < gdbNames.size() && l.kind == RecordingBuilder::Line::Value
            && !gdbLocals.value(l.name).startsWith('{'))
            expectSameValue(l.name, {l.value, l.type, l.raw}, gdbLocals.value(l.name));
        ours << l.name;
    }
    EXPECT_EQ(ours, gdbNames) << locals.text().join('\n').toStdString();
    if (QLatin1String(p.expressions) == QLatin1String("expressions.txt")) {
        EXPECT_EQ(parameterNames, (QSet<QString>{"a", "p", "c"}));
        EXPECT_FALSE(ours.contains("origin") || ours.contains("records")) << locals.text().join('\n').toStdString();
    }
}

TEST_P(GdbStructure, StructureExpansionMatchesPtypeAndGdbsMemberValues)
{
    const Program &p = GetParam();
    Session s(p);
    ASSERT_TRUE(s.answers.blocks.value("ptype").value(0).startsWith("type = struct record"));
    QStringList gdbMembers;
    static const QRegularExpression member(R"(([A-Za-z_][A-Za-z_0-9]*)\s*(\[[^;]*\])?\s*(:\s*\d+)?;$)");
    for (const QString &line : s.answers.blocks.value("ptype").mid(1)) {
        QRegularExpressionMatch m = member.match(line.trimmed());
        if (m.hasMatch())
            gdbMembers << m.captured(1);
    }
    s.evaluator.setRequest(&s.registers, &s.file);
    ExpressionType v = s.evaluator.evaluate("records[1]");
    RecordingBuilder builder;
    builder.structAnswer = 1;
    builder.arrayAnswer = 2;
    s.evaluator.report("records[1]", "records[1]", static_cast<VarInfo *>(v.marker()), &builder);
    QStringList ours;
    for (const auto &l : builder.lines)
        if (l.depth == 1 && l.kind != RecordingBuilder::Line::EndStruct && l.kind != RecordingBuilder::Line::EndArray)
            ours << l.name;
    EXPECT_EQ(ours, gdbMembers) << builder.text().join('\n').toStdString();

    // Every member line that gdb was asked about shows gdb's value, except marked differences.
    int compared = 0;
    for (const Row &row : readRows(QStringLiteral(EXPR_DATA_DIR "/") + p.expressions)) {
        const RecordingBuilder::Line *line = builder.find(row.ours);
        if (!line || line->kind != RecordingBuilder::Line::Value)
            continue;
        SCOPED_TRACE(row.ours.toStdString());
        if (!row.value.isEmpty())
            EXPECT_EQ(line->value, row.value);
        else
            expectSameValue(row.ours, {line->value, line->type, line->raw}, s.answers.output(row.ours));
        ++compared;
    }
    EXPECT_GE(compared, 6) << builder.text().join('\n').toStdString();
}

std::string programName(const ::testing::TestParamInfo<Program> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, GdbComparison, ::testing::ValuesIn(Programs), programName);
INSTANTIATE_TEST_SUITE_P(Programs, GdbLocals, ::testing::Values(Programs[0], Programs[2]), programName);
INSTANTIATE_TEST_SUITE_P(Programs, GdbStructure, ::testing::Values(Programs[0], Programs[1]), programName);

} // namespace
