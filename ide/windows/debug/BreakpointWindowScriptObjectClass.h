#pragma once

#include "script/ESClass.h"

#include <QPointer>

#include <memory>

class BreakpointWindow;
class ESContext;

// The class of the scripts' "Breakpoint" object: source breakpoints by file and line, and groups,
// in the breakpoints window. Every method returns undefined; without the window they do nothing.
class BreakpointWindowScriptObjectClass : public ESClass
{
public:
    enum Method : int { Delete = 1, Enable, Disable, SetGroup, DeleteGroup, EnableGroup, DisableGroup };

    explicit BreakpointWindowScriptObjectClass(BreakpointWindow *window);

    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

private:
    QPointer<BreakpointWindow> m_window;
};

// Makes the "Breakpoint" object of the window in the context's global object; the caller keeps the
// class as long as the context.
std::unique_ptr<ESClass> installBreakpointScriptObject(ESContext *context, BreakpointWindow *window);
