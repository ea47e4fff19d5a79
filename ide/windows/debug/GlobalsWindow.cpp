#include "ide/windows/debug/GlobalsWindow.h"

GlobalsWindow::GlobalsWindow(QWidget *parent) : QWidget(parent)
{
}

