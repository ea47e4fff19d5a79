// The main window's side of the tool windows: the pages of the output window and where their
// results lead, find and replace in files, and the edits of files that logs and bookmarks follow.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowDocking.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectSystem.h"
#include "ui/base/DiagnosticData.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QDialog>
#include <QTimer>

namespace {

FindFilesPane *findFilesPane(QDialog *dialog)
{
    return dynamic_cast<FindFilesPane *>(dialog);
}

// A page of the output window whose located results, messages and status texts go to the main
// window, and whose line tracker follows the edits of files.
void addLogPage(VeskWindow *window, QWidget *log, const QString &caption, bool statusTexts)
{
    if (!log)
        return;
    if (OutputPane *output = window->outputPane())
        output->addLog(caption, log);
    connectBySignature(log, "locateResult(DiagnosticData)", window, "locateOutputLogResult(DiagnosticData)");
    connectBySignature(log, "message(QString)", window, "showMessage(QString)");
    if (statusTexts) {
        connectBySignature(log, "error(QString)", window->veskStatusBar(), "error(QString)");
        connectBySignature(log, "warning(QString)", window->veskStatusBar(), "warning(QString)");
        connectBySignature(log, "note(QString)", window->veskStatusBar(), "note(QString)");
    }
    connectBySignature(window, "fileLinesChanged(Path,int,int)", log, "fileLinesChanged(Path,int,int)");
}

} // namespace

void VeskWindow::setFindFilesDialogMaker(std::function<QDialog *()> make)
{
    if (!d->m_findFilesDialog)
        d->m_makeFindFilesDialog = std::move(make);
}

void VeskWindow::setFindFilesDialog(QDialog *dialog)
{
    d->m_makeFindFilesDialog = nullptr;
    d->m_findFilesDialog = dialog;
    if (dialog)
        connectBySignature(dialog, "message(QString)", this, "showMessage(QString)");
}

OutputPane *VeskWindow::outputPane() const
{
    if (auto *output = dynamic_cast<OutputPane *>(panes().pane(QStringLiteral("OutputWindow"))))
        return output;
    const QList<QObject *> outputs = connectionPeers("OutputWindow");
    return outputs.isEmpty() ? nullptr : dynamic_cast<OutputPane *>(outputs.first());
}

QWidget *VeskWindow::outputWindow() const
{
    if (OutputPane *output = outputPane())
        return output->widget();
    const QList<QObject *> outputs = connectionPeers("OutputWindow");
    return outputs.isEmpty() ? nullptr : qobject_cast<QWidget *>(outputs.first());
}

void VeskWindow::addOutputLog(QWidget *log, const QString &caption)
{
    addLogPage(this, log, caption, true);
}

void VeskWindow::addPlainOutputLog(QWidget *log, const QString &caption)
{
    addLogPage(this, log, caption, false);
}

void VeskWindow::showOutputLog(const QString &caption)
{
    OutputPane *output = outputPane();
    if (!output)
        return;
    output->showLog(caption);
    showWindow(output->widget(), true);
}

void VeskWindow::showBuildLog()
{
    showOutputLog(QStringLiteral("&Build Log"));
}

void VeskWindow::showTargetLog()
{
    showOutputLog(QStringLiteral("&Target Log"));
}

void VeskWindow::locateOutputLogResult(const DiagnosticData &result)
{
    if (!result.path.isEmpty())
        locateTextEditor(result.path.path(), -1, result.line);
    if (!d->m_statusBar)
        return;
    switch (result.level) {
    case 1:
        d->m_statusBar->find(result.text);
        break;
    case 2:
        d->m_statusBar->note(result.text);
        break;
    case 3:
        d->m_statusBar->warning(result.text);
        break;
    case 4:
    case 5:
        d->m_statusBar->error(result.text);
        break;
    default:
        d->m_statusBar->showMessage(result.text);
        break;
    }
}

QList<CodeEdit *> VeskWindow::openCodeEdits() const
{
    QList<CodeEdit *> edits;
    for (CodeEdit *edit : findChildren<CodeEdit *>())
        if (edit->inherits(EditorManager::codeEditorClassName))
            edits.append(edit);
    return edits;
}

void VeskWindow::editorLinesChanged(int line, int delta)
{
    auto *edit = qobject_cast<CodeEdit *>(sender());
    if (edit && edit->inherits(EditorManager::codeEditorClassName))
        emit fileLinesChanged(edit->path(), line, delta);
}

void VeskWindow::findInFiles()
{
    saveAll();
    QDialog *dialog = d->findFilesDialog();
    if (!dialog)
        return;
    FindFilesPane *pane = findFilesPane(dialog);
    if (CodeEdit *code = currentEdit(1); code && pane)
        pane->setFindText(code->currentWord());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void VeskWindow::findInProjectDirectoryFiles()
{
    // The folder of the project the explorer selects, else of the active project; findInFiles then
    // saves the editors and takes the find text.
    FindFilesPane *pane = findFilesPane(d->findFilesDialog());
    if (pane && theProjectSystem) {
        QString folder;
        for (ProjectElement *element : {selectedElement(), activeProject()})
            if (element && folder.isEmpty())
                folder = theProjectSystem->projectDirectoryOf(element);
        if (!folder.isEmpty())
            pane->setFolder(folder);
    }
    findInFiles();
}

void VeskWindow::replaceInFiles()
{
    // The find window in its Replace In Files mode, which replaces in the active document.
    auto *find = qobject_cast<QWidget *>(GUIBuilder::namedObject(QStringLiteral("FindWindow")));
    if (!find)
        return;
    focusWindow(find);
    CodeEdit *code = currentEdit(1);
    if (auto *pane = dynamic_cast<FindPane *>(find))
        pane->startReplaceInFiles(code ? code->currentWord() : QString());
}

bool VeskWindow::stopSearches()
{
    // One not made yet runs no search.
    FindFilesPane *dialog = findFilesPane(d->m_findFilesDialog);
    bool running = dialog && dialog->stopSearch();
    for (QObject *find : connectionPeers("FindWindow"))
        if (auto *pane = dynamic_cast<FindPane *>(find))
            running = pane->stopSearch() || running;
    if (running)
        QTimer::singleShot(0, this, &QWidget::close);
    return running;
}
