#include "ui/widgets/WindowHost.h"

#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QPainter>
#include <QStackedWidget>
#include <QWidget>

namespace {

WindowHost defaultHost;
WindowHost *installedHost = nullptr;

} // namespace

WindowHost::~WindowHost() = default;

QWidget *WindowHost::mainWidget() const { return nullptr; }
VeskDockSite *WindowHost::dockSite(int) const { return nullptr; }
void WindowHost::showWindow(QWidget *window, bool makeCurrent) { showWindowPath(window, makeCurrent); }

void WindowHost::focusWindow(QWidget *window)
{
    if (!window)
        return;
    showWindow(window, true);
    window->raise();
    window->setFocus(Qt::OtherFocusReason);
}

void WindowHost::floatClosed(VeskFloatingWindow *) {}
QList<QWidget *> WindowHost::visibleToolWindows() const { return {}; }
QList<QWidget *> WindowHost::documentWindows() const { return {}; }
QWidget *WindowHost::activeEdit(int) const { return nullptr; }
QString WindowHost::editorFilePath(QWidget *) const { return QString(); }
QStringList WindowHost::fileKinds() const { return {}; }
int WindowHost::workspaceMode() const { return 1; }
bool WindowHost::wasHidden() const { return false; }
void WindowHost::registerObject(QObject *) {}

WindowHost *windowHost()
{
    return installedHost ? installedHost : &defaultHost;
}

void setWindowHost(WindowHost *host)
{
    installedHost = host;
}

void showWindowPath(QWidget *window, bool makeCurrent)
{
    QWidget *child = nullptr;
    QWidget *grandChild = nullptr;
    for (QWidget *w = window; w; grandChild = child, child = w, w = w->parentWidget()) {
        if (auto *site = qobject_cast<VeskDockSite *>(w))
            site->expandDock();
        if (auto *group = qobject_cast<VeskTabGroup *>(w)) {
            // Pages sit in the group's stack: the child on the path below the stack is the page.
            QWidget *page = child && child == group->stack() ? grandChild : child;
            if (page)
                group->showPage(page, makeCurrent);
        }
        w->show();
    }
}

