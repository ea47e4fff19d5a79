/*
 * Runs script text in a new context per run and turns failures into error boxes. The public
 * runScript overloads all end in run, which resets the shared flags, equips the context through
 * the hooks, evaluates the text and reports. During evaluation the context's keepRunning reads the
 * stop and closed flags, which event rounds, host calls or a guarded object's destruction can set.
 * Guards and the running flag last for one run and are undone on each way out, exceptions
 * included.
 */
#include "ide/base/VeskScriptSystem.h"

#include "ide/base/MainWindowServices.h"

#include "target/TargetInterface.h"

#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <QCoreApplication>

#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The clock is read every so many instructions: few enough that a loop of cheap instructions hardly
// pays for it, and fewer still while instructions take long (host calls), so that about every half
// millisecond passes under a look.
constexpr unsigned MaximumStride = 1024;
constexpr auto LookInterval = std::chrono::microseconds(500);

VeskScriptSystemHooks &defaultHooks()
{
    static VeskScriptSystemHooks hooks;
    return hooks;
}

} // namespace

// The context of one run: asked after every instruction whether the script goes on.
class MyESContext : public ESContext
{
public:
    MyESContext(VeskScriptSystem &system, bool processEvents)
        : m_system(system), m_processEvents(processEvents), m_lastLook(Clock::now())
    {
    }

    bool keepRunning() override
    {
        // Without event processing the clock is never read here; the two flags are still checked
        // after each instruction.
        if (m_processEvents && --m_countdown == 0)
            lookAtTheClock();
        // Read after the event round, so a stop requested in it ends the script before its next
        // instruction.
        return !m_system.m_stopRequested && !m_system.m_hostClosed;
    }

private:
    // Adapts the number of instructions between clock reads. Quick gaps double it: 1, 2, 4 and so
    // on up to 1024. A gap over 500 microseconds halves it, so one 5 ms host call takes 1024 down
    // to 512. It never drops below 1, since a countdown of 0 would wrap around at the next
    // decrement.
    void lookAtTheClock()
    {
        const Clock::time_point now = Clock::now();
        if (now - m_lastLook > LookInterval)
            m_stride = m_stride > 1 ? m_stride / 2 : 1;
        else if (m_stride < MaximumStride)
            m_stride *= 2;
        m_countdown = m_stride;
        m_lastLook = now;
        if (now >= m_system.m_nextEvents) {
            m_system.hooks()->processEvents();
            // The clock is read again so that time spent handling events does not count as slow
            // instructions, and the next round is due 5 ms after this one ended.
            m_lastLook = Clock::now();
            m_system.m_nextEvents = m_lastLook + std::chrono::milliseconds(VeskScriptSystem::EventIntervalMs);
        }
    }

    VeskScriptSystem &m_system;
    const bool m_processEvents;
    // Both start at 1, so the first instruction already looks at the clock.
    unsigned m_stride = 1;
    unsigned m_countdown = 1;
    Clock::time_point m_lastLook;
};

void VeskScriptSystemHooks::showCritical(const QString &title, const QString &text)
{
    currentTarget()->showError(title, text);
}

void VeskScriptSystemHooks::initScriptContext(ESContext *, VeskScriptSystem &)
{
}

void VeskScriptSystemHooks::setScriptActionsRunning(bool)
{
}

void VeskScriptSystemHooks::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

VeskScriptSystem::VeskScriptSystem() = default;

VeskScriptSystem::~VeskScriptSystem()
{
    releaseGuards();
    if (targetScriptHost() == this)
        setTargetScriptHost(nullptr);
}

VeskScriptSystem &VeskScriptSystem::instance()
{
    static VeskScriptSystem system;
    setTargetScriptHost(&system);
    return system;
}

void VeskScriptSystem::setHooks(VeskScriptSystemHooks *hooks)
{
    m_hooks = hooks;
}

VeskScriptSystemHooks *VeskScriptSystem::hooks() const
{
    return m_hooks ? m_hooks : &defaultHooks();
}

bool VeskScriptSystem::runScript(const QString &text, bool processEvents)
{
    return run(text, processEvents, nullptr, nullptr, QString());
}

bool VeskScriptSystem::runScript(const QString &text, TargetInterface *target)
{
    return run(text, false, target, nullptr, QString());
}

bool VeskScriptSystem::runScript(const QString &text, bool processEvents, QObject *owner, const QString &ownerName)
{
    return run(text, processEvents, nullptr, owner, ownerName);
}

// Ignored for a null object or while no script runs, as only the end of a run releases guards. If
// several guarded objects go away, the first one's name is kept for the error.
void VeskScriptSystem::guard(QObject *object, const QString &name)
{
    if (!object || !m_running)
        return;
    Guard g;
    g.object = object;
    g.name = name;
    g.connection = QObject::connect(object, &QObject::destroyed, this, [this, name] {
        if (!m_hostClosed) {
            m_hostClosed = true;
            m_closedName = name;
        }
    });
    m_guards.append(g);
}

void VeskScriptSystem::releaseGuards()
{
    for (const Guard &g : std::as_const(m_guards))
        QObject::disconnect(g.connection);
    m_guards.clear();
}

bool VeskScriptSystem::run(const QString &text, bool processEvents, TargetInterface *target, QObject *owner,
                           const QString &ownerName)
{
    VeskScriptSystemHooks *h = hooks();
    // Refused before the idle guard below exists; otherwise this return would mark the script that
    // is still running as finished.
    if (m_running) {
        h->showCritical(QStringLiteral("Error"), QStringLiteral("Script already running."));
        return false;
    }
    // Idle again however the run ends, also when making or equipping the context fails.
    struct BackToIdle
    {
        VeskScriptSystem *system;
        bool actionsSwitched = false;
        ~BackToIdle()
        {
            system->m_running = false;
            system->releaseGuards();
            if (actionsSwitched)
                system->hooks()->setScriptActionsRunning(false);
        }
    } idle{this};
    m_running = true;
    // A stop requested while idle is dropped here and does not end the new script.
    m_stopRequested = false;
    m_hostClosed = false;
    m_closedName.clear();
    m_nextEvents = Clock::now() + std::chrono::milliseconds(EventIntervalMs);

    // Declared after the guard above: the context goes first.
    std::unique_ptr<MyESContext> context = std::make_unique<MyESContext>(*this, processEvents);
    ESContext::create(nullptr, context.get());
    if (!installDir().isEmpty())
        context->global()->addLoadPath(installDir() + QStringLiteral("/bin"));
    guard(owner, ownerName);
    guard(target, QStringLiteral("TargetInterface"));
    h->initScriptContext(context.get(), *this);
    if (target)
        target->defineScriptMethods(context.get());
    h->setScriptActionsRunning(true);
    // Set only after the switch, so a failure while equipping the context does not switch actions
    // that were never changed.
    idle.actionsSwitched = true;

    QString title = QStringLiteral("Script Runtime Error");
    QString error;
    bool failed = true;
    try {
        const ESCompletion completion = context->evaluate(text);
        // A script ended by a stop request does not arrive as a throw, so it counts as success and
        // shows no box.
        if (completion.type == ESCompletion::Throw)
            error = scriptExceptionText(context.get(), completion);
        else
            failed = false;
    } catch (const ESFatalError &e) {
        title = QStringLiteral("Script Fatal Error");
        error = e.message;
    } catch (const HException &e) {
        // a host ending the script with its own failure (TargetInterface.error)
        error = QString::fromStdString(e.message());
    }
    // Checked last because a closed host object overrides whatever the evaluation gave, even a
    // normal end.
    if (m_hostClosed) {
        failed = true;
        title = QStringLiteral("Script Runtime Error");
        error = QStringLiteral("line %1: %2 was closed while the script was running")
                    .arg(context->currentLine)
                    .arg(m_closedName);
    }
    if (!failed)
        return true;
    // The system still counts as running while the box is open, so a script started from it is
    // refused.
    h->showCritical(title, error);
    return false;
}
