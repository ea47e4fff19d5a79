#pragma once

#include "debuginfo/VariableLineReceiver.h"

// The variable windows' receiver of the debugger's lines (watch, locals, globals, quick watch, the
// call stack and the text views): pointers on one line, arrays and structures expanded, unless a
// window answers otherwise.
class VariableListBuilder : public VariableLineReceiver
{
public:
    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    int structExpansion(const QString &expression, const QString &typeText) override;
};
