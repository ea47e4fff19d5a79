#pragma once

#include "foundation/Macros.h"
#include "foundation/XMLDocument.h"

#include <QMap>
#include <QString>
#include <QStringList>

// A document that runs the preprocessor over itself right after it is read: include, define, if,
// ifnot, ifdef, ifndef, switch/case/default, for and envelope, and macro references in attribute
// values. Errors go to reportError and never stop processing.
class XMLPP2 : public XMLDocument
{
public:
    explicit XMLPP2(bool keepText = false);
    ~XMLPP2() override;

    // macroDefinitions: "name=value" items separated by ';'. False only when the file itself cannot
    // be read or parsed (errorText and errorLine say why).
    bool load(const char *fileName, const char *macroDefinitions, bool expand);

    void processConditionals(XMLNode *node, const QString &currentFile, MacroMap &macros, bool expand);
    void expandAttributes(XMLElement *element, const MacroMap &macros);
    XMLElement *copyElementExpanded(const XMLElement *source, const MacroMap &macros);

    virtual void reportError(const QString &message) = 0;

    // Symbols set by define elements; kept across loads by the same object.
    QMap<QString, QString> symbols;

    // Bounds on what one load may do, so that hostile files end with an error.
    static constexpr int MaxIncludeDepth = 32;
    static constexpr int MaxIncludes = 10000;
    static constexpr uint64_t MaxLoopCopies = 2000000;
    uint64_t loopCopyLimit = MaxLoopCopies;   // elements that the for elements of one load may make

    // The files the last load's include elements named, as they were opened (or tried), in order.
    const QStringList &includedFiles() const { return m_includedFiles; }

private:
    QString symbolValue(const char *name, const MacroMap &macros) const;
    XMLNode *replaceByRun(XMLElement *e, XMLNode *&prev, XMLNode *first);
    XMLNode *remove(XMLElement *e, XMLNode *&prev);
    XMLNode *unwrap(XMLElement *e, XMLNode *&prev, const QString &file, MacroMap &macros, bool expand);
    XMLNode *processInclude(XMLElement *include, XMLNode *&prev, const QString &file, MacroMap &macros,
                            bool expand);
    XMLNode *processFor(XMLElement *loop, XMLNode *&prev, MacroMap &macros);
    XMLNode *processSwitch(XMLElement *sw, XMLNode *&prev, const QString &file, MacroMap &macros, bool expand);

    QStringList m_includeStack;   // canonical names of the files being processed, outermost first
    QString m_topFile;            // the file load was given
    QStringList m_includedFiles;
    int m_includeCount = 0;
    uint64_t m_loopCopies = 0;
    int m_depth = 0;
};
