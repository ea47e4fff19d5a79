#pragma once

#include <QObject>
#include <QString>

class ESContext;
struct ESCompletion;
class TargetInterface;

// A script system: runs one script at a time and takes stop requests. The targets run their
// scripts through the installed one: the IDE installs its script system (errors in message boxes),
// the loader its console one; without either the console default below runs them and reports on
// standard error.
class TargetScriptHost : public QObject
{
    Q_OBJECT

public:
    // Runs program text to its end, to a stop request or to an error; true when it ended without an
    // error (a stop is no error), false after one or while another script is running. With the flag,
    // the toolkit keeps processing events while the script runs.
    virtual bool runScript(const QString &text, bool processEvents) = 0;
    // A target script: the same with the target's script object defined and no events processed.
    virtual bool runScript(const QString &text, TargetInterface *target) = 0;
    virtual bool isRunning() const { return m_running; }
    virtual bool isStopRequested() const { return m_stopRequested; }

public slots:
    // Ends the running script before its next instruction. Cleared when the next run starts.
    virtual void requestStop() { m_stopRequested = true; }

protected:
    bool m_running = false;
    bool m_stopRequested = false;
};

using ScriptSystem = TargetScriptHost;

// The text a script error shows: an Error object's "message", else "Uncaught exception: " and the
// thrown value as text.
QString scriptExceptionText(ESContext *context, const ESCompletion &completion);

// The console default: a fresh context per run that honours stop requests, errors through
// reportError. It processes no events (the flag is ignored).
class ConsoleTargetScriptHost : public TargetScriptHost
{
public:
    bool runScript(const QString &text, bool processEvents) override;
    bool runScript(const QString &text, TargetInterface *target) override;

protected:
    // Standard error, "title: text".
    virtual void reportError(const QString &title, const QString &text);
};

// The installed host, or the console default when none is installed.
TargetScriptHost *targetScriptHost();
// Installs a host (null: back to the console default); the caller keeps ownership.
void setTargetScriptHost(TargetScriptHost *host);
