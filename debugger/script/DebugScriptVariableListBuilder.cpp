/*
 * Turns the debugger's report of an expression into a script value. The debugger asks the
 * expansion methods how far to open pointers and arrays, then reports plain values through
 * addValue and aggregates through matching begin and end calls. A stack of open aggregates decides
 * where each reported value goes, and its bottom entry is the result. reset must come first, since
 * it supplies the context in which objects are made.
 */
#include "debugger/script/DebugScriptVariableListBuilder.h"

#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "script/ESContext.h"

namespace {
// An exact match on the type's text: "unsigned char" does not count, so an array of it is opened
// as numbers.
bool isCharacterType(const QString &typeText)
{
    return typeText == QLatin1String("char") || typeText == QLatin1String("const char");
}
} // namespace

void DebugScriptVariableListBuilder::reset(ESContext *context)
{
    m_context = context;
    m_stack.clear();
}

ESValue DebugScriptVariableListBuilder::result() const
{
    return m_stack.empty() ? ESValue() : m_stack.front().value;
}

int DebugScriptVariableListBuilder::pointerExpansion(const QString &, const QString &typeText, std::uint32_t pointer,
                                                     int &)
{
    // A null char pointer has no text to read, so it is treated like the other pointers.
    return pointer != 0 && isCharacterType(typeText) ? 3 : 0;
}

int DebugScriptVariableListBuilder::arrayExpansion(const QString &, const QString &typeText, int &)
{
    // The element type with the array's dimensions: "char[8]".
    const QString element = typeText.section(QLatin1Char('['), 0, 0).trimmed();
    // "char[8]" is cut to "char" and gives 3, the string form; "int[3]" is cut to "int" and gives
    // 2, element by element.
    return isCharacterType(element) ? 3 : 2;
}

ESValue DebugScriptVariableListBuilder::scriptValue(const ExpressionType &value)
{
    switch (value.kind()) {
    case ExpressionType::Boolean:
        return ESValue::fromBool(value.toUnsigned() != 0);
    case ExpressionType::Signed:
        return ESValue::fromNumber(double(value.toSigned()));
    case ExpressionType::Unsigned:
        return ESValue::fromNumber(double(value.toUnsigned()));
    case ExpressionType::Float:
        return ESValue::fromNumber(value.toDouble());
    case ExpressionType::String:
        return ESValue(value.text());
    default:
        return ESValue();
    }
}

void DebugScriptVariableListBuilder::add(const QString &name, const ESValue &value)
{
    // The first value reported with nothing open is the result itself.
    if (m_stack.empty()) {
        m_stack.push_back({value, 0});
        return;
    }
    Level &top = m_stack.back();
    // The result is a plain value, which cannot hold members, so later values are dropped.
    if (!top.value.isObject())
        return;
    ESObject *aggregate = top.value.object;
    // Array elements go by position, their reported names unused; structure members go by name.
    if (m_context->isArray(aggregate))
        m_context->putIndex(aggregate, top.members, value);
    else
        m_context->put(aggregate, ESAtom::intern(name), value);
    ++top.members;
}

void DebugScriptVariableListBuilder::begin(const QString &name, ESObject *aggregate)
{
    const ESValue value = ESValue::fromObject(aggregate);
    // The parent gets the aggregate before it is filled, which works because both refer to the
    // same object. It must be stored before the push, or add would put it into itself.
    if (!m_stack.empty())
        add(name, value);
    m_stack.push_back({value, 0});
}

void DebugScriptVariableListBuilder::end()
{
    if (m_stack.empty())
        return;
    // The count becomes the length: a structure with members first and second ends with length 2.
    Level &top = m_stack.back();
    if (top.value.isObject())
        m_context->put(top.value.object, ESAtom::length, ESValue::fromNumber(top.members));
    // The outermost value stays: it is the result.
    if (m_stack.size() > 1)
        m_stack.pop_back();
}

void DebugScriptVariableListBuilder::addValue(const QString &name, const QString &, const ExpressionType &value,
                                              const QString &, std::unique_ptr<VarInfo>)
{
    add(name, scriptValue(value));
}

int DebugScriptVariableListBuilder::beginStruct(const QString &name, const QString &, const ExpressionType &,
                                                const QString &, std::unique_ptr<VarInfo>, std::uint32_t)
{
    begin(name, m_context->newObject(m_context->objectPrototype, m_context->objectClass));
    // The handle carries nothing, as the stack tracks the nesting; endStruct ignores it.
    return 0;
}

void DebugScriptVariableListBuilder::endStruct(int)
{
    end();
}

int DebugScriptVariableListBuilder::beginArray(const QString &name, const QString &, const ExpressionType &,
                                               const QString &, std::unique_ptr<VarInfo>, std::uint32_t)
{
    begin(name, m_context->newArray(0, nullptr));
    return 0;
}

void DebugScriptVariableListBuilder::endArray(int)
{
    end();
}
