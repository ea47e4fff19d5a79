#include "ide/windows/debug/LocalsWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"

LocalsWindow::LocalsWindow(QWidget *parent) : VariablesWindow(parent)
{
}

void LocalsWindow::report(Frame *frame, VariableListBuilder &builder)
{
    // The variables visible at the frame's position: its parameters and locals, innermost block
    // first, and the file's own variables.
    if (theDebugger)
        theDebugger->locals(frame, &builder);
}
