#pragma once

#include <QString>

// Checks the syntax of a whole document; line and column of an error count from 1.
class CodeSyntaxChecker
{
public:
    virtual ~CodeSyntaxChecker();
    virtual bool check(QString text, QString *message, int *line, int *column, quint32 options) = 0;
    virtual void setOptions(quint32 options) = 0;
};

// Parses the text as an XML document.
class CodeSyntaxXMLChecker : public CodeSyntaxChecker
{
public:
    bool check(QString text, QString *message, int *line, int *column, quint32 options) override;
    // Namespace processing is on exactly when the four low bits are all set.
    void setOptions(quint32 options) override;
    bool namespaceProcessing() const { return m_namespaceProcessing; }

private:
    quint32 m_options = 0;
    bool m_namespaceProcessing = false;
    QString m_errorMessage;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};
