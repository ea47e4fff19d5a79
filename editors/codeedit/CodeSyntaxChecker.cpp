#include "editors/codeedit/CodeSyntaxChecker.h"

#include <QDomDocument>

CodeSyntaxChecker::~CodeSyntaxChecker() = default;

void CodeSyntaxXMLChecker::setOptions(quint32 options)
{
    m_options = options;
    m_namespaceProcessing = (options & 0xF) == 0xF;
}

bool CodeSyntaxXMLChecker::check(QString text, QString *message, int *line, int *column, quint32 options)
{
    if (options != 0)
        setOptions(options);
    QDomDocument document(QStringLiteral("XML"));
    m_errorMessage.clear();
    m_errorLine = m_errorColumn = 0;
    if (document.setContent(text, m_namespaceProcessing, &m_errorMessage, &m_errorLine, &m_errorColumn)) {
        if (message)
            *message = QStringLiteral("Valid Syntax");
        return true;
    }
    if (message)
        *message = m_errorMessage;
    if (line)
        *line = m_errorLine;
    if (column)
        *column = m_errorColumn;
    return false;
}
