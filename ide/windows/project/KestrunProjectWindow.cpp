#include "ide/windows/project/KestrunProjectWindow.h"

KestrunProjectWindow::KestrunProjectWindow(QWidget *parent) : ProjectWindow(parent)
{
}
