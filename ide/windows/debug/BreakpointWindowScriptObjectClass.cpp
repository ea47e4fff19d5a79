/*
 * Gives scripts a global "Breakpoint" object whose methods act on the breakpoint window.
 * Installation makes one function per table row and stamps it with a method id. A script call then
 * arrives in one dispatcher, which reads that id from the callee and forwards to the window.
 * States passed on are the window's numbers: 1 deletes, 2 enables, 3 disables.
 */
#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "ide/windows/debug/BreakpointWindow.h"

#include "script/ESContext.h"

namespace {

struct MethodRow
{
    const char *name;
    int parameters;
    BreakpointWindowScriptObjectClass::Method id;
};

// The id given here comes back as callee->methodId, so it alone ties a script name to its case in
// call().
constexpr MethodRow breakpointMethods[] = {
    {"delete", 2, BreakpointWindowScriptObjectClass::Delete},
    {"enable", 2, BreakpointWindowScriptObjectClass::Enable},
    {"disable", 2, BreakpointWindowScriptObjectClass::Disable},
    {"setgroup", 1, BreakpointWindowScriptObjectClass::SetGroup},
    {"deletegroup", 1, BreakpointWindowScriptObjectClass::DeleteGroup},
    {"enablegroup", 1, BreakpointWindowScriptObjectClass::EnableGroup},
    {"disablegroup", 1, BreakpointWindowScriptObjectClass::DisableGroup},
};

} // namespace

BreakpointWindowScriptObjectClass::BreakpointWindowScriptObjectClass(BreakpointWindow *window)
    : ESClass("Object"), m_window(window)
{
}

void BreakpointWindowScriptObjectClass::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount,
                                             ESValue *arguments)
{
    const int method = callee->methodId;
    // The test relies on the ids running without gaps from 1 to 7; an id of 0 is refused.
    if (method < Delete || method > DisableGroup)
        context->throwPlainError(QStringLiteral("bad signature in BreakpointWindowScriptObjectClass::call"));
    const QString text = context->toString(ESContext::argument(argumentCount, arguments, 0));
    const int line = int(context->toUint32(ESContext::argument(argumentCount, arguments, 1)));
    // The first argument's slot also takes the undefined result, so both arguments are read before
    // it is overwritten.
    arguments[0] = ESValue();
    BreakpointWindow *window = m_window;
    // The QPointer turns null once the window is destroyed, and a script still running then gets
    // undefined.
    if (!window)
        return;
    switch (method) {
    case Delete:
    case Disable:
        if (BreakpointListItem *item = window->findLineBreakpoint(text, line))
            window->setItemState(item, method == Delete ? 1 : 3);
        break;
    case Enable:
        // Enabling can make a breakpoint in the active group, while Delete and Disable act only on
        // one that is found.
        window->setLineBreakpoint(text, line, 2);
        break;
    case SetGroup:
        window->setActiveGroup(text);
        break;
    case DeleteGroup:
        window->deleteGroup(text);
        break;
    case EnableGroup:
    case DisableGroup:
        window->setGroupState(text, method == EnableGroup ? 2 : 3);
        break;
    default:
        break;
    }
}

std::unique_ptr<ESClass> installBreakpointScriptObject(ESContext *context, BreakpointWindow *window)
{
    // The object and its functions get this class as a raw pointer, hence the ownership handed to
    // the caller.
    auto klass = std::make_unique<BreakpointWindowScriptObjectClass>(window);
    ESObject *object = context->newObject(context->objectPrototype, klass.get());
    context->putProperty(context->globalObject, 0, ESAtom::intern("Breakpoint"), ESValue::fromObject(object));
    for (const MethodRow &row : breakpointMethods)
        context->defineFunction(object,
                                ESFunctionDescriptor(QString::fromLatin1(row.name),
                                                     QStringLiteral("Breakpoint.prototype.") + QLatin1String(row.name),
                                                     row.parameters, 0, row.id),
                                context->functionPrototype, klass.get());
    return klass;
}
