#include "ide/windows/debug/GlobalsWindow.h"

GlobalsWindow::GlobalsWindow(QWidget *parent)
    : VariablesWindow(parent, "$ide_globals_window", new GlobalsVariableView(nullptr))
{
}
