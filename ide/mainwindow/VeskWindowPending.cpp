// The least of the commands whose own code is not written yet: the recent-projects list and the
// run-state display (its text only).
#include "ide/mainwindow/VeskWindow.h"

#include "ui/controls/TextIconLabel.h"

void VeskWindow::addRecentProject(const QString &) {}

void VeskWindow::setStatusDisplay(int state)
{
    static const char *const texts[] = {"Idle", "Building", "Running", "Stopped"};
    m_runState = state;
    if (m_runStatePane && state >= 0 && state < 4)
        m_runStatePane->setSegmentText(0, QString::fromLatin1(texts[state]));
}
