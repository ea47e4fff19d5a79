#pragma once

#include "target/TargetScriptHost.h"

#include <QList>
#include <QPointer>

#include <chrono>

class ESContext;
class MyESContext;
class VeskScriptSystem;

// What the script system needs of the IDE's windows. The defaults suit a program without them:
// errors through the main window's services, no host objects, no actions, the core event loop.
// The IDE installs its own (ide/scripting).
class VeskScriptSystemHooks
{
public:
    virtual ~VeskScriptSystemHooks() = default;
    // A critical message box over the main window with one OK button.
    virtual void showCritical(const QString &title, const QString &text);
    // Equips a new context with the IDE's host object and built-in functions (the main window's
    // initScriptContext); host objects it defines are guarded with VeskScriptSystem::guard.
    virtual void initScriptContext(ESContext *context, VeskScriptSystem &system);
    // True: "JavaScriptStopScript" enabled and "ScriptRun" disabled; false: the reverse.
    virtual void setScriptActionsRunning(bool running);
    // Lets the application process its pending events.
    virtual void processEvents();
};

// The IDE's script system: one script at a time, each in a fresh context that the main window
// equips, errors in critical boxes over the main window. User scripts keep the toolkit processing
// events (every EventIntervalMs, not before every instruction) so that "&Stop JavaScript" reaches
// them; target scripts run without events. A host object the script holds (its target, its editor)
// that goes away during the run ends the script with a script error.
class VeskScriptSystem : public TargetScriptHost
{
    Q_OBJECT

public:
    static constexpr int EventIntervalMs = 5;

    VeskScriptSystem();
    ~VeskScriptSystem() override;

    // The program-wide system; every call installs it as the targets' script host.
    static VeskScriptSystem &instance();

    // Installs the IDE's hooks (null: the defaults); the caller keeps ownership.
    void setHooks(VeskScriptSystemHooks *hooks);
    VeskScriptSystemHooks *hooks() const;

    bool runScript(const QString &text, bool processEvents) override;
    // A target script: no events, the target's "TargetInterface" object defined, the target guarded.
    bool runScript(const QString &text, TargetInterface *target) override;
    // A user's script that belongs to an object (the editor whose text it is): closing that object
    // ends the script. Null: none.
    bool runScript(const QString &text, bool processEvents, QObject *owner, const QString &ownerName);

    // During a run: the object's going away ends the run with a script error naming it.
    void guard(QObject *object, const QString &name);

private:
    friend class MyESContext;
    struct Guard
    {
        QPointer<QObject> object;
        QString name;
        QMetaObject::Connection connection;
    };

    bool run(const QString &text, bool processEvents, TargetInterface *target, QObject *owner,
             const QString &ownerName);
    void releaseGuards();

    VeskScriptSystemHooks *m_hooks = nullptr;
    QList<Guard> m_guards;
    // Set when a guarded object went away: the script ends at its next instruction.
    bool m_hostClosed = false;
    QString m_closedName;
    std::chrono::steady_clock::time_point m_nextEvents;
};
