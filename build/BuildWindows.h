#pragma once

#include <QString>
#include <QStringList>

class DiagnosticParser;
class ProjectElement;

// The levels of build-log entries (the low byte of an entry's flags), and the kinds of located results.
enum BuildLogLevel {
    LogMessage = 0,
    LogOccurrence = 1,
    LogNote = 2,
    LogWarning = 3,
    LogError = 4,
    LogFailure = 5,
};

// The flag bits above the level of a build-log entry.
enum BuildLogFlag {
    LogLevelMask = 0xff,
    LogBold = 0x100,
    LogUnderline = 0x200,
    LogFixedPitch = 0x400,
    LogNotCounted = 0x800,
    LogCollapse = 0x1000,
    LogEnsureVisible = 0x2000,
    LogTimed = 0x4000,
};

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
