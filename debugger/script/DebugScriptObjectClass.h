#pragma once

#include "debugger/script/DebugScriptVariableListBuilder.h"

#include "script/ESClass.h"

#include <QPointer>

#include <memory>

class SymbolicDebuggerInterface;

// The class of the scripts' "Debug" object: run control of the debugger (break, go, step, stepout,
// stepover, stepto) and evaluate, which gives the value of a debug expression in the stopped
// frame as a script value.
class DebugScriptObjectClass : public ESClass
{
public:
    enum Method : int { Break = 0, Go = 1, Step = 2, StepOut = 3, StepOver = 4, StepTo = 5, Evaluate = 6 };

    explicit DebugScriptObjectClass(SymbolicDebuggerInterface *debugger);

    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    SymbolicDebuggerInterface *debugger() const { return m_debugger; }

private:
    ESValue evaluate(ESContext *context, const QString &expression);
    void runControl(ESContext *context, int method, int argumentCount, ESValue *arguments);

    QPointer<SymbolicDebuggerInterface> m_debugger;
    DebugScriptVariableListBuilder m_builder;
};

// Makes the "Debug" object of the debugger in the context's global object. The class must outlive
// the context's use of the object: the caller keeps it as long as the context.
std::unique_ptr<DebugScriptObjectClass> installDebugScriptObject(ESContext *context,
                                                                 SymbolicDebuggerInterface *debugger);
