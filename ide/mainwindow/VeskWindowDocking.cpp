/*
 * Connects the main window to the window framework, places dock windows in seven sites numbered 0
 * to 6, and slides windows out of collapsed side bars. Placing a window inserts it as a tab and
 * records its site in the environment settings, when there are any, so tabs and settings have to
 * change together. For sliding, slideWindow notes a pending window, slideWindowNow moves it from
 * its tab into a side column, and returnSlidWindow puts it back where it was. The pending window,
 * the slid-out window, its origin and two timers are the state these steps share.
 */
#include "ide/mainwindow/VeskWindowDocking.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/Edit.h"
#include "editors/memorymap/MemoryMapEdit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/EditorManager.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/scripting/IdeScriptHooks.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/base/Pane.h"
#include "ui/dialogs/FileKindTable.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/VeskToolButton.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <utility>

// ---- the main window as the window framework's host

VeskWindowHost::VeskWindowHost(VeskWindow *window) : m_window(window) {}

QWidget *VeskWindowHost::mainWidget() const { return m_window; }
VeskDockSite *VeskWindowHost::dockSite(int index) const { return m_window->dockSite(index); }
void VeskWindowHost::showWindow(QWidget *window, bool makeCurrent) { m_window->showWindow(window, makeCurrent); }
void VeskWindowHost::focusWindow(QWidget *window) { m_window->focusWindow(window); }
void VeskWindowHost::floatClosed(VeskFloatingWindow *window) { m_window->floatClosed(window); }
QList<QWidget *> VeskWindowHost::visibleToolWindows() const { return m_window->visibleToolWindows(); }
QList<QWidget *> VeskWindowHost::documentWindows() const { return m_window->documentWindowsByFocus(); }
QWidget *VeskWindowHost::activeEdit(int fallback) const { return m_window->activeDocumentWindow(fallback != 0); }
QString VeskWindowHost::editorFilePath(QWidget *window) const
{
    // A window that is not an editor gives an empty string, not an error.
    const Edit *edit = EditorManager::asEdit(window);
    return edit ? edit->path().path() : QString();
}
QStringList VeskWindowHost::fileKinds() const { return FileKindTable::kinds(~0); }
int VeskWindowHost::workspaceMode() const { return m_window->workspaceMode(); }
bool VeskWindowHost::wasHidden() const { return m_window->d->isWindowHidden(); }
void VeskWindowHost::placeWindow(QWidget *window, int location, int tabIndex) { m_window->placeWindow(window, location, tabIndex); }
void VeskWindowHost::slideWindow(QWidget *window) { m_window->slideWindow(window); }
void VeskWindowHost::unslide() { m_window->unslide(); }
void VeskWindowHost::slideWindowNow() { m_window->slideWindowNow(); }
void VeskWindowHost::dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen)
{
    m_window->dockWindow(window, site, showInEditing, showInDebug, showInFullScreen);
}
void VeskWindowHost::externalBrowserShowURL(const QString &url) { m_window->externalBrowserShowURL(url); }
void VeskWindowHost::runMenuScript(const QString &source)
{
    // Without script hooks the source is dropped silently.
    if (IdeScriptHooks *hooks = m_window->d->m_scriptHooks.get())
        hooks->runScript(source, true);
}
void VeskWindowHost::showHelpURL(const QString &url, const QStringList &words) { m_window->showHelpURL(url, words); }
void VeskWindowHost::showPDFPage(const QString &file, int page) { m_window->showPDFPage(file, page); }
void VeskWindowHost::showPDFDest(const QString &file, const QString &destination)
{
    m_window->showPDFDest(file, destination);
}

// The host is registered in the body, after all three helpers exist, so a call arriving through it
// finds the pane table and the slide watch in place.
VeskWindow::Private::HostGuard::HostGuard(VeskWindow *window)
    : host(new VeskWindowHost(window)), slideWatch(new SlideWindowWatch(window)), panes(new PaneTable)
{
    setWindowHost(host);
}

VeskWindow::Private::HostGuard::~HostGuard()
{
    // Unregisters just its own host, so one that another window has registered since stays in
    // force. This comes before the delete, or the framework would keep a dangling pointer.
    if (windowHost() == host)
        setWindowHost(nullptr);
    delete host;
    // Deleting the watch also ends the destroyed connections made in trackSlideWindow, since it is
    // their context object; their lambda uses the Private object and must not outlive it.
    delete slideWatch;
    delete panes;
}

// ---- the dock windows' panes

void PaneTable::add(const QString &name, Pane *pane)
{
    const Entry entry{name, pane, pane ? pane->widget() : nullptr};
    for (Entry &existing : m_entries)
        if (existing.name == name) {
            existing = entry;
            return;
        }
    m_entries.append(entry);
}

// The result points into m_entries, so it must not be kept across a call that can add an entry.
const PaneTable::Entry *PaneTable::entry(const QString &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

Pane *PaneTable::pane(const QString &name) const
{
    const Entry *found = entry(name);
    // A window not built yet is built for the asking and enters its own pane.
    if (found && qobject_cast<DeferredWindow *>(found->widget.data())) {
        realizedWindow(found->widget);
        // Building the window can change the table through add, so the old pointer is no longer
        // good and the entry is looked up again.
        found = entry(name);
    }
    // A pane is handed out only while its entry still has a widget.
    return found && found->widget ? found->pane : nullptr;
}

QStringList PaneTable::names() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names.append(entry.name);
    return names;
}

PaneTable &VeskWindow::panes() const
{
    return *d->m_hostGuard.panes;
}

// Works with the two bar timers: the pointer entering the slid-out window cancels its return, and
// leaving it starts the delay again. Returning false lets the window handle the event as usual.
bool SlideWindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window->d->slidOutWindow()) {
        if (event->type() == QEvent::Enter)
            m_window->d->keepSlidWindowOpen();
        else if (event->type() == QEvent::Leave)
            m_window->unslide();
    }
    return false;
}

// ---- placing dock windows

int VeskWindow::Private::siteIndex(const VeskDockSite *site) const
{
    // A null site gives -1 instead of matching an empty slot in the array.
    for (int i = 0; i < 7; ++i)
        if (site && m_dockSites[i] == site)
            return i;
    return -1;
}

void VeskWindow::dockWindow(QWidget *window, int site, bool showInEditing, bool showInDebug, bool showInFullScreen)
{
    if (!window)
        return;
    if (VeskDockSite *s = dockSite(site))
        s->insertTab(window, -1, false);
    if (environmentSettings)
        environmentSettings->defineDockWindowSettings(window, site, showInEditing, showInDebug, showInFullScreen);
}

void VeskWindow::replaceDockWindow(QWidget *standIn, QWidget *window)
{
    if (!standIn || !window)
        return;
    bool placed = false;
    for (int i = 0; i < 7 && !placed; ++i) {
        VeskDockSite *site = dockSite(i);
        VeskTabGroup *group = site ? site->tabGroup() : nullptr;
        const int index = group ? group->indexOf(standIn) : -1;
        if (index < 0)
            continue;
        // Both states are read before the insertion, which may change what the group shows.
        const bool shown = group->isTabShown(standIn);
        const bool current = group->currentPage() == standIn;
        site->insertTab(window, index, shown);
        if (current)
            group->showPage(window, true);
        group->removePage(standIn);
        placed = true;
    }
    if (environmentSettings)
        environmentSettings->moveDockWindow(standIn, window);
    // Out of its tab (floating, slid out): the window goes to its site and shows.
    if (!placed) {
        const bool visible = standIn->isVisible();
        standIn->hide();
        const int site = environmentSettings ? environmentSettings->dockSite(window) : VeskDockSite::Bottom;
        // A stored value outside 0 to 6, such as one for a floating window, falls back to the
        // bottom site.
        placeWindow(window, site >= 0 && site < 7 ? site : int(VeskDockSite::Bottom), -1);
        if (visible)
            showWindow(window, false);
    }
    if (d->m_currentDockWindow == standIn)
        d->m_currentDockWindow = window;
    // The collapsed side bars' buttons slide the window, not its stand-in; rebuilt once the button
    // that may have asked for the window is done.
    if (d->m_collapsed)
        QMetaObject::invokeMethod(this, [this] {
            // Tested again because the bars may have been expanded between queuing the call and
            // running it.
            if (d->m_collapsed)
                rebuildSlideBars();
        }, Qt::QueuedConnection);
}

void VeskWindow::placeWindow(QWidget *window, int site, int position)
{
    VeskDockSite *s = dockSite(site);
    if (!window || !s)
        return;
    s->insertTab(window, position, true);
    if (environmentSettings)
        environmentSettings->setDockSite(window, site);
    // A site hidden with its windows in it (Escape, Shift+Escape) comes back with a window placed
    // there, so no layout leaves shown windows in a hidden site.
    if (s->tabGroup()->isTabShown(window))
        d->showOccupiedSite(site);
}

void VeskWindow::Private::showOccupiedSite(int index)
{
    VeskDockSite *s = q->dockSite(index);
    // A site with no visible tab stays hidden, as showing it would open an empty area.
    if (!s || !s->isHidden() || s->tabGroup()->tabBar()->visibleCount() == 0)
        return;
    // The collapsed side columns stay strips of buttons.
    if (m_collapsed && index != VeskDockSite::Bottom)
        return;
    s->show();
}

void VeskWindow::Private::dockCurrentWindowAt(int site)
{
    if (!m_currentDockWindow)
        return;
    // The local copy keeps both calls on the same window, even if placing it changes the current
    // dock window.
    QWidget *window = m_currentDockWindow;
    q->placeWindow(window, site, -1);
    q->showWindow(window, true);
}

void VeskWindow::dockTopLeft() { d->dockCurrentWindowAt(VeskDockSite::TopLeft); }
void VeskWindow::dockMiddleLeft() { d->dockCurrentWindowAt(VeskDockSite::MiddleLeft); }
void VeskWindow::dockBottomLeft() { d->dockCurrentWindowAt(VeskDockSite::BottomLeft); }
void VeskWindow::dockBottom() { d->dockCurrentWindowAt(VeskDockSite::Bottom); }
void VeskWindow::dockTopRight() { d->dockCurrentWindowAt(VeskDockSite::TopRight); }
void VeskWindow::dockMiddleRight() { d->dockCurrentWindowAt(VeskDockSite::MiddleRight); }
void VeskWindow::dockBottomRight() { d->dockCurrentWindowAt(VeskDockSite::BottomRight); }

void VeskWindow::dockHide()
{
    if (d->m_currentDockWindow)
        hideWindow(d->m_currentDockWindow);
}

void VeskWindow::dockTabContextMenuRequested(QWidget *window, const QPoint &globalPos)
{
    d->m_currentDockWindow = window;
    // Set only while the menu is open, so that its actions can tell which tab they were asked for;
    // cleared once exec returns.
    d->m_dockMenuWindow = window;
    // The window of the tab is the current one, wherever the focus is.
    if (actionTable && actionTable->WindowDockHide) {
        actionTable->WindowDockHide->setEnabled(window != nullptr);
        actionTable->WindowDockHide->setMenuTextArgument(window ? window->windowTitle() : QString());
    }
    // exec runs a nested event loop in which the menu could be destroyed along with its parent.
    // The guarded pointer is then null and the delete below does nothing.
    QPointer<VeskPopupMenu> menu = new VeskPopupMenu(this, "DockTabContextMenu");
    if (GUIBuilder *builder = guiBuilder())
        builder->populate(menu, QStringLiteral("DockTabContextMenu"));
    menu->clearAccelerators();
    menu->exec(globalPos);
    delete menu;
    d->m_dockMenuWindow = nullptr;
}

void VeskWindow::dockedWidget(VeskDockSite *site, QWidget *window)
{
    // A site that is not among the seven gives -1 and leaves the stored site alone.
    const int index = d->siteIndex(site);
    if (index >= 0 && environmentSettings)
        environmentSettings->setDockSite(window, index);
}

void VeskWindow::undockedWidget(VeskDockSite *, QWidget *window)
{
    if (environmentSettings)
        environmentSettings->setDockSite(window, VeskDockSite::Floating);
}

// ---- the multiple-window document area

void VeskWindow::tileVertically()
{
    if (auto *mdi = qobject_cast<QMdiArea *>(d->m_documentArea))
        mdi->tileSubWindows();
}

void VeskWindow::tileHorizontally()
{
    if (auto *mdi = qobject_cast<QMdiArea *>(d->m_documentArea))
        mdi->tileSubWindows();
}

void VeskWindow::cascade()
{
    if (auto *mdi = qobject_cast<QMdiArea *>(d->m_documentArea))
        mdi->cascadeSubWindows();
}

void VeskWindow::moveCaptionedChildrenToWorkspace(const char *className)
{
    auto *mdi = qobject_cast<QMdiArea *>(d->m_documentArea);
    if (!mdi)
        return;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        // Untitled children and those already inside the document area are left where they are.
        // The class test also accepts derived classes.
        if (!child->inherits(className) || child->windowTitle().isEmpty() || mdi->isAncestorOf(child))
            continue;
        // From here on closing the window destroys it, so pointers to it must not be held past its
        // closing.
        child->setAttribute(Qt::WA_DeleteOnClose);
        d->moveDocumentToWorkspace(child);
    }
}

void VeskWindow::changeEvent(QEvent *event)
{
    // Files changed outside are offered for reload once the window becomes active again; a reload
    // question that activates the window must not start another round.
    static int nesting = 0;
    // The counter is static and so shared by all main windows: activating a second one during a
    // reload round does not start another.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && nesting == 0) {
        ++nesting;
        refreshEditors();
        --nesting;
    }
    QMainWindow::changeEvent(event);
}

void VeskWindow::focusWindow(QWidget *window)
{
    window = realizedWindow(window);
    if (!window)
        return;
    // Shown before it is focused, because a hidden widget cannot take the keyboard focus at once.
    showWindow(window, true);
    window->setFocus(Qt::OtherFocusReason);
}

void VeskWindow::focusEdit(Edit *edit)
{
    // A datasheet view keeps the focus where it is.
    QWidget *window = dynamic_cast<CodeEdit *>(edit);
    // Each cast gives null when the edit is of another kind. If none of the three fits,
    // focusWindow gets null and leaves the focus alone.
    if (!window)
        window = dynamic_cast<BinaryEdit *>(edit);
    if (!window)
        window = dynamic_cast<MemoryMapEdit *>(edit);
    focusWindow(window);
}

// ---- slide windows of the collapsed side bars

void VeskWindow::rebuildSlideBars()
{
    for (QFrame *strip : {d->m_leftCollapseBar, d->m_rightCollapseBar}) {
        if (!strip)
            continue;
        // Direct children only: deleting a child deletes its own children too, so a recursive list
        // would have them deleted twice.
        const QList<QWidget *> widgets = strip->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(widgets);
    }
    if (!d->m_collapsed)
        return;
    struct Side
    {
        QFrame *strip;
        QVBoxLayout *layout;
        int sites[3];
    };
    // Sites 0 to 2 feed the left strip and 4 to 6 the right one. Site 3 belongs to neither column
    // and gets no buttons.
    const Side sides[] = {{d->m_leftCollapseBar, d->m_leftCollapseLayout, {0, 1, 2}},
                          {d->m_rightCollapseBar, d->m_rightCollapseLayout, {4, 5, 6}}};
    for (const Side &side : sides) {
        if (!side.strip || !side.layout)
            continue;
        // Carried from site to site so that lines appear only between groups of buttons. With 2, 0
        // and 1 buttons, the flag is set after the first site, survives the empty second, and
        // draws one line before the third site's button; no line trails at the end.
        bool separatorPending = false;
        int buttons = 0;
        for (int site : side.sites)
            buttons += addSlideButtons(dockSite(site), side.strip, side.layout, separatorPending);
        if (buttons > 0)
            showWindow(side.strip, true);
        else
            hideWindow(side.strip);
        // The stretch of 100 takes up the remaining height and keeps the buttons together at the
        // top. As a child of the strip, the filler is deleted by the next rebuild.
        auto *filler = new QFrame(side.strip);
        side.layout->addWidget(filler, 100);
    }
}

void VeskWindow::updateCollapsedBars()
{
    rebuildSlideBars();
}

int VeskWindow::addSlideButtons(VeskDockSite *site, QFrame *strip, QVBoxLayout *layout, bool &separatorPending)
{
    if (!site)
        return 0;
    VeskTabGroup *group = site->tabGroup();
    int added = 0;
    for (int i = 0; i < group->count(); ++i) {
        QWidget *page = group->page(i);
        // Qt sets this attribute when a widget is given its own window icon. A page without one
        // would yield a blank button, so it is skipped, as are pages whose tab is not shown.
        if (!page || !page->testAttribute(Qt::WA_SetWindowIcon) || !group->isTabShown(page))
            continue;
        if (separatorPending) {
            auto *line = new QFrame(strip);
            line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            layout->addWidget(line);
            separatorPending = false;
        }
        auto *button = new VeskToolButton(strip);
        button->setAutoRaise(true);
        button->setIcon(page->windowIcon());
        button->setToolTip(page->windowTitle());
        // Owned by its button, so rebuilding the bars leaves no actions behind.
        auto *action = new WindowAction(button, page);
        connect(button, &VeskToolButton::entered, action, &WindowAction::slide);
        connect(button, &VeskToolButton::left, this, &VeskWindow::unslide);
        // A press skips the delay. It names no window: slideWindowNow takes whichever one is
        // pending at that moment.
        connect(button, &QToolButton::pressed, this, &VeskWindow::slideWindowNow);
        layout->addWidget(button);
        ++added;
    }
    if (added > 0)
        separatorPending = true;
    return added;
}

void VeskWindow::Private::trackSlideWindow(QWidget *window)
{
    // A window deleted while pending or slid out is forgotten.
    if (!window || m_hostGuard.watched.contains(window))
        return;
    // Each window is listed once, which prevents a second connection when it is tracked both as
    // pending and as slid out.
    m_hostGuard.watched.append(window);
    connect(window, &QObject::destroyed, m_hostGuard.slideWatch, [this](QObject *gone) {
        // By the time destroyed is emitted only the QObject part is left, so the pointer is
        // compared and never used as a widget. Dropping it from the list lets a new window at the
        // same address be tracked.
        m_hostGuard.watched.removeAll(gone);
        forgetSlideWindow(gone);
    });
}

// Clears pointers only. The window is already going away, so there is no tab to put it back into.
void VeskWindow::Private::forgetSlideWindow(QObject *window)
{
    if (m_windowToSlide == window)
        m_windowToSlide = nullptr;
    if (m_slidWindow == window) {
        m_slidWindow = nullptr;
        m_slidOrigin = {};
    }
}

void VeskWindow::slideWindow(QWidget *window)
{
    // Entering the button of the window already out only keeps it out.
    if (window && window == d->m_slidWindow) {
        d->m_windowToSlide = nullptr;
        if (d->m_slideTimer)
            d->m_slideTimer->stop();
        d->keepSlidWindowOpen();
        return;
    }
    d->m_windowToSlide = window;
    d->trackSlideWindow(window);
    if (d->m_slideTimer) {
        // Restarted for each button entered, so passing quickly over several leaves only the last
        // one pending, with a full 500 ms to wait.
        d->m_slideTimer->stop();
        d->m_slideTimer->start(500);
    }
    if (d->m_unslideTimer)
        d->m_unslideTimer->stop();
}

// Drops the pending window and gives the slid-out one 500 ms of grace. If the pointer leaves a
// button and reaches the window 200 ms later, keepSlidWindowOpen stops the timer and the window
// stays out.
void VeskWindow::unslide()
{
    d->m_windowToSlide = nullptr;
    if (d->m_slideTimer)
        d->m_slideTimer->stop();
    if (d->m_unslideTimer) {
        d->m_unslideTimer->stop();
        d->m_unslideTimer->start(500);
    }
}

void VeskWindow::Private::keepSlidWindowOpen()
{
    if (m_unslideTimer)
        m_unslideTimer->stop();
}

// Undoes what slideWindowNow did to the window's place. With no window out it does nothing, so it
// can be called without a check.
void VeskWindow::Private::returnSlidWindow()
{
    QWidget *window = m_slidWindow;
    if (!window)
        return;
    // The filter comes off before the window is hidden and moved, so events caused by that do not
    // start the timers again.
    window->removeEventFilter(m_hostGuard.slideWatch);
    window->hide();
    // Back into its tab group, where the side bars and the workspaces find it; its site stays
    // hidden while the bars are collapsed.
    VeskDockSite *site = m_slidOrigin.site;
    // A window already back in its group's stack is not inserted again. One that had no site when
    // it slid out is just hidden.
    if (site && window->parentWidget() != site->tabGroup()->stack()) {
        site->insertTab(window, m_slidOrigin.tabIndex, m_slidOrigin.tabShown);
        if (m_slidOrigin.wasCurrent)
            site->tabGroup()->showPage(window, true);
    }
    m_slidWindow = nullptr;
    m_slidOrigin = {};
}

void VeskWindow::slideWindowNow()
{
    if (d->m_slideTimer)
        d->m_slideTimer->stop();
    QWidget *window = realizedWindow(d->m_windowToSlide);
    if (!window || window == d->m_slidWindow)
        return;
    // With the side bars expanded there is nothing to slide: the window is shown and focused in
    // its ordinary place.
    if (!d->m_collapsed) {
        d->m_windowToSlide = nullptr;
        focusWindow(window);
        return;
    }
    // Sliding a window out must not take the keyboard from the user. The guarded pointer covers a
    // focus widget that is destroyed before the end.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int stored = environmentSettings ? environmentSettings->dockSite(window) : 0;
    // Stored sites 4 to 6 use the right column; every other value, including a missing setting,
    // uses the left.
    QSplitter *column = stored >= 4 && stored <= 6 ? d->m_rightSplitter : d->m_leftSplitter;
    // Only one window is out at a time. The previous one goes back before the origin is recorded,
    // because its return can shift the tab indexes in the same group.
    d->returnSlidWindow();

    // Taken before the window moves to the column, since addWidget reparents it and its tab
    // position could no longer be read afterwards.
    Private::SlideOrigin origin;
    for (int i = 0; i < 7; ++i) {
        VeskTabGroup *group = d->m_dockSites[i] ? d->m_dockSites[i]->tabGroup() : nullptr;
        if (group && group->indexOf(window) >= 0) {
            origin.site = d->m_dockSites[i];
            origin.tabIndex = group->indexOf(window);
            origin.tabShown = group->isTabShown(window);
            origin.wasCurrent = group->stack()->currentWidget() == window;
        }
    }
    if (column) {
        column->addWidget(window);
        window->move(0, 0);
        window->show();
        d->makeRoomFor(column, window);
    }
    d->m_slidWindow = window;
    d->m_slidOrigin = origin;
    // Tracked before events are processed below, so a window destroyed meanwhile is cleared from
    // the shared state.
    d->trackSlideWindow(window);
    window->installEventFilter(d->m_hostGuard.slideWatch);
    d->m_windowToSlide = nullptr;
    // Lets the pending show and layout events, and any focus change they bring, happen before the
    // focus is put back.
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void VeskWindow::Private::makeRoomFor(QSplitter *column, QWidget *window)
{
    // A column whose sites are all hidden has shrunk to nothing: the slid-out window takes its
    // width from the document column.
    if (!m_mainSplitter || !m_middleSplitter)
        return;
    column->refresh();   // an emptied splitter keeps a maximum size of 0 until it looks again
    QList<int> sizes = m_mainSplitter->sizes();
    const int i = m_mainSplitter->indexOf(column);
    const int middle = m_mainSplitter->indexOf(m_middleSplitter);
    // indexOf gives -1 for a column that is not directly in the main splitter; the sizes then stay
    // as they are.
    if (i < 0 || middle < 0 || i >= sizes.size() || middle >= sizes.size())
        return;
    const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    // Wants the window's preferred width, but at least a fifth and at most half of the total. With
    // a total of 1000, a hint of 150 gives 200 and a hint of 700 gives 500.
    const int want = std::min(std::max(window->sizeHint().width(), total / 5), total / 2);
    if (sizes[i] >= want)
        return;
    // The document column pays for the growth and stops at 0. To widen a column from 40 to 200, a
    // middle of 600 drops to 440. A column already wide enough returned above.
    sizes[middle] = std::max(0, sizes[middle] - (want - sizes[i]));
    sizes[i] = want;
    m_mainSplitter->setSizes(sizes);
}

void VeskWindow::unslideNow()
{
    // While another window is pending, the one that is out stays: slideWindowNow returns it when
    // the next slides out.
    if (d->m_windowToSlide || !d->m_slidWindow)
        return;
    // Hiding and moving the window can shift the focus, so it is noted first and restored
    // afterwards if its widget still exists.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    d->returnSlidWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}
