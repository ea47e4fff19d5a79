#include "ide/mainwindow/VeskWindow.h"

void VeskWindow::showMessage(const QString &) {}
void VeskWindow::displayError(const QString &) {}
void VeskWindow::buildInformationClicked() {}
void VeskWindow::closeSolution() {}
void VeskWindow::customize() {}
void VeskWindow::exit() {}
void VeskWindow::fileOpenSolutionClicked() {}
void VeskWindow::findInFiles() {}
void VeskWindow::findInProjectDirectoryFiles() {}
void VeskWindow::helpAboutClicked() {}
void VeskWindow::keyboardMapClicked() {}
void VeskWindow::openSolutionFromSourceCodeControl() {}
void VeskWindow::toolConfigureClicked() {}
void VeskWindow::toolOptionsClicked() {}
void VeskWindow::viewEditorProperties() {}
