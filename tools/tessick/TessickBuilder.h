#pragma once

#include "project/Builder.h"

#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <vector>

// The console builder: prints the build's messages with indentation and runs each command as a child
// process that shares the console.
class TessickBuilder : public Builder
{
public:
    TessickBuilder(bool echo, bool show) : m_echo(echo), m_show(show) {}
    // A builder for a check that the build has nothing to do: it prints nothing (printed() holds
    // what it would have), makes no folder and runs nothing; the first command it is given to run
    // cancels the build.
    static TessickBuilder checking();

    void beginElement(ProjectElement *element, const QString &text, bool heading) override;
    void endElement(ProjectElement *element) override;
    void clear() override;
    void setWorkingDirectory(const QString &folder) override { m_workingDirectory = folder; }
    void setCommandLine(const QStringList &commandLine) override { m_commandLine = commandLine; }
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &files) override;
    void setIntermediateFiles(const QStringList &files) override { setOutputFiles(files); }
    void execute() override;
    void error(const QString &text) override { printLine(text); }
    void note(const QString &text) override { printLine(text); }
    void message(const QString &text) override { printLine(text); }
    void info(const QString &text) override { printLine(text); }

    // A command failed or could not start: the program ends with exit status 1.
    bool failed() const { return m_failed; }
    // A command was given to run (or to show).
    bool executed() const { return m_executed; }
    // Everything written to the standard output.
    const std::string &printed() const { return m_printed; }
    // The folders of the files the commands given to run write, as their native paths.
    std::vector<std::string> outputFolders() const { return {m_outputFolders.begin(), m_outputFolders.end()}; }

    // Writes the indentation and the printable ASCII characters of the text.
    void printLine(const QString &text) const;
    // The command as a line for a POSIX shell: arguments with characters the shell would read
    // are single-quoted, the others stay as they are.
    static QString shellLine(const QStringList &commandLine);

private:
    bool m_echo;
    bool m_show;
    bool m_checking = false;
    std::set<std::string> m_outputFolders;
    QString m_workingDirectory;
    QStringList m_commandLine;
    int m_indent = 0;
    bool m_failed = false;
    bool m_executed = false;
    mutable std::string m_printed;
};
