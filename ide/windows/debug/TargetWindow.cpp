#include "ide/windows/debug/TargetWindow.h"

TargetWindow *targetWindow = nullptr;

TargetWindow::TargetWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_targets_window"));
}

TargetWindow::~TargetWindow()
{
    if (targetWindow == this)
        targetWindow = nullptr;
}

void TargetWindow::load()
{
}
