#include "foundation/PropertyValue.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/ui/DeferredWindow.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskFloatingWindow.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/VeskToolBar.h"

#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

// Named, not anonymous: the unity build puts the window's sources into one file.
namespace workspaceRules {

bool isSideSite(int index)
{
    return index >= 0 && index < 7 && index != VeskDockSite::Bottom;
}

// Writes a workspace visibility without the setting reaction running for it.
void recordVisibility(PropertyValue *value, bool shown)
{
    if (!value)
        return;
    const QSignalBlocker blocker(environmentSettings);
    value->setValue(shown);
}

// The leave-full-screen picture: a window frame with two arrows pointing inwards.
QIcon leaveFullScreenIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x20, 0x40, 0x90));
    p.setBrush(QColor(0xc8, 0xdc, 0xf8));
    p.drawRect(0, 1, 15, 12);
    p.setPen(QPen(QColor(0x10, 0x30, 0xa0), 2));
    p.drawLine(3, 4, 6, 7);
    p.drawLine(12, 10, 9, 7);
    p.drawLine(6, 7, 6, 5);
    p.drawLine(9, 7, 9, 9);
    p.end();
    return QIcon(pixmap);
}

} // namespace workspaceRules

namespace {

// Set while a workspace change runs: showing a window then keeps the side bars collapsed.
bool s_layoutSwitching = false;

} // namespace

EnvironmentSettings::DockMap &VeskWindow::currentDockVisibilities()
{
    return environmentSettings->dockVisibilities(d->m_workspaceMode);
}

PropertyValue *VeskWindow::Private::visibilitySetting(QWidget *window)
{
    if (!environmentSettings || !window)
        return nullptr;
    return environmentSettings->dockVisibilities(m_workspaceMode).value(window, nullptr);
}

void VeskWindow::showWindow(QWidget *window)
{
    showWindow(window, true);
}

void VeskWindow::showWindow(QWidget *window, bool activate)
{
    window = realizedWindow(window);
    if (!window)
        return;
    workspaceRules::recordVisibility(d->visibilitySetting(window), true);
    QWidget *page = window;   // the child of a tab group's stack on the path
    for (QWidget *w = window; w->parentWidget(); w = w->parentWidget()) {
        w->show();
        QWidget *parent = w->parentWidget();
        if (qobject_cast<QStackedWidget *>(parent)) {
            page = w;
        } else if (auto *site = qobject_cast<VeskDockSite *>(parent)) {
            site->expandDock();
            if (d->m_collapsed && !s_layoutSwitching && workspaceRules::isSideSite(d->siteIndex(site)))
                toggleCollapse();
        } else if (auto *group = qobject_cast<VeskTabGroup *>(parent)) {
            group->showPage(page, activate);
        }
    }
}

void VeskWindow::hideWindow(QWidget *window)
{
    if (!window)
        return;
    workspaceRules::recordVisibility(d->visibilitySetting(window), false);
    for (QWidget *w = window; w->parentWidget(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        auto *group = qobject_cast<QStackedWidget *>(parent) ? qobject_cast<VeskTabGroup *>(parent->parentWidget()) : nullptr;
        if (group && group->stack() == parent) {
            group->hidePage(w);
            return;
        }
    }
    window->hide();
}

void VeskWindow::updateWindowVisibilities()
{
    if (!environmentSettings)
        return;
    // A copy: showing a window may leave collapsed mode, which walks the map again.
    const EnvironmentSettings::DockMap map = currentDockVisibilities();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto *window = qobject_cast<QWidget *>(it.key());
        if (!window || !it.value())
            continue;
        if (it.value()->boolValue())
            showWindow(window, true);
        else
            hideWindow(window);
    }
    if (d->m_collapsed)
        d->hideSideSites();
}

void VeskWindow::Private::hideSideSites()
{
    for (int i = 0; i < 7; ++i)
        if (workspaceRules::isSideSite(i) && m_dockSites[i])
            m_dockSites[i]->hide();
}

void VeskWindow::placeWindows()
{
    if (!environmentSettings)
        return;
    const QList<QObject *> windows = currentDockVisibilities().keys();
    for (QObject *object : windows) {
        auto *window = qobject_cast<QWidget *>(object);
        if (!window || qobject_cast<VeskToolBar *>(window))
            continue;
        const int site = environmentSettings->dockSite(window);
        if (site != VeskDockSite::Floating)
            placeWindow(window, site, -1);
    }
}

void VeskWindow::setWorkspaceMode(int mode)
{
    if (mode == d->m_workspaceMode)
        return;
    struct Switching
    {
        Switching() { s_layoutSwitching = true; }
        ~Switching() { s_layoutSwitching = false; }
    } switching;
    saveDockSiteFronts();
    d->m_workspaceMode = mode;
    updateWindowVisibilities();
    restoreDockSiteFronts();
    rebuildSlideBars();
}

void VeskWindow::toggleCollapse()
{
    d->m_collapsed = !d->m_collapsed;
    if (d->m_collapsed) {
        saveDockSiteFronts();
        rebuildSlideBars();
        d->hideSideSites();
        return;
    }
    const QPointer<QWidget> focus = QApplication::focusWidget();
    d->returnSlidWindow();
    d->m_windowToSlide = nullptr;
    if (d->m_slideTimer)
        d->m_slideTimer->stop();
    if (d->m_unslideTimer)
        d->m_unslideTimer->stop();
    placeWindows();
    updateWindowVisibilities();
    restoreDockSiteFronts();
    if (d->m_leftCollapseBar)
        d->m_leftCollapseBar->hide();
    if (d->m_rightCollapseBar)
        d->m_rightCollapseBar->hide();
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void VeskWindow::viewFullScreenToggled(bool on)
{
    if (actionTable && actionTable->ViewFullScreen) {
        const QSignalBlocker blocker(actionTable->ViewFullScreen);
        actionTable->ViewFullScreen->setChecked(on);
    }
    if (QAction *old = d->m_leaveFullScreenItem) {
        // It may be the item being triggered: it goes once its signal has returned.
        menuBar()->removeAction(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (on) {
        d->m_leaveFullScreenItem = menuBar()->addAction(workspaceRules::leaveFullScreenIcon(), QString());
        d->m_leaveFullScreenItem->setObjectName(QStringLiteral("LeaveFullScreen"));
        connect(d->m_leaveFullScreenItem, &QAction::triggered, this, &VeskWindow::exitFullScreenMode);
        if (d->m_workspaceMode != 4)
            setWorkspaceMode(4);
        if (d->m_statusBar)
            d->m_statusBar->hide();
        showFullScreen();
        return;
    }
    EnvironmentPropertyValue *statusBar = environmentSettings ? environmentSettings->value(EnvironmentSetting::StatusBar) : nullptr;
    if (d->m_statusBar && statusBar && statusBar->boolValue())
        d->m_statusBar->show();
    showNormal();
    setWorkspaceMode(d->m_debugSession->isDebugging() ? 2 : 1);
}

void VeskWindow::exitFullScreenMode()
{
    viewFullScreenToggled(false);
}

void VeskWindow::floatClosed(VeskFloatingWindow *floating)
{
    if (!floating || !environmentSettings)
        return;
    if (PropertyValue *value = d->visibilitySetting(floating->widget()))
        value->setValue(false);   // with signals: the workspace reaction applies the visibilities
}

QList<QWidget *> VeskWindow::visibleToolWindows()
{
    if (!environmentSettings)
        return {};
    const EnvironmentSettings::DockMap &map = currentDockVisibilities();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto *window = qobject_cast<QWidget *>(it.key());
        if (!window)
            continue;
        const bool shown = it.value() && it.value()->boolValue() && !qobject_cast<QToolBar *>(window);
        if (shown && !d->m_visibleToolWindows.contains(window))
            d->m_visibleToolWindows.append(window);
        else if (!shown)
            d->m_visibleToolWindows.removeAll(window);
    }
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : d->m_visibleToolWindows)
        if (w)
            list.append(w);
    return list;
}
