#include "ide/windows/debug/LocalsWindow.h"

LocalsWindow::LocalsWindow(QWidget *parent) : QWidget(parent)
{
}

