#include "ide/mainwindow/VeskWindow.h"

void VeskWindow::focusWindow(QWidget *) {}
void VeskWindow::dockedWidget(VeskDockSite *, QWidget *) {}
void VeskWindow::undockedWidget(VeskDockSite *, QWidget *) {}
void VeskWindow::dockTabContextMenuRequested(QWidget *, const QPoint &) {}
void VeskWindow::hideWindow(QWidget *) {}
void VeskWindow::slideWindowNow() {}
void VeskWindow::unslideNow() {}
void VeskWindow::cascade() {}
void VeskWindow::defaultLayout() {}
void VeskWindow::dockBottom() {}
void VeskWindow::dockBottomLeft() {}
void VeskWindow::dockBottomRight() {}
void VeskWindow::dockHide() {}
void VeskWindow::dockMiddleLeft() {}
void VeskWindow::dockMiddleRight() {}
void VeskWindow::dockTopLeft() {}
void VeskWindow::dockTopRight() {}
void VeskWindow::reverseLayout() {}
void VeskWindow::tileHorizontally() {}
void VeskWindow::tileVertically() {}
void VeskWindow::toggleCollapse() {}
void VeskWindow::viewFullScreenToggled(bool) {}
