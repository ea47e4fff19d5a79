#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class TargetInterface;
class TargetIOServer;

// What the debugger needs of the program around it: the current target, the run state, the target
// I/O server, showing errors and warnings, finding source files and their lines, and the debugger's
// display settings. The IDE's main window, the command-line loader and the simulator server each
// install their own; the default suits a console program (messages on standard error, source files
// read from disk, settings at their defaults).
class DebuggerHost
{
public:
    // The main window's run states; the debugger handles a stop only while running or stopped.
    enum RunState { Idle = 0, Building = 1, Running = 2, Stopped = 3 };

    virtual ~DebuggerHost() = default;

    // Taken anew at every use; null when no target is selected. The default: the target set here,
    // else the main window services' current target.
    virtual TargetInterface *currentTargetInterface() const;
    virtual RunState runState() const { return m_runState; }
    virtual TargetIOServer *targetIOServer() const;

    // A debug I/O failure; the default writes it to standard error.
    virtual void displayError(const QString &message);
    // A warning box with a caption ("Warning", "Stop failed"); the default writes "caption: text".
    virtual void warning(const QString &caption, const QString &text);

    // The file on disk for a path of the debug information; empty when there is none.
    virtual QString findDebugSourceFile(const QString &path);
    // Line `line` (from 1) of a source file, whatever its length; empty when there is none.
    virtual QString sourceLine(const QString &file, int line);

    virtual int maximumBacktraceCalls() const { return 100; }
    virtual bool disassemblyShowLabels() const { return true; }
    virtual bool disassemblyShowSource() const { return true; }

    // The console default's state; the IDE's host answers from its main window instead.
    void setCurrentTargetInterface(TargetInterface *target);
    void setRunState(RunState state) { m_runState = state; }
    void setTargetIOServer(TargetIOServer *server);

private:
    QPointer<TargetInterface> m_target;
    QPointer<TargetIOServer> m_server;
    RunState m_runState = Running;
    QHash<QString, QStringList> m_sourceLines;
};

// The installed host, or the console default.
DebuggerHost *debuggerHost();
// Installs a host (null: the console default); the caller keeps ownership.
void setDebuggerHost(DebuggerHost *host);
