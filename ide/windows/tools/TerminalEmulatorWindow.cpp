#include "ide/windows/tools/TerminalEmulatorWindow.h"

TerminalEmulatorWindow::TerminalEmulatorWindow(QWidget *parent) : QWidget(parent)
{
}
