#include "ide/mainwindow/VeskWindow.h"

void VeskWindow::multipleDocumentInterface() {}
void VeskWindow::tabbedDocumentInterface() {}
void VeskWindow::singleDocumentInterface() {}
void VeskWindow::selectEditorByIndex() {}
void VeskWindow::windowWindowsClicked() {}
void VeskWindow::closeAllUneditedWindows() {}
void VeskWindow::closeOtherWindows() {}
void VeskWindow::fileCloseClicked() {}
void VeskWindow::fileOpenBinaryFileClicked() {}
void VeskWindow::fileOpenFileClicked() {}
void VeskWindow::fileOpenHTMLFileClicked() {}
void VeskWindow::fileOpenTextFileClicked() {}
void VeskWindow::fileSaveAllAndExit() {}
void VeskWindow::fileSaveAllClicked() {}
void VeskWindow::interfaceChanged() {}
void VeskWindow::newBlankFile() {}
void VeskWindow::newHorizontalTabGroup() {}
void VeskWindow::pasteNewDocument() {}
void VeskWindow::windowCloseAllClicked() {}
void VeskWindow::windowNextClicked() {}
void VeskWindow::windowNextTabGroupClicked() {}
void VeskWindow::windowPrevClicked() {}
void VeskWindow::windowPrevTabGroupClicked() {}
