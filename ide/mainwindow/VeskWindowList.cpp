// Keeping the main window in step with its editors: undo and redo texts and the status panes,
// files changed on disk, Save All, the numbered window list, editor signals and the clipboard
// ring's paste.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "foundation/ProductIdentity.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

QString reloadQuestionText(const Path &path, bool modifiedHere)
{
    const QString product = QString::fromLatin1(productShortName());
    QString text = QStringLiteral("The file \"") + path.path() + QLatin1Char('"');
    if (modifiedHere)
        text += QStringLiteral(" has been modified within ") + product +
                QStringLiteral(" and has also been modified externally.");
    else
        text += QStringLiteral(" has been modified externally.");
    return text + QStringLiteral("<p>Do you want ") + product + QStringLiteral(" to re-load this file?");
}

// ---- undo and redo texts, status panes

void VeskWindow::updateEditInfo(Edit *e)
{
    TextIconLabel *caretPane = d->m_caretPane;
    if (!e) {
        if (caretPane) {
            caretPane->setSegmentText(0, QString());
            caretPane->setSegmentIcon(0, QIcon());
        }
        return;
    }
    if (e != activeEdit(false))
        return;
    if (caretPane)
        caretPane->setSegmentText(0, QStringLiteral("  ") + e->positionText() + QLatin1Char(' '));
    QToolButton *undoButton = d->m_undoButton;
    QToolButton *redoButton = d->m_redoButton;
    CodeEdit *c = currentEdit(1);
    if (!c) {
        if (undoButton)
            undoButton->setEnabled(false);
        if (redoButton)
            redoButton->setEnabled(false);
    } else {
        if (QLabel *overwrite = d->m_overwritePane) {
            QPalette palette = overwrite->palette();
            const QPalette &own = this->palette();
            palette.setColor(QPalette::WindowText,
                             CodeEdit::overwriteMode() ? own.color(QPalette::WindowText) : own.color(QPalette::Mid));
            overwrite->setPalette(palette);
        }
        if (undoButton)
            undoButton->setEnabled(c->canUndo());
        if (redoButton)
            redoButton->setEnabled(c->canRedo());
        const QString undoName = c->canUndo() ? CodeEdit::transactionName(c->undoList().first()) : QString();
        const QString redoName = c->canRedo() ? CodeEdit::transactionName(c->redoList().first()) : QString();
        const QString undoTip = c->canUndo() ? QStringLiteral("Undo ") + undoName : QStringLiteral("Can't undo");
        const QString redoTip = c->canRedo() ? QStringLiteral("Redo ") + redoName : QStringLiteral("Can't redo");
        if (actionTable) {
            actionTable->EditUndo->setToolTip(undoTip);
            actionTable->EditUndo->setMenuText(c->canUndo() ? QStringLiteral("&Undo ") + undoName
                                                            : QStringLiteral("Can't &Undo"));
            actionTable->EditRedo->setToolTip(redoTip);
            actionTable->EditRedo->setMenuText(c->canRedo() ? QStringLiteral("&Redo ") + redoName
                                                            : QStringLiteral("Can't &Redo"));
        }
        if (undoButton)
            undoButton->setToolTip(undoTip);
        if (redoButton)
            redoButton->setToolTip(redoTip);
        d->m_editorManager->selectBreakpointAtCaret(c);
    }
    updateGUI(nullptr);
}

void VeskWindow::updateEditInfo()
{
    QObject *from = sender();
    if (auto *edit = from ? dynamic_cast<Edit *>(from) : nullptr)
        updateEditInfo(edit);
}

// ---- files changed on disk

void VeskWindow::refreshEditors()
{
    if (d->m_editorManager->isRefreshing())
        return;
    d->m_editorManager->setRefreshing(true);
    // A question's event loop may close editors, so each is looked at only while it lives.
    QList<QPointer<QWidget>> windows;
    for (Edit *edit : editors())
        windows << dynamic_cast<QWidget *>(edit);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        Edit *edit = window ? dynamic_cast<Edit *>(window.data()) : nullptr;
        if (!edit)
            continue;
        const QDateTime stored = edit->lastModified();
        const QFileInfo info(edit->path().path());
        const QDateTime current = info.exists() ? info.lastModified() : QDateTime();
        if (stored.isValid() && current.isValid() && stored != current) {
            bool reload;
            if (edit->isModified()) {
                reload = ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                                reloadQuestionText(edit->path(), true), nullptr, this);
            } else {
                PropertyValue *setting = environmentSettings
                                             ? environmentSettings->value(EnvironmentSetting::TextEditorConfirmModifiedFileReload)
                                             : nullptr;
                reload = ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                                reloadQuestionText(edit->path(), false), setting, this);
            }
            if (!window)
                continue;
            if (reload)
                edit->load(edit->path());
            else
                edit->setLastModified(current);
        }
        edit->updateReadOnly();
    }
    d->m_editorManager->setRefreshing(false);
}

// ---- saving all

bool VeskWindow::saveAll()
{
    bool ok = true;
    QList<QPointer<QWidget>> windows;
    for (Edit *edit : editors())
        windows << dynamic_cast<QWidget *>(edit);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        Edit *edit = window ? dynamic_cast<Edit *>(window.data()) : nullptr;
        if (!edit || !edit->isModified())
            continue;
        if (!edit->save())
            ok = false;
        d->m_editorManager->updateSourceControlStatus(edit->path());
    }
    return ok;
}

void VeskWindow::fileSaveAllClicked()
{
    d->m_editorManager->saveSolutionIfLoaded();
    saveAll();
    saveSession();
    refreshEditors();
}

void VeskWindow::fileSaveAllAndExit()
{
    d->m_editorManager->saveSolutionIfLoaded();
    const bool saved = saveAll();
    saveSession();
    if (saved)
        close();
}

// ---- window list

void VeskWindow::refreshWindowActions()
{
    d->m_editorManager->refreshWindowActions();
}

void VeskWindow::selectEditorByIndex()
{
    QObject *from = sender();
    if (!from || !from->inherits("VeskAction"))
        return;
    const QVariant index = from->property(windowActionTagProperty);
    int position = index.isValid() ? index.toInt() : -1;
    if (position < 0) {
        // The window-list actions are numbered by their object names as well.
        const QString name = from->objectName();
        if (name.startsWith(QStringLiteral("ShowWindow")))
            position = name.mid(10).toInt() - 1;
    }
    const QList<Edit *> list = editors();
    if (position >= 0 && position < list.size())
        focusEdit(list[position]);
}

// ---- editor signals

void VeskWindow::editorFocused()
{
    if (!d->m_displayEnabled)
        return;
    refreshWindowActions();
    if (Edit *active = activeEdit(false))
        d->m_editorManager->selectProjectFile(active->path());
}

void VeskWindow::editorRenamed(Edit *e)
{
    if (e)
        e->setCaption(e->path().fileName());
}

void VeskWindow::editorSaved(Edit *e)
{
    if (e)
        emit fileSaved(e->path());
}

void VeskWindow::pasteTextIntoEditor(const QString &text)
{
    CodeEdit *edit = currentEdit(1);
    if (!edit || !edit->checkEditable())
        return;
    // One transaction of the kind "Paste", so one Undo removes it.
    edit->insertPastedText(text);
}

// ---- neighbours

void VeskWindow::windowWindowsClicked()
{
    if (auto *w = qobject_cast<QWidget *>(GUIBuilder::namedObject(QStringLiteral("windowsWindow"))))
        focusWindow(w);
}
