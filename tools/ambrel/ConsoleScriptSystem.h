#pragma once

#include "target/TargetScriptHost.h"

#include <memory>

class ESContext;

// The script system of the console: one script context for the whole process, in which "Loader",
// "Console" and the target's methods are defined, so state persists from script to script. Target
// scripts run inside the loader's scripts, in the same context. Failures of a script are thrown as
// HException for the caller to report; a stop request ends the scripts that run.
class ConsoleScriptSystem : public TargetScriptHost
{
    Q_OBJECT

public:
    ConsoleScriptSystem();
    ~ConsoleScriptSystem() override;

    ESContext *context() const { return m_context.get(); }

    // Evaluates the text in the context; true when it ran to its end or was stopped. No events are
    // processed.
    bool runScript(const QString &text, bool processEvents) override;
    // The target is not used: its methods are defined in the context once it is chosen.
    bool runScript(const QString &text, TargetInterface *target) override;
    bool runScript(const QString &text) { return runScript(text, false); }

private:
    int m_depth = 0;
    std::unique_ptr<ESContext> m_context;
};
