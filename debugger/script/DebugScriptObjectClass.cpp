/*
 * Lets scripts drive the debugger and read values from the stopped program through a global
 * object. One table supplies the names, parameter counts and ids: installation defines a function
 * for each row, and call switches on the id that comes back. Run commands go through runControl,
 * which turns refusals and exceptions into script errors. Expressions go through evaluate, which
 * has the debugger report into the shared builder and then takes the finished value from it.
 */
#include "debugger/script/DebugScriptObjectClass.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"

#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "script/ESContext.h"

namespace {

struct MethodRow
{
    const char *name;
    int parameters;
    DebugScriptObjectClass::Method id;
};

// Both the installation and the error texts read this table. A new row also needs a case in call,
// or its function ends in the "bad signature" error, and a run command needs one in runControl
// too.
constexpr MethodRow debugMethods[] = {
    {"break", 1, DebugScriptObjectClass::Break},       {"go", 1, DebugScriptObjectClass::Go},
    {"step", 1, DebugScriptObjectClass::Step},         {"stepout", 1, DebugScriptObjectClass::StepOut},
    {"stepover", 1, DebugScriptObjectClass::StepOver}, {"stepto", 2, DebugScriptObjectClass::StepTo},
    {"evaluate", 1, DebugScriptObjectClass::Evaluate},
};

QString methodName(int id)
{
    for (const MethodRow &row : debugMethods)
        if (row.id == id)
            return QStringLiteral("Debug.") + QLatin1String(row.name);
    return QString();
}

} // namespace

// The debugger may be null: evaluate then gives undefined and the run methods throw a script
// error.
DebugScriptObjectClass::DebugScriptObjectClass(SymbolicDebuggerInterface *debugger)
    : ESClass("Object"), m_debugger(debugger)
{
}

void DebugScriptObjectClass::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount,
                                  ESValue *arguments)
{
    const int method = callee->methodId;
    switch (method) {
    case Break:
    case Go:
    case Step:
    case StepOut:
    case StepOver:
    case StepTo:
        runControl(context, method, argumentCount, arguments);
        // Written only after runControl, because StepTo still reads its arguments from this array.
        arguments[0] = ESValue();
        return;
    case Evaluate: {
        // Any script value is accepted as its text: evaluate(40 + 2) passes the expression "42".
        const QString expression = context->toString(ESContext::argument(argumentCount, arguments, 0));
        arguments[0] = evaluate(context, expression);
        return;
    }
    default:
        context->throwPlainError(QStringLiteral("bad signature in BuiltinScript::call"));
    }
}

ESValue DebugScriptObjectClass::evaluate(ESContext *context, const QString &expression)
{
    m_builder.reset(context);
    // The QPointer also becomes null when the debugger is destroyed, so a script that outlives it
    // gets undefined here.
    if (!m_debugger)
        return ESValue();
    // The stopped core's frame, where the user is looking.
    EvaluationContext where;
    where.frame = m_debugger->numberOfFrames() > 0 ? m_debugger->frame(0) : nullptr;
    try {
        m_debugger->evaluate(where, expression, expression, &m_builder);
    } catch (const ParserException &) {
        // Drops whatever was reported before the parser gave up. A malformed expression is an
        // undefined value to the script, while other debugger errors are thrown.
        m_builder.reset(context);
        return ESValue();
    } catch (const HException &e) {
        m_builder.reset(context);
        context->throwPlainError(QString::fromStdString(e.message()));
    }
    // The value must be taken before the reset, which empties the stack it comes from. That reset
    // keeps the builder from holding on to script values between calls.
    const ESValue value = m_builder.result();
    m_builder.reset(context);
    return value;
}

void DebugScriptObjectClass::runControl(ESContext *context, int method, int argumentCount, ESValue *arguments)
{
    const QString name = methodName(method);
    auto notSupported = [&](const QString &why) {
        context->throwPlainError(name + QStringLiteral(" is not supported: ") + why);
    };
    SymbolicDebuggerInterface *debugger = m_debugger;
    // The code below relies on throwPlainError not returning: with a null debugger the switch
    // would otherwise call through it.
    if (!debugger || !debugger->hasRunControl())
        notSupported(QStringLiteral("no target is connected"));
    // The debugger steps by the kind of document it last showed a location in, whatever the mode.
    const SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
    // Stays true for Break and Go, which report no outcome here; only the stepping calls can clear
    // it.
    bool done = true;
    try {
        switch (method) {
        case Break:
            debugger->stop();
            break;
        case Go:
            debugger->go();
            break;
        case Step:
            done = debugger->stepInto(mode);
            break;
        case StepOver:
            done = debugger->stepOver(mode);
            break;
        case StepOut:
            done = debugger->stepOut(mode);
            break;
        case StepTo: {
            // The first argument names the document of the address; the address alone decides.
            (void)context->toString(ESContext::argument(argumentCount, arguments, 0));
            // The second argument is converted to a 32-bit address, so stepto('program.c', 0x100)
            // runs to address 256.
            done = debugger->runToAddress(context->toUint32(ESContext::argument(argumentCount, arguments, 1)));
            break;
        }
        default:
            break;
        }
    } catch (const DebuggerBreakpointFailure &failure) {
        context->throwPlainError(failure.message());
    } catch (const HException &e) {
        context->throwPlainError(QString::fromStdString(e.message()));
    }
    // A step that was refused becomes a script error, for example "Debug.stepout is not supported:
    // there is no calling frame".
    if (!done)
        notSupported(method == StepOut ? QStringLiteral("there is no calling frame")
                                       : QStringLiteral("the target cannot be stepped from here"));
}

std::unique_ptr<DebugScriptObjectClass> installDebugScriptObject(ESContext *context,
                                                                 SymbolicDebuggerInterface *debugger)
{
    auto klass = std::make_unique<DebugScriptObjectClass>(debugger);
    ESObject *object = context->newObject(context->objectPrototype, klass.get());
    context->putProperty(context->globalObject, 0, ESAtom::intern("Debug"), ESValue::fromObject(object));
    // The id becomes the methodId that call switches on, and the parameter count shows up as the
    // function's length: 1 for evaluate, 2 for stepto.
    for (const MethodRow &row : debugMethods)
        context->defineFunction(object,
                                ESFunctionDescriptor(QString::fromLatin1(row.name),
                                                     QStringLiteral("Debug.prototype.") + QLatin1String(row.name),
                                                     row.parameters, 0, row.id),
                                context->functionPrototype, klass.get());
    return klass;
}
