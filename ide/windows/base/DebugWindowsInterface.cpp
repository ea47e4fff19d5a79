/*
 * Keeps the installed breakpoint window in a plain pointer.
 */
#include "ide/windows/base/DebugWindowsInterface.h"

namespace {
BreakpointWindowInterface *installedBreakpointWindow = nullptr;
} // namespace

BreakpointWindowInterface *breakpointWindowInterface()
{
    return installedBreakpointWindow;
}

void setBreakpointWindowInterface(BreakpointWindowInterface *window)
{
    installedBreakpointWindow = window;
    // The same pointer, null included, is passed on here, so both registrations change together.
    setLineBreakpoints(window);
}
