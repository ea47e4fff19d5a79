#include "ide/windows/debug/ThreadsWindow.h"

ThreadsWindow::ThreadsWindow(QWidget *parent) : QWidget(parent)
{
}

