#pragma once

#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A builder that keeps every line it is given, with configurable expansion answers.
class RecordingBuilder : public VariableLineReceiver
{
public:
    struct Line
    {
        enum Kind { Value, BeginStruct, EndStruct, BeginArray, EndArray } kind;
        int depth;
        QString name, expression, value, type;
        ExpressionType raw;
        std::unique_ptr<VarInfo> variable;
    };

    int pointerAnswer = 0, arrayAnswer = 0, structAnswer = 0;
    int pointerCount = 1;
    int maxArrayCount = 1000;

    // Only the first pointer is expanded, so that linked lists end.
    int pointerExpansion(const QString &, const QString &, std::uint32_t, int &count) override
    {
        count = pointerCount;
        return m_pointerAsked++ == 0 ? pointerAnswer : 0;
    }
    int arrayExpansion(const QString &, const QString &, int &count) override
    {
        if (count > maxArrayCount)
            count = maxArrayCount;
        return arrayAnswer;
    }
    int structExpansion(const QString &, const QString &) override { return structAnswer; }

    void addValue(const QString &name, const QString &expression, const ExpressionType &value, const QString &type,
                  std::unique_ptr<VarInfo> variable) override
    {
        add(Line::Value, name, expression, value, type, std::move(variable));
    }
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value, const QString &type,
                    std::unique_ptr<VarInfo> variable, std::uint32_t) override
    {
        add(Line::BeginStruct, name, expression, value, type, std::move(variable));
        return m_depth++;
    }
    void endStruct(int) override { --m_depth; add(Line::EndStruct, {}, {}, ExpressionType(), {}, nullptr); }
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value, const QString &type,
                   std::unique_ptr<VarInfo> variable, std::uint32_t) override
    {
        add(Line::BeginArray, name, expression, value, type, std::move(variable));
        return m_depth++;
    }
    void endArray(int) override { --m_depth; add(Line::EndArray, {}, {}, ExpressionType(), {}, nullptr); }

    std::vector<Line> lines;
    const Line *find(const QString &expression) const
    {
        for (const Line &l : lines)
            if (l.expression == expression && l.kind != Line::EndStruct && l.kind != Line::EndArray)
                return &l;
        return nullptr;
    }
    QStringList text() const
    {
        QStringList out;
        for (const Line &l : lines) {
            static const char *const kinds[] = {"value", "struct", "end", "array", "end"};
            out << QStringLiteral("%1%2 %3 | %4 | %5 | %6")
                       .arg(QString(l.depth * 2, QLatin1Char(' ')), QLatin1String(kinds[l.kind]), l.name, l.expression,
                            l.value, l.type);
        }
        return out;
    }

private:
    void add(Line::Kind kind, const QString &name, const QString &expression, const ExpressionType &value,
             const QString &type, std::unique_ptr<VarInfo> variable)
    {
        Line l{kind, m_depth, name, expression, value.toString(10), type, value, std::move(variable)};
        lines.push_back(std::move(l));
    }
    int m_depth = 0;
    int m_pointerAsked = 0;
};
