// The application-wide event filter (focus tracking, the Control key, the keypad cut and copy keys),
// the toolkit overrides for Tab, drops and geometry, the window settings, the clipboard and the
// colour scheme.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

// One value for the whole application, written by trackFocusIn() and read by activeDockSite().
// Being a QPointer, it turns null when the site is deleted.
QPointer<VeskDockSite> &activeSite()
{
    static QPointer<VeskDockSite> site;
    return site;
}

// Null while there are no settings, so every caller tests the result before using it.
EnvironmentPropertyValue *setting(EnvironmentSetting which)
{
    return environmentSettings ? environmentSettings->value(which) : nullptr;
}

// The keypad's cut and copy keys act for a code editor only: a dialog's text field or a tool
// window keeps its own minus and plus.
bool codeEditorHasFocus()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<CodeEdit *>(w))
            return true;
        // The walk ends at the focus widget's own window: a dialog opened with an editor as its
        // parent does not count as the editor.
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

VeskDockSite *VeskWindow::activeDockSite() const
{
    return activeSite();
}

bool VeskWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While the window is being torn down, or before there are actions, the handlers below would
    // use members or actions that are not there.
    if (d->m_destroying || !actionTable)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Once per key of the display: the same event reaches its window, then each widget it passes
        // on the way to the one that takes it, and each update asks the display three times.
        // Made-up keys without a time stamp update every time.
        static struct { const VeskWindow *window; QEvent::Type type; quint64 timestamp; int key; } last{};
        const bool seen = key->timestamp() != 0 && last.window == this && last.type == event->type() &&
                          last.timestamp == key->timestamp() && last.key == key->key();
        if (!seen) {
            last = {this, event->type(), key->timestamp(), key->key()};
            updateLockKeyPanes();
        }
        // windowNextClicked() and windowPrevClicked() read this to choose between the window
        // selector and a plain step.
        if (key->key() == Qt::Key_Control)
            d->m_controlKeyHeld = event->type() == QEvent::KeyPress ? 1 : 0;
        // Returning true keeps the key from the editor, which would otherwise type the sign too.
        // The Control flag and the lock key panes are updated before this point, so a taken key
        // still counts for them.
        if (event->type() == QEvent::KeyPress && d->takeKeypadKey(key))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            d->trackFocusIn(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keypad minus cuts lines and plus copies them; with Shift they append instead. The modifiers are
// compared as a whole, so a further one such as Control leaves the key alone, as does the minus of
// the main keyboard. A missing setting counts as switched off.
bool VeskWindow::Private::takeKeypadKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain = modifiers == Qt::KeypadModifier;
    const bool shifted = modifiers == (Qt::KeypadModifier | Qt::ShiftModifier);
    if ((!plain && !shifted) || (event->key() != Qt::Key_Minus && event->key() != Qt::Key_Plus))
        return false;
    EnvironmentPropertyValue *enabled = setting(EnvironmentSetting::TextEditorNumericKeypadEnabled);
    if (!enabled || !enabled->boolValue() || !codeEditorHasFocus())
        return false;
    Actions &a = *actionTable;
    VeskAction *action = event->key() == Qt::Key_Minus ? (plain ? a.EditCutLines : a.EditCutLinesAppend)
                                                       : (plain ? a.EditCopyLines : a.EditCopyLinesAppend);
    // The command runs even while its action is disabled: the editor decides.
    emit action->activated();
    event->accept();
    return true;
}

void VeskWindow::Private::trackFocusIn(QWidget *o)
{
    // Popups, the menu bar and dialogs take the focus only in passing. Leaving the state untouched
    // keeps the commands aimed at the window that had the focus before.
    if (QApplication::activePopupWidget() || o == q->menuBar() || o->window()->inherits("QDialog"))
        return;

    // Editors and dock windows move to the front of their most-recently-focused lists.
    if (dynamic_cast<Edit *>(o)) {
        m_editorManager->raiseInFocusOrder(o);
    }
    const QMap<QObject *, PropertyValue *> &docks = q->currentDockVisibilities();
    VeskDockSite *site = nullptr;
    for (QWidget *w = o; w; w = w->parentWidget()) {
        // Matches the exact class, not classes derived from it. The walk stops at the site, so
        // only dock windows between the focus widget and the site are moved forward.
        if (w->metaObject() == &VeskDockSite::staticMetaObject) {
            site = static_cast<VeskDockSite *>(w);
            break;
        }
        if (docks.contains(w)) {
            // Removing first keeps each window in the list once: focus in C turns A, B, C into C,
            // A, B.
            m_dockFocusOrder.removeAll(w);
            m_dockFocusOrder.prepend(w);
        }
    }

    // The site holding the focus is drawn active.
    QPointer<VeskDockSite> &active = activeSite();
    // Nothing is done while the focus stays within one site. The old site may have been deleted,
    // hence the test before it is set inactive.
    if (active != site) {
        if (active)
            active->setActive(false);
        active = site;
        if (site)
            site->setActive(true);
    }

    // The document tab group or the dock window that holds the focus.
    setCurrentDockWindow(nullptr);
    for (QWidget *w = o; w; w = w->parentWidget()) {
        if (w->metaObject() != &VeskTabGroup::staticMetaObject)
            continue;
        auto *group = static_cast<VeskTabGroup *>(w);
        // Only the innermost tab group counts. In a document group the current dock window stays
        // null, as set above; in a group of the focused site it becomes that site's current page.
        if (group->isDocumentGroup())
            m_editorManager->setLastTabGroup(group);
        else if (site && site->isAncestorOf(group))
            setCurrentDockWindow(site->tabGroup()->currentPage());
        break;
    }
    QWidget *dock = q->currentDockWindow();
    actionTable->WindowDockHide->setEnabled(dock != nullptr);
    actionTable->WindowDockHide->setMenuTextArgument(dock ? dock->windowTitle() : QString());

    q->updateGUI(o);
}

// Completes the focus order, then cleans it. Shown dock windows that never had the focus go to the
// end, in the map's pointer order, and hidden or unregistered ones are dropped. With A, B in the
// list, A hidden and C newly shown, the result is B, C.
QList<QWidget *> VeskWindow::dockWindowsByFocus()
{
    const QMap<QObject *, PropertyValue *> &docks = currentDockVisibilities();
    for (auto it = docks.cbegin(); it != docks.cend(); ++it) {
        auto *w = qobject_cast<QWidget *>(it.key());
        if (w && !w->inherits("QToolBar") && it.value() && it.value()->boolValue() && !d->m_dockFocusOrder.contains(w))
            d->m_dockFocusOrder.append(w);
    }
    for (auto it = d->m_dockFocusOrder.begin(); it != d->m_dockFocusOrder.end();) {
        PropertyValue *shown = docks.value(*it);
        if (!shown || !shown->boolValue())
            it = d->m_dockFocusOrder.erase(it);
        else
            ++it;
    }
    return d->m_dockFocusOrder;
}

// Child widgets pass Tab handling up to their window. Answering false here stops the focus from
// moving, so the key reaches the focused widget as an ordinary key press, as an editor needs.
bool VeskWindow::focusNextPrevChild(bool)
{
    return false;
}

void VeskWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void VeskWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // dragEnterEvent() accepts a drag with URLs of whatever kind, so local files are picked out
    // here; other URLs in the same drop are skipped.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            openFile(Path(url.toLocalFile()), true, Edit::Writable);
    event->acceptProposedAction();
}

void VeskWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    d->trackNormalGeometry();
}

void VeskWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    d->trackNormalGeometry();
}

// Remembers the rectangle of the window in its normal state only. saveSettings() stores this one,
// so a window closed while maximized still has a normal size to go back to.
void VeskWindow::Private::trackNormalGeometry()
{
    if (q->isMinimized() || q->isMaximized() || q->isFullScreen() || !actionTable || actionTable->ViewFullScreen->isChecked())
        return;
    m_normalGeometry = q->geometry();
}

void VeskWindow::saveSettings()
{
    // The toolbar state is binary data, so it is stored as Base64 text.
    if (EnvironmentPropertyValue *v = setting(EnvironmentSetting::MainWindowToolbarState))
        v->setValueText(QString::fromLatin1(saveState().toBase64()));
    if (EnvironmentPropertyValue *v = setting(EnvironmentSetting::MainWindowGeometry))
        v->setValue(d->m_normalGeometry);
    if (EnvironmentPropertyValue *v = setting(EnvironmentSetting::MainWindowState)) {
        // Full screen is tested before maximized and wins if both hold. A window that is neither
        // is stored as normal.
        const bool fulled = actionTable && actionTable->ViewFullScreen->isChecked();
        v->setValueText(fulled ? QStringLiteral("Fulled")
                               : isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    }
}

void VeskWindow::clearClipboard()
{
    QApplication::clipboard()->clear();
}

void VeskWindow::updateColorScheme()
{
    EnvironmentPropertyValue *v = setting(EnvironmentSetting::TextEditorColorScheme);
    const CodeEditColorScheme scheme = VeskCodeEdit::readColorScheme(v ? v->stringListValue() : QStringList());
    // The scheme is set for the class before the widgets are refreshed, so they redraw with the
    // new colours. The loop covers all widgets of the application, so editors and logs in hidden
    // tabs or other windows are refreshed as well.
    CodeEdit::setColorScheme(scheme);
    TextLogWidget::setSelectionColors(QColor(), scheme.selection);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *w : widgets)
        if (auto *editor = qobject_cast<CodeEdit *>(w))
            editor->updateText();
        else if (auto *log = qobject_cast<TextLogWidget *>(w))
            log->update();
}
