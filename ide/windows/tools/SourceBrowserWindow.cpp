#include "ide/windows/tools/SourceBrowserWindow.h"

SourceBrowserWindow::SourceBrowserWindow(QWidget *parent) : QWidget(parent)
{
}
