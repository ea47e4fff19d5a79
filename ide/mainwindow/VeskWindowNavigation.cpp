// The history of source positions the user jumped from, walked back and forward like a browser's.
// The editor manager keeps the history.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"

namespace {

using SourcePosition = EditorManager::SourcePosition;

bool caretPosition(const CodeEdit *edit, SourcePosition &position)
{
    if (!edit)
        return false;
    position = {edit->path(), edit->caret().line, edit->caret().column};
    return true;
}

void updateNavigationActions(const EditorManager::SourceHistory &history)
{
    if (!actionTable)
        return;
    actionTable->SourceBrowserBack->setEnabled(!history.back.isEmpty());
    actionTable->SourceBrowserForward->setEnabled(!history.forward.isEmpty());
}

} // namespace

void VeskWindow::navigateToSourcePosition(const SourcePosition &target)
{
    EditorManager::SourceHistory &history = d->m_editorManager->sourceHistory();
    SourcePosition here;
    if (caretPosition(d->currentCodeEdit(), here)) {
        history.forward.clear();
        history.back.prepend(here);
    }
    showSourcePosition(target.file, target.line, target.column, true);
    updateNavigationActions(history);
}

void VeskWindow::sourceNavigateBack()
{
    EditorManager::SourceHistory &history = d->m_editorManager->sourceHistory();
    if (!history.back.isEmpty()) {
        SourcePosition here;
        if (caretPosition(d->currentCodeEdit(), here))
            history.forward.append(here);
        const SourcePosition target = history.back.takeFirst();
        showSourcePosition(target.file, target.line, target.column, false);
    }
    updateNavigationActions(history);
}

void VeskWindow::sourceNavigateForward()
{
    EditorManager::SourceHistory &history = d->m_editorManager->sourceHistory();
    if (!history.forward.isEmpty()) {
        SourcePosition here;
        if (caretPosition(d->currentCodeEdit(), here))
            history.back.prepend(here);
        const SourcePosition target = history.forward.takeLast();
        showSourcePosition(target.file, target.line, target.column, false);
    }
    updateNavigationActions(history);
}

void VeskWindow::sourceDropBookmark()
{
    EditorManager::SourceHistory &history = d->m_editorManager->sourceHistory();
    SourcePosition here;
    if (caretPosition(d->currentCodeEdit(), here)) {
        history.back.prepend(here);
        history.forward.clear();
    }
    updateNavigationActions(history);
}
