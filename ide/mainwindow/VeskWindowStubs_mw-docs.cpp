// Minimal forms of what other areas of the main window give, until they land.

#include "ide/mainwindow/VeskWindow.h"

#include "ui/widgets/WindowHost.h"

#include <QMdiArea>

// mw-dock
void VeskWindow::moveCaptionedChildrenToWorkspace(const char *className)
{
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all)
        if (w->inherits(className) && !w->windowTitle().isEmpty()) {
            w->setAttribute(Qt::WA_DeleteOnClose);
            moveDocumentToWorkspace(w);
        }
}

// mw-dock
void VeskWindow::focusEdit(Edit *edit)
{
    focusWindow(dynamic_cast<QWidget *>(edit));
}

// mw-state
void VeskWindow::updateGUI(QWidget *) {}
