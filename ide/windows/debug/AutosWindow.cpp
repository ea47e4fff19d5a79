#include "ide/windows/debug/AutosWindow.h"

AutosWindow::AutosWindow(QWidget *parent) : WatchWindow(parent, QString::fromLatin1(HelpName), false)
{
}

void AutosWindow::invalidateExpressions()
{
    m_expressionsValid = false;
}

void AutosWindow::reset()
{
    clearAllWatches();
    m_expressionsValid = false;
}
