#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class ExpressionType;
class VarInfo;

// What the evaluator reports variable lines to: one line per value, and for aggregates an opening
// line, the member or element lines and a closing call. Every beginStruct or beginArray is matched
// by its endStruct or endArray. The receiver owns the VarInfo copies it is given. The variable
// windows receive through VariableListBuilder, the debug script object through its own receiver.
class VariableLineReceiver
{
public:
    virtual ~VariableLineReceiver() = default;

    // 0 the pointer value on one line, 1 the object as a child, 2 the first `count` objects as an array
    // (the receiver sets the count), 3 the characters pointed to as a string.
    virtual int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                                 int &count) = 0;
    // 0 one line, 2 the elements (the receiver may lower the count), 3 the bytes as a string.
    virtual int arrayExpansion(const QString &expression, const QString &typeText, int &count) = 0;
    // 0 one line, anything else the members.
    virtual int structExpansion(const QString &expression, const QString &typeText) = 0;

    virtual void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                          const QString &typeText, std::unique_ptr<VarInfo> variable) = 0;
    virtual int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                            const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) = 0;
    virtual void endStruct(int handle) = 0;
    virtual int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                           const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) = 0;
    virtual void endArray(int handle) = 0;
    virtual void clear() {}
};
