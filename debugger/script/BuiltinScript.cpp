/*
 * Gives scripts one object under two global names, with an Echo function and an Arguments array.
 * The install function ties Echo to the class through its method id, and a script's call comes
 * back through call, which picks the case by that id.
 */
#include "debugger/script/BuiltinScript.h"

#include "debugger/script/JavaScriptConsole.h"

#include "script/ESContext.h"

#include <vector>

void BuiltinScript::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments)
{
    switch (callee->methodId) {
    case Echo:
        javaScriptConsole()->appendText(context->toString(ESContext::argument(argumentCount, arguments, 0)));
        // The result goes back in arguments[0], the slot the text was read from, so it is written
        // last. Echo gives undefined.
        arguments[0] = ESValue();
        return;
    default:
        context->throwPlainError(QStringLiteral("bad signature in BuiltinScript::call"));
    }
}

std::unique_ptr<BuiltinScript> installBuiltinScript(ESContext *context, const QStringList &arguments)
{
    auto klass = std::make_unique<BuiltinScript>();
    ESObject *object = context->newObject(context->objectPrototype, klass.get());
    const ESValue value = ESValue::fromObject(object);
    context->putProperty(context->globalObject, 0, ESAtom::intern("Script"), value);
    context->putProperty(context->globalObject, 0, ESAtom::intern("WScript"), value);
    context->defineFunction(object, ESFunctionDescriptor("Echo", "Script.prototype.Echo", 0, 0, BuiltinScript::Echo),
                            context->functionPrototype, klass.get());
    std::vector<ESValue> texts;
    for (const QString &text : arguments)
        texts.emplace_back(text);
    // Built even for an empty list, so scripts can read Arguments.length and get 0.
    ESObject *array = context->newArray(std::uint32_t(texts.size()), texts.data());
    context->putProperty(object, 0, ESAtom::intern("Arguments"), ESValue::fromObject(array));
    return klass;
}
