// Stand-ins for what other areas of the main window provide, until their code lands: the dock-site
// fronts (docking), the window settings (state), the recent lists, the run-state display and the
// package installer.
#include "ide/mainwindow/VeskWindow.h"

#include "ui/controls/TextIconLabel.h"

void VeskWindow::addRecentProject(const QString &) {}
void VeskWindow::installPackage(const QString &, bool) {}

void VeskWindow::setStatusDisplay(int state)
{
    static const char *const texts[] = {"Idle", "Building", "Running", "Stopped"};
    m_runState = state;
    if (m_runStatePane && state >= 0 && state < 4)
        m_runStatePane->setSegmentText(0, QString::fromLatin1(texts[state]));
}
