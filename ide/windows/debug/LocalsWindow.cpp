#include "ide/windows/debug/LocalsWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"

LocalsWindow::LocalsWindow(QWidget *parent) : VariablesWindow(parent)
{
}

void LocalsWindow::report(Frame *frame, VariableListBuilder &builder)
{
    // The frame's own variables: its parameters and locals, innermost block first.
    if (theDebugger)
        theDebugger->locals(frame, &builder);
}
