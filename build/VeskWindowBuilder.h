#pragma once

#include "build/Builder.h"

#include <QList>
#include <QStringList>

class BuildSystem;

// The IDE's builder: runs each command as a child process under the event loop, shows headings,
// messages and tool output in the build log and tells the project window each element's outputs.
class VeskWindowBuilder : public Builder
{
public:
    VeskWindowBuilder();
    ~VeskWindowBuilder() override;

    void beginElement(ProjectElement *element, const QString &text, bool heading) override;
    void endElement(ProjectElement *element) override;
    void clear() override;
    void setWorkingDirectory(const QString &folder) override;
    void setCommandLine(const QStringList &commandLine) override;
    void setEnvironment(const QStringList &environment) override;
    void setOutputFiles(const QStringList &files) override;
    void setIntermediateFiles(const QStringList &files) override;
    void execute() override;
    void error(const QString &text) override;
    void note(const QString &text) override;
    void message(const QString &text) override;
    void info(const QString &text) override;
    void processEvents() override;

    // Whether an error line was reported since the builder was made.
    bool reportedError() const { return m_reportedError; }

private:
    void removeFiles();

    QList<ProjectElement *> m_openElements;
    QString m_workingDirectory;
    QStringList m_commandLine;
    QStringList m_environment;
    QStringList m_intermediateFiles;
    QStringList m_outputFiles;
    bool m_reportedError = false;
};

// The main window's cancel command: marks the build of the active build system cancelled; the
// builder waiting for a tool then kills it.
void cancelBuild();
