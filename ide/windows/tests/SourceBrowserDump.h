#pragma once

// The source navigator's model as lines of text for comparisons, and a log that records what the
// parser reports.

#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <QFileInfo>
#include <QStringList>

// One line per entry, members indented under their scope: namespaces, classes, structures,
// methods, variables. "v name 'type'@namePosition a<access> d<declaration line>",
// "m signature 'return type' a<access> d<declaration line> D<definition line>", "c name bases
// B:258 d<line>", "s name d<line>", "n name d<line>".
inline void dumpModel(const SourceBrowserContainer &scope, const QString &indent, QStringList &lines)
{
    for (const SourceBrowserContainer *space : scope.namespaces()) {
        lines << indent + QStringLiteral("n %1 d%2").arg(space->name).arg(space->declarationStart);
        dumpModel(*space, indent + QStringLiteral("  "), lines);
    }
    for (const SourceBrowserContainer *cls : scope.classes()) {
        QString bases;
        for (const SourceBrowserBaseClass &base : cls->baseClasses())
            bases += QStringLiteral(" %1:%2").arg(base.name).arg(base.access);
        lines << indent + QStringLiteral("c %1%2 d%3")
                              .arg(cls->name, bases.isEmpty() ? QString() : QStringLiteral(" bases") + bases)
                              .arg(cls->declarationStart);
        dumpModel(*cls, indent + QStringLiteral("  "), lines);
    }
    for (const SourceBrowserContainer *structure : scope.structures()) {
        lines << indent + QStringLiteral("s %1 d%2").arg(structure->name).arg(structure->declarationStart);
        dumpModel(*structure, indent + QStringLiteral("  "), lines);
    }
    for (const SourceBrowserMethod *m : scope.methods())
        lines << indent + QStringLiteral("m %1 '%2' a%3 d%4 D%5")
                              .arg(m->text(), m->type())
                              .arg(m->access)
                              .arg(m->declarationStart)
                              .arg(m->definitionStart);
    for (const SourceBrowserVariable *v : scope.variables()) {
        const QString position = v->namePosition() >= 0 ? QStringLiteral("@%1").arg(v->namePosition()) : QString();
        lines << indent + QStringLiteral("v %1 '%2'%3 a%4 d%5")
                              .arg(v->name, v->type(), position)
                              .arg(v->access)
                              .arg(v->declarationStart);
    }
}

inline QStringList dumpModel(const SourceBrowserContainer &root)
{
    QStringList lines;
    dumpModel(root, QString(), lines);
    return lines;
}

// "file:line: text" for each problem (the file without its folder), "[group" and "]" around
// groups, "message" for messages.
class RecordingSourceBrowserLog : public SourceBrowserLog
{
public:
    void beginGroup(const QString &text, int) override { groups << QLatin1Char('[') + text; }
    void endGroup() override { groups << QStringLiteral("]"); }
    void addProblem(const QString &file, int line, const QString &text) override
    {
        lines << QStringLiteral("%1:%2: %3").arg(QFileInfo(file).fileName()).arg(line).arg(text);
    }
    void addMessage(const QString &text, int) override { groups << text; }

    QStringList lines;
    QStringList groups;
};
