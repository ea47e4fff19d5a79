#include "target/TargetScriptHost.h"

#include "target/TargetInterface.h"

#include "foundation/HException.h"
#include "script/ESContext.h"

#include <cstdio>
#include <memory>

namespace {

TargetScriptHost *installedHost = nullptr;

// Ends the script before its next instruction once a stop is requested.
class StoppableContext : public ESContext
{
public:
    explicit StoppableContext(const bool &stopRequested) : m_stopRequested(stopRequested) {}
    bool keepRunning() override { return !m_stopRequested; }

private:
    const bool &m_stopRequested;
};

// Sets the flag for the life of a run, however it ends.
struct RunningFlag
{
    explicit RunningFlag(bool &flag) : flag(flag) { flag = true; }
    ~RunningFlag() { flag = false; }
    bool &flag;
};

} // namespace

QString scriptExceptionText(ESContext *context, const ESCompletion &completion)
{
    const ESValue &thrown = completion.value;
    if (thrown.isObject() && context->isPrototypeOf(context->errorPrototype(), thrown))
        return context->toString(context->get(thrown.object, ESAtom::intern("message")));
    return QStringLiteral("Uncaught exception: ") + context->toString(thrown);
}

bool ConsoleTargetScriptHost::runScript(const QString &text, bool)
{
    return runScript(text, static_cast<TargetInterface *>(nullptr));
}

bool ConsoleTargetScriptHost::runScript(const QString &text, TargetInterface *target)
{
    if (m_running) {
        reportError(QStringLiteral("Script Runtime Error"), QStringLiteral("Script already running."));
        return false;
    }
    RunningFlag running(m_running);
    m_stopRequested = false;
    try {
        std::unique_ptr<ESContext> context = std::make_unique<StoppableContext>(m_stopRequested);
        ESContext::create(nullptr, context.get());
        if (target)
            target->defineScriptMethods(context.get());
        const ESCompletion completion = context->evaluate(text);
        if (completion.type == ESCompletion::Normal)
            return true;
        reportError(QStringLiteral("Script Runtime Error"), scriptExceptionText(context.get(), completion));
    } catch (const ESFatalError &e) {
        reportError(QStringLiteral("Script Fatal Error"), e.message);
    } catch (const HException &e) {
        reportError(QStringLiteral("Script Runtime Error"), QString::fromStdString(e.message()));
    } catch (...) {
        reportError(QStringLiteral("Script Runtime Error"), QStringLiteral("Script Runtime Error"));
    }
    return false;
}

void ConsoleTargetScriptHost::reportError(const QString &title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

TargetScriptHost *targetScriptHost()
{
    static ConsoleTargetScriptHost console;
    return installedHost ? installedHost : &console;
}

void setTargetScriptHost(TargetScriptHost *host)
{
    installedHost = host;
}
