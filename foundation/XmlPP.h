#pragma once

#include "foundation/Macros.h"

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>


// The preprocessor over the toolkit's DOM: include, define, if, ifnot, ifdef, ifndef,
// switch/case/default and expand_definition, with the predefined symbols ide, platform, release,
// build and host. Errors go to the warning output and never stop processing.
class XmlPP
{
public:
    XmlPP();
    virtual ~XmlPP();
    XmlPP(const XmlPP &) = delete;
    XmlPP &operator=(const XmlPP &) = delete;

    virtual bool setContent(QDomDocument &document, const QString &text, QString *errorMessage, int *errorLine,
                            int *errorColumn);

    // macroDefinitions: list text of "name=value" items (';' separates, '\' escapes).
    bool load(const QString &fileName, const QString &macroDefinitions, bool expand, int *errorLine = nullptr,
              int *errorColumn = nullptr);
    // A description read into memory (a package's). Its folder is unknown, so includes are refused.
    bool setContentProcessed(const QByteArray &data, bool expand, QString *errorMessage = nullptr,
                             int *errorLine = nullptr, int *errorColumn = nullptr);

    QDomDocument document() const { return m_document; }

    // currentFile is null for a description read from memory.
    void processConditionals(QDomNode node, const QString &currentFile, MacroMap &macros, bool expand);
    void expandAttributes(QDomNode element, const MacroMap &macros);

    QMap<QString, QString> symbols;

    static constexpr int MaxDepth = 2048;
    static constexpr int MaxIncludeDepth = 32;
    static constexpr int MaxIncludes = 10000;

private:
    QString symbolValue(const QString &name, const MacroMap &macros) const;
    void unwrap(QDomElement e, const QString &file, MacroMap &macros, bool expand);
    void processInclude(QDomElement include, const QString &file, MacroMap &macros, bool expand);
    void run(const QString &file, MacroMap &macros, bool expand);

    QDomDocument m_document;
    QStringList m_includeStack;
    int m_includeCount = 0;
    int m_depth = 0;
};
