#include "ide/windows/debug/ExecutionCountWindow.h"

ExecutionCountWindow::ExecutionCountWindow(QWidget *parent) : QWidget(parent)
{
}
