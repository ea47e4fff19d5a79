#include "target/TargetScriptHost.h"

#include "target/TargetInterface.h"

#include "foundation/HException.h"
#include "script/ESContext.h"

#include <cstdio>
#include <memory>

namespace {

TargetScriptHost *installedHost = nullptr;

// A context that resets the running flag however the script ends.
struct RunningFlag
{
    explicit RunningFlag(bool &flag) : flag(flag) { flag = true; }
    ~RunningFlag() { flag = false; }
    bool &flag;
};

} // namespace

bool ConsoleTargetScriptHost::runScript(const QString &text, TargetInterface *target)
{
    if (m_running) {
        reportError(QStringLiteral("Script Runtime Error"), QStringLiteral("Script already running."));
        return false;
    }
    RunningFlag running(m_running);
    std::unique_ptr<ESContext> context(ESContext::create());
    try {
        if (target)
            target->defineScriptMethods(context.get());
        const ESCompletion completion = context->evaluate(text);
        if (completion.type == ESCompletion::Normal)
            return true;
        QString shown;
        if (context->isPrototypeOf(context->errorPrototype(), completion.value))
            shown = context->toString(context->get(completion.value.object, ESAtom::intern("message")));
        else
            shown = QStringLiteral("Uncaught exception: ") + context->toString(completion.value);
        reportError(QStringLiteral("Script Runtime Error"), shown);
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
