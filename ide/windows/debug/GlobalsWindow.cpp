#include "ide/windows/debug/GlobalsWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"

GlobalsWindow::GlobalsWindow(QWidget *parent) : VariablesWindow(parent)
{
}

void GlobalsWindow::report(Frame *frame, VariableListBuilder &builder)
{
    if (theDebugger)
        theDebugger->globals(frame, &builder);
}
