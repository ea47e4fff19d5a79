#pragma once

#include "build/Builder.h"

#include <QStringList>

// Writes a build down as a POSIX sh script instead of running it: every argument single-quoted,
// a "cd" line whenever the folder changes, and the script stops at the first failing command.
class ExportBuilder : public Builder
{
public:
    ExportBuilder();
    ~ExportBuilder() override;

    QStringList lines;

    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override {}
    void setWorkingDirectory(const QString &folder) override;
    void setCommandLine(const QStringList &commandLine) override;
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &) override {}
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override {}
    void error(const QString &text) override;

    QString script() const { return lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    QString m_currentFolder;
};
