#include "ide/windows/tools/BuildLog.h"

BuildLog::BuildLog(QWidget *parent, const char *name) : OutputLog(parent, name)
{
    setBuildLog(this);
}

BuildLog::~BuildLog()
{
    if (buildLog() == this)
        setBuildLog(nullptr);
}

void BuildLog::appendLine(const QString &text)
{
    // The log extends its last line; each report is a line of its own.
    const QString line = QString(m_depth * 2, QLatin1Char(' ')) + text;
    const bool empty = lineCount() <= 1 && lineText(0).isEmpty();
    append(empty ? line : QLatin1Char('\n') + line);
}

void BuildLog::beginGroup(const QString &text, int)
{
    appendLine(text);
    ++m_depth;
}

void BuildLog::endGroup(const QString &text)
{
    if (m_depth == 0)
        return;
    appendLine(text);
    --m_depth;
}

void BuildLog::addError(const QString &text)
{
    appendLine(text);
}

void BuildLog::addNote(const QString &text)
{
    appendLine(text);
}

void BuildLog::addMessage(const QString &text, int)
{
    appendLine(text);
}

void BuildLog::addSuccess(const QString &text)
{
    appendLine(text);
}

void BuildLog::processOutput(const QString &line)
{
    appendLine(line);
}

void BuildLog::setWorkingDirectory(const QString &folder)
{
    m_folder = folder;
}
