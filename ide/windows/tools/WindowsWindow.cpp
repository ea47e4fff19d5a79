#include "ide/windows/tools/WindowsWindow.h"

WindowsWindow::WindowsWindow(QWidget *parent, const char *name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}
