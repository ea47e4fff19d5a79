#include "build/ExportBuilder.h"

#include "build/BuildSystem.h"

#include "foundation/Path.h"

ExportBuilder::ExportBuilder()
{
    lines << QStringLiteral("#!/bin/sh") << QStringLiteral("set -e");
}

ExportBuilder::~ExportBuilder() = default;

void ExportBuilder::setWorkingDirectory(const QString &folder)
{
    if (!m_currentFolder.isNull() && folder == m_currentFolder)
        return;
    lines << QStringLiteral("cd ") + BuildSystem::shellQuote(nativePath(folder));
    m_currentFolder = folder;
}

void ExportBuilder::setCommandLine(const QStringList &commandLine)
{
    QString text;
    if (BuildSystem::exportCommand(m_currentFolder, commandLine, text)) {
        if (!text.isEmpty())
            lines << text;
        else
            error(commandLine.value(0) + QStringLiteral(" not exportable"));
        return;
    }
    lines << BuildSystem::joinShellCommand(commandLine);
}

void ExportBuilder::error(const QString &text)
{
    // Shown on the error output when the script runs; the script goes on.
    lines << QStringLiteral("echo ") + BuildSystem::shellQuote(QStringLiteral("ERROR occured ") + text)
            + QStringLiteral(" >&2");
}
