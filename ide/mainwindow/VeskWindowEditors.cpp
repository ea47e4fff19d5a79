// The document area of the main window: finding editors, the three document modes, document tab
// groups, window and tab-group navigation, the close commands and adding and forgetting windows.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowSelector.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QToolButton>

namespace {

// Closing a document frame of the workspace closes its editor as the editor closes itself, so a
// modified document asks first and Cancel keeps the frame.
class DocumentFrameCloseGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    // The guard watches a single QMdiSubWindow and is also its child, so it lives exactly as long
    // as the frame it filters.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        Edit *edit = sub ? EditorManager::asEdit(sub->widget()) : nullptr;
        // The editor is asked before the frame sees the event. If close(true) returns false, the
        // event is ignored and swallowed, so the frame and its document both stay. Otherwise the
        // event goes on to the frame, which closes and, having WA_DeleteOnClose, is deleted. A
        // frame whose widget is no editor closes without a question.
        if (edit && !edit->close(true)) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

// The values are 0 for the workspace of frames, 1 for tabs and 2 for a single document without
// tabs. Without settings the answer is 1. This is the wanted mode; documentStyle() tells the one
// in force.
int VeskWindow::interfaceStyle() const
{
    EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(EnvironmentSetting::InterfaceStyle) : nullptr;
    return v ? v->intValue() : 1;
}

void VeskWindow::Private::setInterfaceStyle(int style)
{
    if (EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(EnvironmentSetting::InterfaceStyle) : nullptr)
        v->setValue(style);
}

// ---- lookups

QObject *VeskWindow::Private::docsGuard()
{
    // Connections from documents end with it, before the window's members go: the documents are
    // deleted with the window's children, after those members.
    if (!m_docsGuard)
        m_docsGuard = std::make_unique<QObject>();
    return m_docsGuard.get();
}

QMdiArea *VeskWindow::mdiWorkspace() const
{
    return d->m_mdiWorkspace;
}

VeskTabGroup *VeskWindow::firstTabGroup() const
{
    return d->m_documentTabGroup;
}

VeskTabGroup *VeskWindow::lastTabGroup() const
{
    return d->m_editorManager->lastTabGroup();
}

QWidget *VeskWindow::browserWindow() const
{
    return d->m_webBrowser;
}

void VeskWindow::Private::setBrowserWindow(QWidget *window)
{
    m_webBrowser = window;
}

VeskTabGroup *VeskWindow::activeTabGroup(bool fallback) const
{
    return d->m_editorManager->activeTabGroup(fallback);
}

QWidget *VeskWindow::activeDocumentWindow(bool fallback) const
{
    return d->m_editorManager->activeDocumentWindow(fallback);
}

Edit *VeskWindow::activeEdit(bool fallback) const
{
    return d->m_editorManager->activeEdit(fallback);
}

CodeEdit *VeskWindow::currentEdit(int mode) const
{
    return d->m_editorManager->currentEdit(mode);
}

void VeskWindow::editors(QList<Edit *> &list) const
{
    d->m_editorManager->editors(list);
}

QList<Edit *> VeskWindow::editors() const
{
    return d->m_editorManager->editors();
}

void VeskWindow::codeEditors(QList<CodeEdit *> &list) const
{
    d->m_editorManager->codeEditors(list);
}

QList<CodeEdit *> VeskWindow::codeEditors() const
{
    return d->m_editorManager->codeEditors();
}

Edit *VeskWindow::findEditor(const Path &path) const
{
    return d->m_editorManager->findEditor(path);
}

CodeEdit *VeskWindow::findCodeEditor(const Path &path, DebugModes::debugMode debugMode) const
{
    return d->m_editorManager->findCodeEditor(path, debugMode);
}

CodeEdit *VeskWindow::firstCodeEditorOfMode(DebugModes::debugMode debugMode) const
{
    return d->m_editorManager->firstCodeEditorOfMode(debugMode);
}

CodeEdit *VeskWindow::findCodeEditorBySuffix(const Path &path, DebugModes::debugMode debugMode) const
{
    return d->m_editorManager->findCodeEditorBySuffix(path, debugMode);
}

CodeEdit *VeskWindow::findCodeEditorByDebugPath(const Path &path) const
{
    return d->m_editorManager->findCodeEditorByDebugPath(path);
}

CodeEdit *VeskWindow::lastCodeEdit() const
{
    return d->m_editorManager->lastCodeEdit();
}

QList<QWidget *> VeskWindow::documentWindowsByFocus()
{
    return d->m_editorManager->documentWindowsByFocus();
}

void VeskWindow::updateEditor()
{
    for (CodeEdit *edit : codeEditors())
        edit->update();
}

void VeskWindow::clearExecutionMarkers()
{
    for (CodeEdit *edit : codeEditors()) {
        edit->setExecutionLine(-1);
        edit->update();
    }
}

// ---- modes

void VeskWindow::moveCaptionedChildrenToTabGroup(const char *className)
{
    // Only widgets with a title count as documents; an untitled one of the same class stays where
    // it is.
    for (QWidget *w : d->m_editorManager->descendants(className))
        if (!w->windowTitle().isEmpty() && d->m_documentTabGroup)
            d->m_documentTabGroup->addTab(w);
}

// Wraps the document in a frame of the workspace. A document already framed there is left alone,
// so a repeated call neither adds a second frame nor resets the position and size of the first.
void VeskWindow::Private::moveDocumentToWorkspace(QWidget *w)
{
    if (!m_mdiWorkspace || !w)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()); sub && sub->mdiArea() == m_mdiWorkspace)
        return;
    QMdiSubWindow *sub = m_mdiWorkspace->addSubWindow(w);
    // Closing the frame deletes it together with the document inside, which is why the close guard
    // has to ask first.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(new DocumentFrameCloseGuard(sub));
    sub->setWindowIcon(w->windowIcon());
    // The frame goes with its document, whether the document is deleted or carried elsewhere.
    connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    sub->move(0, 0);
    // Editors ask for little room; a document frame starts at two thirds of the workspace.
    sub->resize(documentFrameSize());
    w->show();
    sub->show();
}

// Two thirds of the central area, but at least 400 by 300. An area of 1200 by 900 gives 800 by
// 600; one of 500 by 300 would give 333 by 200 and is raised to 400 by 300.
QSize VeskWindow::Private::documentFrameSize() const
{
    // A new workspace is laid out only later: the window's central area tells its room.
    const QSize area = q->centralWidget() ? q->centralWidget()->size() : q->size();
    return QSize(qMax(area.width() * 2 / 3, 400), qMax(area.height() * 2 / 3, 300));
}

// Switches to frames in a workspace. The order matters: the active document is noted before
// anything moves, the workspace is registered before documents are moved because
// moveDocumentToWorkspace() does nothing without it, and the tab groups go last, when their pages
// have left them.
void VeskWindow::multipleDocumentInterface()
{
    QWidget *remembered = activeDocumentWindow(true);
    d->setInterfaceStyle(0);
    QSplitter *splitter = d->m_middleSplitter;
    // Taken before the workspace is created as a child of the splitter, which adds a pane. The
    // sizes are put back once the workspace holds place 0 and the document groups are gone.
    const QList<int> sizes = splitter->sizes();
    auto *workspace = new QMdiArea(splitter);
    workspace->setObjectName(QStringLiteral("vesk-mdi-workspace"));
    d->m_mdiWorkspace = workspace;
    d->m_documentArea = workspace;
    for (EditorManager::Kind kind : EditorManager::workspaceDocumentKinds())
        moveCaptionedChildrenToWorkspace(EditorManager::className(kind));
    if (d->m_webBrowser) {
        d->m_webBrowser->setAttribute(Qt::WA_DeleteOnClose);
        d->moveDocumentToWorkspace(d->m_webBrowser);
    }
    // Deleting a group deletes the pages still in it, so this must come after the documents and
    // the browser have moved. Tab groups that are not document groups, such as those of dock
    // sites, are kept.
    const QList<VeskTabGroup *> groups = findChildren<VeskTabGroup *>();
    for (VeskTabGroup *group : groups)
        if (group->isDocumentGroup())
            delete group;
    splitter->insertWidget(0, workspace);
    splitter->setSizes(sizes);
    workspace->show();
    // Delivers the pending layout events now, so that cascading works with the real size of the
    // workspace.
    QApplication::sendPostedEvents();
    workspace->cascadeSubWindows();
    // Cascading chooses sizes of its own, so the frames get their starting size again afterwards.
    for (QMdiSubWindow *sub : workspace->subWindowList())
        sub->resize(d->documentFrameSize());
    // documentStyle() already answers 0 here, so an interfaceChanged() set off by this toggle
    // finds nothing to switch.
    if (actionTable)
        actionTable->ViewMDIWorkspace->setChecked(true);
    focusWindow(remembered);
    updateGUI(nullptr);
}

// Serves both tab modes: style 1 always shows the tabs and style 2 always hides them. Going
// between 1 and 2 keeps the same tab group and changes only its hide mode; coming from the
// workspace, the documents are carried over first and the workspace is deleted after them.
void VeskWindow::tabDocumentInterface(int style)
{
    QWidget *remembered = activeDocumentWindow(true);
    d->setInterfaceStyle(style);
    QAction *toggle = actionTable ? (style == 2 ? static_cast<QAction *>(actionTable->ViewSingleWorkspace)
                                                : static_cast<QAction *>(actionTable->ViewTabbedWorkspace))
                                  : nullptr;
    if (toggle)
        toggle->setChecked(true);
    QSplitter *splitter = d->m_middleSplitter;
    const QList<int> sizes = splitter->sizes();
    // The member is still null while the group is being made, and newHorizontalTabGroup() relies
    // on that to build a main group that does not close itself when it runs empty.
    if (!d->m_documentTabGroup)
        d->m_documentTabGroup = newHorizontalTabGroup();
    splitter->insertWidget(0, d->m_documentTabGroup);
    d->m_documentTabGroup->setTabHideMode(style == 2 ? VeskTabGroup::AlwaysHide : VeskTabGroup::NeverHide);
    if (d->m_webBrowser)
        d->m_documentTabGroup->addTab(d->m_webBrowser);
    for (EditorManager::Kind kind : EditorManager::tabDocumentKinds())
        moveCaptionedChildrenToTabGroup(EditorManager::className(kind));
    // Deleting the workspace deletes its frames and whatever they still hold, so the documents
    // must have been moved to the tab group by now. The pointer is then cleared because
    // documentStyle(), stepWindow() and addWindow() take a workspace as the sign of frame mode.
    if (d->m_mdiWorkspace) {
        delete d->m_mdiWorkspace.data();
        d->m_mdiWorkspace = nullptr;
    }
    d->m_documentArea = d->m_documentTabGroup;
    splitter->setSizes(sizes);
    if (toggle)
        toggle->setChecked(true);
    focusWindow(remembered);
    updateGUI(nullptr);
}

void VeskWindow::tabbedDocumentInterface()
{
    tabDocumentInterface(1);
}

void VeskWindow::singleDocumentInterface()
{
    tabDocumentInterface(2);
}

// Reads the mode from the widgets that exist, not from the setting. The workspace is tested first
// and wins over a tab group. The answer is -1 while there is neither, which differs from all three
// modes and so makes interfaceChanged() switch.
int VeskWindow::documentStyle() const
{
    if (d->m_mdiWorkspace)
        return 0;
    if (d->m_documentTabGroup)
        return d->m_documentTabGroup->tabHideMode() == VeskTabGroup::AlwaysHide ? 2 : 1;
    return -1;
}

// Brings the document area in line with the checked toggle. If the setting changes from 1 to 0
// without a toggle, the workspace toggle is checked first, documentStyle() still answers 1, and
// multipleDocumentInterface() runs. If the area already has the mode, nothing is rebuilt.
void VeskWindow::interfaceChanged()
{
    if (!actionTable)
        return;
    // The order must follow the style values 0, 1 and 2, since the setting is used as the index
    // below.
    QAction *toggles[] = {actionTable->ViewMDIWorkspace, actionTable->ViewTabbedWorkspace,
                          actionTable->ViewSingleWorkspace};
    // Called for a change of the setting (not by a toggle), the toggles first take the setting's
    // mode, so the new choice is applied instead of the shown one again.
    // Set while the toggles take the setting's mode.
    static bool syncingToggles = false;
    // Checking a toggle below can call this method again; that inner call returns here and the
    // outer one does the switch.
    if (syncingToggles)
        return;
    if (!qobject_cast<QAction *>(sender())) {
        const int style = interfaceStyle();
        // A setting outside 0 to 2 leaves the toggles alone, and the one shown decides.
        if (style >= 0 && style <= 2) {
            syncingToggles = true;
            toggles[style]->setChecked(true);
            syncingToggles = false;
        }
    }
    // The area's own state tells whether a switch is needed: the setting may be ahead of it.
    const int current = documentStyle();
    if (actionTable->ViewTabbedWorkspace->isChecked()) {
        if (current != 1)
            tabbedDocumentInterface();
    } else if (actionTable->ViewSingleWorkspace->isChecked()) {
        if (current != 2)
            singleDocumentInterface();
    } else if (actionTable->ViewMDIWorkspace->isChecked()) {
        if (current != 0)
            multipleDocumentInterface();
    }
}

// Makes a further document group and hands it the active page and those after it from the active
// group. Until there is a main group, this also builds that one. The caller stores the result if
// it is to be the main group.
VeskTabGroup *VeskWindow::newHorizontalTabGroup()
{
    QSplitter *splitter = d->m_middleSplitter;
    auto *group = new VeskTabGroup(splitter);
    group->setDocumentGroup(true);
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    group->setInternalMargin(2);
    group->setTabHideMode(interfaceStyle() == 2 ? VeskTabGroup::AlwaysHide : VeskTabGroup::NeverHide);
    group->tabBar()->setShowIcons(false);
    group->tabBar()->setBoldCurrentTab(true);
    group->setCloseButton(true);
    // The close button closes an editor as the editor closes itself, asking about changes.
    if (QToolButton *close = group->closeButton()) {
        // The existing handler of the click is removed first; otherwise it would act on the page
        // as well as closeDocumentWindow().
        disconnect(close, &QToolButton::clicked, group, nullptr);
        connect(close, &QToolButton::clicked, group, [group] {
            if (QWidget *page = group->currentPage())
                EditorManager::closeDocumentWindow(page);
        });
    }
    // The guard object is the receiver here, so the connection ends before the window's members
    // do, and a group closing late cannot call into them.
    connect(group, &VeskTabGroup::childClosed, d->docsGuard(), [this] { refreshWindowActions(); });
    connect(group, &VeskTabGroup::tabContextMenuRequested, d->docsGuard(),
            [this](QWidget *page, const QPoint &position) { editTabContextMenuRequested(page, position); });
    // Only further groups close and delete themselves when their last tab is hidden. The main
    // group stays, even when empty, as the place for new documents.
    if (d->m_documentTabGroup) {
        group->setAttribute(Qt::WA_DeleteOnClose);
        connect(group, &VeskTabGroup::lastTabHidden, group, &QWidget::close);
    }
    if (VeskTabGroup *from = activeTabGroup(true); from && from != group) {
        const int current = from->currentPageIndex();
        QList<QWidget *> moving;
        // The pages are collected before any is moved, because each removal shifts the indexes of
        // those behind it. With five pages and page 2 current, pages 2, 3 and 4 move while 0 and 1
        // stay. A current index of -1 moves nothing.
        for (int i = qMax(current, 0); current >= 0 && i < from->count(); ++i)
            moving << from->page(i);
        for (QWidget *page : std::as_const(moving)) {
            from->removePage(page);
            group->addTab(page);
        }
    }
    // The new group was added at the end of the splitter, behind this dock site. With a main
    // group, the site and the new group the count is 3, so the site moves to index 2 and is last
    // again.
    if (QWidget *bottom = dockSite(3)) {
        splitter->insertWidget(splitter->count() - 1, bottom);
        splitter->setSizes(splitter->sizes());
    }
    group->show();
    return group;
}

// ---- navigation

void VeskWindow::windowNextClicked()
{
    // eventFilter() keeps this flag. With Control down the window selector is run; without it, the
    // step is made at once.
    if (d->m_controlKeyHeld) {
        WindowSelector selector(this, nullptr, 1);
        selector.exec();
    } else {
        stepWindow(1);
    }
}

void VeskWindow::windowPrevClicked()
{
    if (d->m_controlKeyHeld) {
        WindowSelector selector(this, nullptr, -1);
        selector.exec();
    } else {
        stepWindow(-1);
    }
}

void VeskWindow::windowNextTabGroupClicked()
{
    stepTabGroup(1);
}

void VeskWindow::windowPrevTabGroupClicked()
{
    stepTabGroup(-1);
}

// Moves by one document and wraps around at both ends, through the workspace's frames in frame
// mode and otherwise through the pages of the active tab group only.
void VeskWindow::stepWindow(int step)
{
    if (d->m_mdiWorkspace) {
        const QList<QMdiSubWindow *> list = d->m_mdiWorkspace->subWindowList();
        if (list.isEmpty())
            return;
        const int count = int(list.size());
        int position = int(list.indexOf(d->m_mdiWorkspace->currentSubWindow())) + step;
        // With four frames, stepping back from 0 gives -1, raised to 3; stepping on from 3 gives
        // 4, which the remainder turns into 0. Without this addition a negative remainder would be
        // used as an index.
        if (position < 0)
            position += count;
        QMdiSubWindow *sub = list[position % count];
        d->m_mdiWorkspace->setActiveSubWindow(sub);
        if (QWidget *w = sub->widget())
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    VeskTabGroup *group = activeTabGroup(true);
    if (!group || group->count() < 1)
        return;
    const int count = group->count();
    // Adding the count first keeps the sum from going negative: with three pages, stepping back
    // from 0 gives (0 + 3 - 1) % 3 = 2.
    group->setCurrentPage((group->currentPageIndex() + count + step) % count);
    if (QWidget *page = group->currentPage())
        page->setFocus(Qt::OtherFocusReason);
}

// The fixed round of eight places: dock sites 0 to 2, the main document group, then sites 3 to 6.
// A missing site, and the document group in frame mode, leave a null in their place, so users of
// the list must test each entry.
QList<VeskTabGroup *> VeskWindow::tabGroupCycle() const
{
    QList<VeskTabGroup *> cycle;
    for (int site : {0, 1, 2})
        cycle << (dockSite(site) ? dockSite(site)->tabGroup() : nullptr);
    cycle << (d->m_mdiWorkspace ? nullptr : d->m_documentTabGroup.data());
    for (int site : {3, 4, 5, 6})
        cycle << (dockSite(site) ? dockSite(site)->tabGroup() : nullptr);
    return cycle;
}

// Starts at the innermost tab group around the focus widget and does nothing if there is none.
// Null and hidden groups are passed over: from the document group at 3, with nothing visible at 4,
// a step of 1 reaches 5.
void VeskWindow::stepTabGroup(int step)
{
    VeskTabGroup *start = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w && !start; w = w->parentWidget())
        start = qobject_cast<VeskTabGroup *>(w);
    if (!start)
        return;
    const QList<VeskTabGroup *> cycle = tabGroupCycle();
    const int n = int(cycle.size());
    const int first = int(cycle.indexOf(start));
    int p = first;
    // Coming back to the start ends the search. A starting group that is not in the list, such as
    // a further document group, has index -1 and is never met again, so the number of rounds is
    // what ends it then.
    for (int round = 0; round < n; ++round) {
        p = (n + p + step) % n;
        if (p == first)
            return;
        VeskTabGroup *group = cycle[p];
        if (group && group->isVisible()) {
            focusWindow(group->currentPage());
            return;
        }
    }
}

// ---- closing

void VeskWindow::fileCloseClicked()
{
    if (QWidget *w = activeDocumentWindow(false))
        EditorManager::closeDocumentWindow(w);
}

void VeskWindow::windowCloseAllClicked()
{
    d->m_editorManager->closeEditors(nullptr, false);
}

void VeskWindow::closeAllUneditedWindows()
{
    d->m_editorManager->closeEditors(nullptr, true);
}

// An active browser is kept, and as it is no editor, current is null and no editor is spared. A
// browser that is not active is deleted directly, while the editors are closed through the editor
// manager.
void VeskWindow::closeOtherWindows()
{
    QWidget *active = activeDocumentWindow(true);
    Edit *current = EditorManager::asEdit(active);
    if (d->m_webBrowser && d->m_webBrowser != active) {
        delete d->m_webBrowser.data();
        d->m_webBrowser = nullptr;
    }
    d->m_editorManager->closeEditors(current, false);
}

// The active document, not the clicked page, selects the menu: the full one for a code editor,
// only the close command for another page, and none without a page or an action table.
void VeskWindow::editTabContextMenuRequested(QWidget *page, const QPoint &position)
{
    QWidget *active = activeDocumentWindow(false);
    VeskPopupMenu menu(this, nullptr);
    if (qobject_cast<CodeEdit *>(active) && actionTable) {
        menu.addAction(actionTable->WindowClose);
        menu.addAction(actionTable->WindowCloseOtherWindows);
        menu.insertSeparator();
        menu.addAction(actionTable->FileSave);
        menu.addAction(actionTable->FileSaveAs);
        menu.addAction(actionTable->FileSaveCopyAs);
        menu.addAction(actionTable->FileSaveAndClose);
        menu.insertSeparator();
        menu.addAction(actionTable->FilePrint);
    } else if (page && actionTable) {
        menu.addAction(actionTable->WindowClose);
    } else {
        return;
    }
    menu.clearAccelerators();
    menu.exec(position);
}

// ---- adding and forgetting

void VeskWindow::addWindow(QWidget *w)
{
    if (!w)
        return;
    // The property marks a window that is already watched, so adding it again does not connect
    // twice and editorDestroyed() runs once for it.
    if (!w->property("vesk-docs-watched").toBool()) {
        w->setProperty("vesk-docs-watched", true);
        connect(w, &QObject::destroyed, d->docsGuard(), [this](QObject *object) { editorDestroyed(object); });
    }
    if (d->m_mdiWorkspace) {
        d->moveDocumentToWorkspace(w);
    } else if (VeskTabGroup *group = activeTabGroup(true)) {
        group->addTab(w);
    }
    focusWindow(w);
    refreshWindowActions();
}

// Called from the destroyed signal, when only the QObject part of the window is left. The pointer
// can serve to find and drop entries, but must not be used as a widget or an editor.
void VeskWindow::editorDestroyed(QObject *object)
{
    d->m_editorManager->editorDestroyed(object);
}
