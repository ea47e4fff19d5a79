#include "ide/windows/debug/LocalsWindow.h"

LocalsWindow::LocalsWindow(QWidget *parent)
    : VariablesWindow(parent, "$ide_locals_window", new LocalsVariableView(nullptr))
{
}
