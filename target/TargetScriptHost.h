#pragma once

#include <QString>

class TargetInterface;

// Runs target scripts for the targets. The IDE installs its script system, which reports errors in
// message boxes; without one, scripts run in the console default, which reports on standard error.
class TargetScriptHost
{
public:
    virtual ~TargetScriptHost() = default;
    // Runs program text in a fresh script context in which the target's script object is defined.
    // True when the script ran to its end; false after an uncaught exception or when another
    // script is running (one script at a time).
    virtual bool runScript(const QString &text, TargetInterface *target) = 0;
};

// The console default: the script engine with the target's object, errors through reportError.
class ConsoleTargetScriptHost : public TargetScriptHost
{
public:
    bool runScript(const QString &text, TargetInterface *target) override;
    bool isRunning() const { return m_running; }

protected:
    // Standard error, "title: text".
    virtual void reportError(const QString &title, const QString &text);

private:
    bool m_running = false;
};

// The installed host, or the console default when none is installed.
TargetScriptHost *targetScriptHost();
// Installs a host (null: back to the console default); the caller keeps ownership.
void setTargetScriptHost(TargetScriptHost *host);
