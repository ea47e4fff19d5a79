#include "tools/ambrel/ConsoleScriptSystem.h"

#include "foundation/HException.h"
#include "script/ESContext.h"
#include "script/ESException.h"

ConsoleScriptSystem::ConsoleScriptSystem() : m_context(ESContext::create())
{
}

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

bool ConsoleScriptSystem::runScript(const QString &text, TargetInterface *)
{
    ESCompletion completion;
    try {
        completion = m_context->evaluate(text);
    } catch (const ESFatalError &e) {
        throw HException(e.message.toStdString());
    }
    if (completion.type != ESCompletion::Throw)
        return true;
    const ESValue &thrown = completion.value;
    if (thrown.isObject() && m_context->isPrototypeOf(m_context->errorPrototype(), thrown))
        throw HException(m_context->toString(m_context->get(thrown.object, ESAtom::intern("message"))).toStdString());
    throw HException(("uncaught exception - " + m_context->toString(thrown)).toStdString());
}
