#include "ide/mainwindow/VeskWindow.h"

// Stand-ins for operations other areas of the window own, until they land.
void VeskWindow::refreshEditors() {}
void VeskWindow::updateGUI(QWidget *) {}
void VeskWindow::updateColorScheme() {}
