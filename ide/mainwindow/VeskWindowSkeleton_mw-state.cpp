#include "ide/mainwindow/VeskWindow.h"

void VeskWindow::clearClipboard() {}
void VeskWindow::pageSetup() {}
void VeskWindow::print() {}
void VeskWindow::printPreview() {}
