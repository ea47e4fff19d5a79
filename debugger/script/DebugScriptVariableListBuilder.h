#pragma once

#include "debuginfo/VariableLineReceiver.h"

#include "script/ESValue.h"

#include <vector>

// Builds the script value of one evaluated expression: a number, boolean or string for a plain
// value, an Object for a structure (members by name) and an Array for an array (elements by index),
// each aggregate with a "length" of its member count. Only the value under construction is kept.
class DebugScriptVariableListBuilder : public VariableLineReceiver
{
public:
    // Starts a new value made in the context.
    void reset(ESContext *context);
    // The value reported since reset; undefined when nothing was reported.
    ESValue result() const;

    // char pointers and arrays as strings; other arrays element by element.
    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    // Structures member by member.
    int structExpansion(const QString &, const QString &) override { return 1; }
    void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                  const QString &typeText, std::unique_ptr<VarInfo> variable) override;
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                    const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endStruct(int handle) override;
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                   const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endArray(int handle) override;

    // The script value of an expression value: boolean, number or string; undefined otherwise.
    static ESValue scriptValue(const ExpressionType &value);

private:
    struct Level
    {
        ESValue value;
        std::uint32_t members = 0;
    };

    // Stores the value into the innermost aggregate, or makes it the result when there is none.
    void add(const QString &name, const ESValue &value);
    void begin(const QString &name, ESObject *aggregate);
    void end();

    ESContext *m_context = nullptr;
    std::vector<Level> m_stack;
};
