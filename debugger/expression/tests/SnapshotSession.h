/*
 * Turns one recorded program stop into a working evaluator. Session parses gdb.txt into named
 * blocks, fills the registers from one of them, maps ram.bin and code.bin as memory and hands
 * these, with the ELF file, to the evaluator. evaluate then gives a value and a type that can be
 * held against gdb's answers for the same expression text.
 */
#pragma once

// The snapshot of a test program that gdb stopped at its STOP line (registers, memory, gdb's answers),
// loaded for our evaluator.

#include "RecordingBuilder.h"
#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debugger/expression/TargetSnapshot.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ExpressionTokenizer.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace snapshot {

struct Program
{
    const char *name;
    std::uint32_t ramStart;
    std::uint32_t codeStart;
    bool bigEndian;
    const char *expressions;
};

inline constexpr Program Programs[] = {
    {"c_m3", 0x20000000, 0x0, false, "expressions.txt"},
    {"c_be8", 0x10000, 0x10000, true, "expressions.txt"},
    {"cpp_m3", 0x20000000, 0x0, false, "expressions_cpp.txt"},
};

inline QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// gdb's answers: the text of each "@@@" block of its output.
struct GdbAnswers
{
    QMap<QString, QStringList> blocks;
    // Answers are filed under our spelling of the expression.
    QString output(const QString &expression) const { return blocks.value("expr " + expression).value(0); }
    QString type(const QString &expression) const
    {
        QString t = blocks.value("expr " + expression).value(1);
        return t.startsWith("type = ") ? t.mid(7) : t;
    }
};

inline GdbAnswers readAnswers(const QString &path)
{
    GdbAnswers a;
    QString current;
    for (const QString &line : readText(path).split('\n')) {
        if (line.startsWith("@@@")) {
            current = line.mid(3);
            // Creates the entry, so a marker without lines still shows up as an empty block.
            a.blocks[current];
            continue;
        }
        // Blank lines are dropped and do not count in the indexes; text before the first marker is
        // ignored.
        if (!current.isEmpty() && !line.isEmpty())
            a.blocks[current].append(line);
    }
    return a;
}

struct Evaluated
{
    QString value;
    QString type;
    ExpressionType raw;
};

class Session
{
public:
    explicit Session(const Program &p)
        : program(p), dir(QStringLiteral(EXPR_PROGRAM_DIR "/") + p.name),
          file(Path(QStringLiteral(EXPR_PROGRAM_DIR "/") + p.name + ".elf"), true), evaluator(tokenizerFor())
    {
        answers = readAnswers(dir + "/gdb.txt");
        registers.readListing(answers.blocks.value("registers").join('\n'));
        snapshot.addRegionFromFile(p.ramStart, dir + "/ram.bin");
        snapshot.addRegionFromFile(p.codeStart, dir + "/code.bin");
        evaluator.setTarget(&snapshot);
        evaluator.setRequest(&registers, &file);
    }

    Evaluated evaluate(const QString &text)
    {
        evaluator.setRequest(&registers, &file);
        ExpressionType v = evaluator.evaluate(text);
        if (v.kind() != ExpressionType::Marker)
            return {v.toString(10), v.typeName(false), v};
        // A marker carries a VarInfo instead of a finished value, so report lays it out in lines
        // and the first one is the answer.
        RecordingBuilder builder;
        evaluator.report(text, text, static_cast<VarInfo *>(v.marker()), &builder);
        if (builder.lines.empty())
            return {};
        return {builder.lines[0].value, builder.lines[0].type, builder.lines[0].raw};
    }

    static ExpressionTokenizer *tokenizerFor()
    {
        static ExpressionTokenizer tokenizer;
        // The static initialiser fills the shared tokenizer once, however many sessions are made.
        static const bool filled = (tokenizer.addStandardTokens(), true);
        (void)filled;
        return &tokenizer;
    }

    // Held by reference: the Program must outlive the session, as the entries of Programs do.
    const Program &program;
    QString dir;
    ElfDwarfFile file;
    GdbAnswers answers;
    ARMRegisterSet registers;
    TargetSnapshot snapshot;
    // Declared last, so destroyed before the members whose addresses it was given.
    ARMDwarfExpressionEvaluator evaluator;
};


} // namespace snapshot
