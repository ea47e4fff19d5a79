#include "ide/windows/base/DebugWindowsInterface.h"

namespace {
BreakpointWindowInterface *installedBreakpointWindow = nullptr;
CallStackWindowInterface *installedCallStackWindow = nullptr;
} // namespace

BreakpointWindowInterface *breakpointWindowInterface()
{
    return installedBreakpointWindow;
}

void setBreakpointWindowInterface(BreakpointWindowInterface *window)
{
    installedBreakpointWindow = window;
    setLineBreakpoints(window);
}

CallStackWindowInterface *callStackWindowInterface()
{
    return installedCallStackWindow;
}

void setCallStackWindowInterface(CallStackWindowInterface *window)
{
    installedCallStackWindow = window;
}
