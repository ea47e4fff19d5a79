// The GUI state update: caption, status-bar panes and the availability of the editing, window,
// compare, file and solution actions, from the focus widget and the current editor; and the
// connections of a new code editor.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/ClipboardRingWindow.h"
#include "editors/codeedit/CodeEdit.h"
#include "foundation/ProductIdentity.h"
#include "ide/app/HelpDisplay.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowGUIState.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectSystem.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolButton>

namespace {

int captionFormat()
{
    EnvironmentPropertyValue *v =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::FileNameCaptionFormat) : nullptr;
    return v ? v->intValue() : 0;
}

// Connects when both ends exist, so a window of a later kind simply has fewer connections.
void connectIfPresent(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    if (!sender || !receiver)
        return;
    if (sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1).constData()) < 0)
        return;
    if (receiver->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + 1).constData()) < 0)
        return;
    QObject::connect(sender, signal, receiver, slot);
}

// Whether the clipboard holds text, asked of the display again only after the clipboard changed:
// each state update asked it, a round trip to the X server, or a transfer from another program
// owning the clipboard.
bool clipboardHasText()
{
    static QMetaObject::Connection watch;
    static int hasText = -1;
    if (!watch) {
        hasText = -1;
        watch = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [] { hasText = -1; });
    }
    if (hasText < 0)
        hasText = QApplication::clipboard()->text().isEmpty() ? 0 : 1;
    return hasText == 1;
}

} // namespace

void VeskWindow::updateGUI()
{
    updateGUI(nullptr);
}

void VeskWindow::updateGUI(QWidget *w)
{
    // 1. Guards: nothing changes while closing down, with the display off, under an open menu, for
    // the menu bar or inside a dialog.
    if (QCoreApplication::closingDown() || !d->m_displayEnabled || QApplication::activePopupWidget() || !actionTable)
        return;
    if (!w)
        w = QApplication::focusWidget();
    if (w && (w == menuBar() || w->window()->inherits("QDialog")))
        return;
    Actions &a = *actionTable;
    // The focus chain from w answers for the commands when no editor does.
    auto enableByFocus = [w](QAction *action, const char *slot, const char *property, const char *answer = nullptr) {
        action->setEnabled(slotReceiverQualifies(findSlotReceiver(w, slot), property, answer));
    };

    // 2. The current editor; the help browser has none.
    Edit *editor = nullptr;
    if (!w || !w->inherits("HTMLView")) {
        editor = activeEdit(false);
        if (!editor)
            editor = currentEdit(1);
    }
    CodeEdit *codeEditor = dynamic_cast<CodeEdit *>(editor);

    // 3. Title, caret pane and read-only pane.
    QString title;
    QPalette readOnlyPalette = d->m_readOnlyPane ? d->m_readOnlyPane->palette() : QPalette();
    if (editor) {
        title = captionTitle(editor->path().path(), captionFormat());
        if (editor->isModified())
            title += QLatin1String(" *");
        if (d->m_caretPane)
            d->m_caretPane->setSegmentText(0, QLatin1String("  ") + editor->positionText() + QLatin1Char(' '));
        readOnlyPalette.setColor(QPalette::WindowText,
                                 editor->isReadOnly() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Mid));
    } else {
        if (w != this)
            for (QWidget *p = w; p && p != this; p = p->parentWidget())
                if (!p->windowTitle().isEmpty()) {
                    title = p->windowTitle();
                    break;
                }
        if (d->m_caretPane) {
            d->m_caretPane->setSegmentText(0, QString());
            d->m_caretPane->setSegmentIcon(0, QIcon());
        }
        readOnlyPalette.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
    }
    if (d->m_readOnlyPane && d->m_readOnlyPane->palette() != readOnlyPalette)
        d->m_readOnlyPane->setPalette(readOnlyPalette);

    // 4. Caption.
    const QString caption = windowCaption(QString::fromUtf8(productName()), runState(), d->m_debugSession->isAutoStepping(), title);
    if (windowTitle() != caption)
        setWindowTitle(caption);

    // 5. Clipboard commands.
    auto enableByCommand = [&](const EditCommandRule &r) {
        QAction *action = a.*r.action;
        if (editor)
            action->setEnabled(editor->isActionEnabled(r.command));
        else if (r.slot)
            enableByFocus(action, r.slot, r.property, r.answer);
        else
            action->setEnabled(false);
    };
    for (const EditCommandRule &r : clipboardCommandRules)
        enableByCommand(r);
    // To a new document: as cut and copy, from a code editor only.
    a.EditCutToNewDocument->setEnabled(codeEditor && codeEditor->isActionEnabled(11));
    a.EditCopyToNewDocument->setEnabled(codeEditor && codeEditor->isActionEnabled(17));

    // 6. Window arrangement follows the document mode.
    const bool mdi = qobject_cast<QMdiArea *>(d->m_documentArea) != nullptr;
    a.WindowCascade->setEnabled(mdi);
    a.WindowTileHorizontally->setEnabled(mdi);
    a.WindowTileVertically->setEnabled(mdi);
    a.WindowNewHorizontalTabGroup->setEnabled(!mdi);

    // 7. Inserting a file and templates.
    a.EditInsertFile->setEnabled(codeEditor && codeEditor->canEdit());
    enableByCommand({&Actions::EditExpandTemplate, 111, nullptr, nullptr});

    // 8. File comparison.
    for (const FocusSlotRule &r : compareSlotRules)
        (a.*r.action)->setEnabled(findSlotReceiver(w, r.slot) != nullptr);

    // 9. Delete, select and rename.
    for (const FocusSlotRule &r : itemSlotRules)
        enableByFocus(a.*r.action, r.slot, r.property);
    a.EditSelectAll->setEnabled(codeEditor || findSlotReceiver(w, "1selectAll()"));
    a.EditGoToLine->setEnabled(codeEditor != nullptr);

    // 10. The other editing, find, file, bookmark and tree commands.
    for (const EditCommandRule &r : editCommandRules)
        enableByCommand(r);

    // 11. Paste as new document and close.
    a.EditPasteAsNewDocument->setEnabled(clipboardHasText());
    a.FileClose->setEnabled(activeDocumentWindow(false) != nullptr);

    // 12. The save commands name the file.
    const QString fileName = editor ? editor->path().fileName() : QString();
    for (VeskAction *action : {a.FileSave, a.FileSaveAs, a.FileSaveCopyAs, a.FileSaveAndClose})
        action->setMenuTextArgument(fileName);

    // 13. Solution commands.
    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    a.ProjectAddNewProject->setEnabled(solution);
    // Without a project window nothing is selected or active.
    auto *project = namedInterface<ProjectPane>("ProjectWindow");
    const bool selection = solution && project && project->currentElement();
    a.ProjectAddNewFileToSelection->setEnabled(selection);
    a.ProjectAddExistingFileToSelection->setEnabled(selection);
    a.ProjectNewFolder->setEnabled(solution && project && project->newFolderAvailable());
    a.ProjectAddNewFile->setEnabled(solution && project && project->activeProject());
    a.FileCloseSolution->setEnabled(solution);
    a.ViewProperties->setEnabled(solution);
    a.ProjectAddExistingItem->setEnabled(solution);
    a.ProjectAddLinkToSolution->setEnabled(solution);

    // 14. The multi-step undo and redo buttons follow the active code editor only.
    CodeEdit *stepEditor = currentEdit(0);
    if (d->m_undoButton)
        d->m_undoButton->setEnabled(stepEditor && stepEditor->canUndo());
    if (d->m_redoButton)
        d->m_redoButton->setEnabled(stepEditor && stepEditor->canRedo());
}

void VeskWindow::connectCodeEditor(CodeEdit *editor)
{
    if (!editor)
        return;
    // The status bar shows plain messages through the toolkit's slot.
    if (d->m_statusBar && d->m_statusBar->metaObject()->indexOfSlot("message(QString)") >= 0)
        connectIfPresent(editor, SIGNAL(message(QString)), d->m_statusBar, SLOT(message(QString)));
    else
        connectIfPresent(editor, SIGNAL(message(QString)), d->m_statusBar, SLOT(showMessage(QString)));
    connectIfPresent(editor, SIGNAL(note(QString)), d->m_statusBar, SLOT(note(QString)));
    // The window's own reactions go through the documents' guard, which goes before the documents
    // themselves are deleted with the window's children.
    QObject *guard = d->docsGuard();
    connect(editor, &CodeEdit::editorFocused, guard, [this] { editorFocused(); });
    connect(editor, &CodeEdit::finished, guard, [this, editor] { updateEditInfo(editor); });
    connect(editor, &CodeEdit::renamed, guard, [this](Edit *e) { editorRenamed(e); });
    connect(editor, &CodeEdit::saved, guard, [this](Edit *e) { editorSaved(e); });
    connectIfPresent(environmentSettings, SIGNAL(settingChanged(QString)), editor, SLOT(settingChanged(QString)));
    connectIfPresent(editor, SIGNAL(dataTipRequested(CodeEdit*,int,QString)), this,
                     SLOT(dataTipRequested(CodeEdit*,int,QString)));
    connectIfPresent(editor, SIGNAL(marginTipRequested(CodeEdit*,int)), this, SLOT(marginTipRequested(CodeEdit*,int)));
    connect(editor, qOverload<const QString &>(&CodeEdit::help), guard, [](const QString &word) {
        if (HelpContents *contents = uiHost()->helpContents())
            contents->showHelpOnKeyword(word);
    });
    connectIfPresent(editor, SIGNAL(numberOfLinesChanged(int,int)), this, SLOT(editorLinesChanged(int,int)));
    connectIfPresent(editor, SIGNAL(textCut(QString)), clipboardRingWindow, SLOT(addClipboardItem(QString)));
    connectIfPresent(editor, SIGNAL(textCopied(QString)), clipboardRingWindow, SLOT(addClipboardItem(QString)));
}
