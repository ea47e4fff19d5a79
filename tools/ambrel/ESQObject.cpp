/*
 * Lets scripts read and write the Qt properties of a QObject by name. defineScriptObject puts a
 * global named after the object's class into the context and gives it native functions, each
 * carrying a method id; a script call then arrives in call, which dispatches on that id. Results
 * travel back through arguments[0]. The property conversions are static, so they serve other
 * QObjects too, and an unknown property name or enum key throws HException.
 */
#include "tools/ambrel/ESQObject.h"

#include "foundation/HException.h"
#include "script/ESContext.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

#include <cstdio>

namespace {

// Ids 0 and 1 belong to the inherited methods, so subclasses number theirs from 2; defineMethod
// relies on this split.
enum : int { SetPropertyId = 0, GetPropertyId = 1, WriteLineId = 2 };

QMetaProperty findProperty(QObject *object, const QString &name)
{
    const int index = object->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        throw HException(("unknown property: " + name).toStdString());
    return object->metaObject()->property(index);
}

// isSigned is set only when the result is true. Bool and the char types don't count as integers
// here.
bool isInteger(const QVariant &v, bool &isSigned)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        isSigned = true;
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        isSigned = false;
        return true;
    default:
        return false;
    }
}

} // namespace

ESQObject::ESQObject() : ESClass("QObject")
{
}

void ESQObject::defineMethod(ESContext *context, ESObject *holder, const char *name, int argumentCount, int id)
{
    // metaObject() is virtual, so this is the most derived class. For Console, WriteLine becomes
    // "Console.prototype.WriteLine" while SetProperty stays "ESQObject.prototype.SetProperty".
    const QString className = QString::fromLatin1(metaObject()->className());
    // The inherited methods keep the base's qualified names.
    const QString owner = id <= GetPropertyId ? QStringLiteral("ESQObject") : className;
    const QByteArray qualified = (owner + QStringLiteral(".prototype.") + QLatin1String(name)).toLatin1();
    context->defineFunction(holder, ESFunctionDescriptor(name, qualified.constData(), argumentCount, 0, id),
                            context->functionPrototype, this);
}

ESObject *ESQObject::defineScriptObject(ESContext *context)
{
    ESObject *holder = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(context->globalObject, 0, ESAtom::intern(QString::fromLatin1(metaObject()->className())),
                         ESValue::fromObject(holder));
    defineMethod(context, holder, "SetProperty", 2, SetPropertyId);
    defineMethod(context, holder, "GetProperty", 1, GetPropertyId);
    return holder;
}

void ESQObject::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments)
{
    const int id = callee->methodId;
    if (id == SetPropertyId) {
        setPropertyOf(this, context, argumentCount, arguments);
        // The result slot is written even when the script passed no arguments, so the caller has
        // to provide at least one element.
        arguments[0] = ESValue();
    } else if (id == GetPropertyId) {
        arguments[0] = getPropertyOf(this, context, argumentCount, arguments);
    } else {
        arguments[0] = ESValue();
    }
}

ESValue ESQObject::getPropertyOf(QObject *object, ESContext *context, int argumentCount, ESValue *arguments)
{
    const QString name = context->toString(ESContext::argument(argumentCount, arguments, 0));
    const QMetaProperty property = findProperty(object, name);
    const QVariant value = property.read(object);
    bool isSigned = false;
    if (property.isEnumType()) {
        // valueToKey returns null for a number without a key; the script then gets an empty
        // string.
        const char *key = property.enumerator().valueToKey(value.toInt());
        return ESValue(QString::fromLatin1(key ? key : ""));
    }
    // Newline is the separator setPropertyOf splits on. It drops empty entries, so "a", "", "b"
    // reads as "a\n\nb" but is written back as "a", "b".
    if (value.metaType().id() == QMetaType::QStringList)
        return ESValue(value.toStringList().join(QLatin1Char('\n')));
    // Script numbers are doubles, so integers beyond 2^53 may be rounded.
    if (isInteger(value, isSigned))
        return ESValue::fromNumber(isSigned ? double(value.toLongLong()) : double(value.toULongLong()));
    if (value.metaType().id() == QMetaType::Bool)
        return ESValue::fromBool(value.toString() == QLatin1String("true"));
    return ESValue(value.toString());
}

void ESQObject::setPropertyOf(QObject *object, ESContext *context, int argumentCount, ESValue *arguments)
{
    const QString name = context->toString(ESContext::argument(argumentCount, arguments, 0));
    const QMetaProperty property = findProperty(object, name);
    // The type of the current value selects the conversion, which is why a write starts with a
    // read.
    const QVariant current = property.read(object);
    const ESValue argument = ESContext::argument(argumentCount, arguments, 1);
    QVariant value;
    bool isSigned = false;
    if (property.isEnumType()) {
        const QString text = context->toString(argument);
        bool ok = false;
        const int number = property.enumerator().keyToValue(text.toLatin1().constData(), &ok);
        if (!ok)
            throw HException(("invalid enum value: " + text).toStdString());
        value = number;
    } else if (current.metaType().id() == QMetaType::QStringList) {
        value = context->toString(argument).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else if (isInteger(current, isSigned)) {
        // The number is reduced to 32 bits first: -1 becomes 0xFFFFFFFF, which is -1 again for a
        // signed property and 4294967295 for an unsigned one.
        const std::uint32_t bits = context->toUint32(argument);
        value = isSigned ? QVariant(qint32(bits)) : QVariant(quint32(bits));
        value.convert(current.metaType());
    } else if (current.metaType().id() == QMetaType::Bool) {
        // Only the exact text "true" sets the property; 1 or "TRUE" clears it.
        value = context->toString(argument) == QLatin1String("true");
    } else {
        value = context->toString(argument);
    }
    property.write(object, value);
}

ESObject *Console::defineScriptObject(ESContext *context)
{
    ESObject *holder = ESQObject::defineScriptObject(context);
    defineMethod(context, holder, "WriteLine", 1, WriteLineId);
    return holder;
}

void Console::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount, ESValue *arguments)
{
    // Inherited ids go to the base, which fills arguments[0] itself.
    if (callee->methodId != WriteLineId) {
        ESQObject::call(context, callee, thisObject, argumentCount, arguments);
        return;
    }
    const QString text = context->toString(ESContext::argument(argumentCount, arguments, 0));
    // The text is passed as an argument, not as the format, so percent signs in it print
    // unchanged.
    std::fprintf(m_out, "%s\n", text.toLocal8Bit().constData());
    arguments[0] = ESValue();
}
