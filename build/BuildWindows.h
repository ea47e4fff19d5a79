#pragma once

#include <QString>
#include <QStringList>

class DiagnosticParser;
class ProjectElement;

// What the IDE's builder asks of the build log window. The window implements it and installs
// itself with setBuildLog.
class BuildLogInterface
{
public:
    virtual ~BuildLogInterface() = default;
    virtual void beginGroup(const QString &text, int flags) = 0;
    virtual void endGroup(const QString &text) = 0;
    virtual void addError(const QString &text) = 0;
    virtual void addNote(const QString &text) = 0;
    virtual void addMessage(const QString &text, int flags = 0) = 0;
    virtual void addSuccess(const QString &text) = 0;
    virtual void processOutput(const QString &line) = 0;
    virtual void setWorkingDirectory(const QString &folder) = 0;
    // Drops every entry before a build; a log that keeps none has nothing to drop.
    virtual void clear() {}
};

// What the IDE's builder asks of the project window: the output files of each element.
class ProjectWindowInterface
{
public:
    virtual ~ProjectWindowInterface() = default;
    virtual void beginBuild(ProjectElement *element) = 0;
    virtual void endBuild(ProjectElement *element) = 0;
    virtual void setOutputFiles(ProjectElement *element, const QStringList &files) = 0;
};

BuildLogInterface *buildLog();
void setBuildLog(BuildLogInterface *log);
ProjectWindowInterface *projectWindow();
void setProjectWindow(ProjectWindowInterface *window);
