#pragma once

#include "target/TargetScriptHost.h"

#include <QObject>

#include <memory>

class ESContext;

// The script system of the console: one script context for the whole process, in which "Loader",
// "Console" and the target's methods are defined, so state persists from script to script.
// Failures of a script are thrown as HException for the caller to report.
class ConsoleScriptSystem : public QObject, public TargetScriptHost
{
    Q_OBJECT

public:
    ConsoleScriptSystem();
    ~ConsoleScriptSystem() override;

    ESContext *context() const { return m_context.get(); }

    // Evaluates the text in the context; true when it ran to its end. The target is not used: its
    // methods are defined in the context once it is chosen.
    bool runScript(const QString &text, TargetInterface *target) override;
    bool runScript(const QString &text) { return runScript(text, nullptr); }
    bool isRunning() const { return m_running; }
    bool isStopRequested() const { return m_stopRequested; }

public slots:
    void requestStop() { m_stopRequested = true; }

private:
    bool m_running = false;
    bool m_stopRequested = false;
    std::unique_ptr<ESContext> m_context;
};
