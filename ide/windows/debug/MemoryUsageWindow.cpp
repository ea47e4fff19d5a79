#include "ide/windows/debug/MemoryUsageWindow.h"

MemoryUsageWindow::MemoryUsageWindow(QWidget *parent) : QWidget(parent)
{
}

void MemoryUsageWindow::invalidate()
{
    m_upToDate = false;
}
