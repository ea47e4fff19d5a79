#include "ide/windows/debug/SymbolsWindow.h"

SymbolsWindow::SymbolsWindow(QWidget *parent) : QWidget(parent)
{
}

void SymbolsWindow::invalidate()
{
    m_upToDate = false;
}
