#include "tools/ambrel/ConsoleScriptSystem.h"

#include "foundation/HException.h"
#include "script/ESContext.h"
#include "script/ESException.h"

namespace {

// The loader's context: scripts end before their next instruction once a stop is requested.
class LoaderScriptContext : public ESContext
{
public:
    explicit LoaderScriptContext(const bool &stopRequested) : m_stopRequested(stopRequested) {}
    bool keepRunning() override { return !m_stopRequested; }

private:
    const bool &m_stopRequested;
};

} // namespace

ConsoleScriptSystem::ConsoleScriptSystem() : m_context(std::make_unique<LoaderScriptContext>(m_stopRequested))
{
    ESContext::create(nullptr, m_context.get());
}

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

bool ConsoleScriptSystem::runScript(const QString &text, TargetInterface *)
{
    return runScript(text, false);
}

bool ConsoleScriptSystem::runScript(const QString &text, bool)
{
    // Scripts nest (a loader script resets the target, which runs its reset script): the outermost
    // run starts with the stop request cleared.
    if (m_depth == 0)
        m_stopRequested = false;
    struct Depth
    {
        ConsoleScriptSystem *s;
        explicit Depth(ConsoleScriptSystem *s) : s(s) { s->m_running = ++s->m_depth > 0; }
        ~Depth() { s->m_running = --s->m_depth > 0; }
    } depth(this);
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
