#pragma once

#include <QString>
#include <QStringList>

class ProjectElement;

// Receiver of build commands and build output. The build describes each command through the setters
// and then asks for it to be executed; what that means (run, export, show) is the builder's choice.
class Builder
{
public:
    virtual ~Builder() = default;

    virtual void beginElement(ProjectElement *element, const QString &text, bool heading) = 0;
    virtual void endElement(ProjectElement *element) = 0;
    virtual void clear() = 0;
    virtual void setWorkingDirectory(const QString &folder) = 0;
    virtual void setCommandLine(const QStringList &commandLine) = 0;
    virtual void setEnvironment(const QStringList &environment) = 0;
    virtual void setOutputFiles(const QStringList &files) = 0;
    virtual void setIntermediateFiles(const QStringList &files) = 0;
    virtual void execute() = 0;
    virtual void error(const QString &text) = 0;
    virtual void note(const QString &) {}
    virtual void message(const QString &) {}
    virtual void info(const QString &) {}
    virtual void processEvents() {}
};
