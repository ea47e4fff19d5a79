// The project window's source-control commands: connecting, the rows' states, the file operations
// on one row or a whole branch, differences, merging, the explorer and opening a solution from the
// repository. The owner does the work; the window hands it the tree's rows and shows its questions.

#include "ide/windows/project/ProjectWindow.h"
#include "ide/windows/project/ProjectWindowSourceControl.h"

#include "editors/codeedit/Edit.h"
#include "editors/diff/DiffDocument.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/SourceCodeControlDialogs.h"
#include "ide/windows/sourcecontrol/SourceCodeControlCompare.h"
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"
#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "foundation/ProductIdentity.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

EnvironmentPropertyValue *sourceControlSetting(EnvironmentSetting which)
{
    return environmentSettings ? environmentSettings->value(which) : nullptr;
}

QStringList commandSetting(EnvironmentSetting which)
{
    EnvironmentPropertyValue *value = sourceControlSetting(which);
    return value ? value->stringListValue() : QStringList();
}

QList<ProjectItem *> childItems(QTreeWidgetItem *row)
{
    QList<ProjectItem *> rows;
    for (int i = 0; row && i < row->childCount(); ++i)
        rows << static_cast<ProjectItem *>(row->child(i));
    return rows;
}

bool isBranch(const ProjectItem *row) { return row->kind() == Solution || row->kind() == Project || row->kind() == Folder; }

// A box whose buttons carry the texts given; the index pressed.
int askWithButtons(QWidget *parent, const QString &caption, const QString &text, const QStringList &buttons,
                   int defaultButton, int escape)
{
    const int codes[] = {VeskMessageBox::Yes, VeskMessageBox::No, VeskMessageBox::YesAll};
    int button[3] = {0, 0, 0};
    for (int i = 0; i < int(buttons.size()) && i < 3; ++i)
        button[i] = codes[i] | (i == defaultButton ? VeskMessageBox::Default : 0) |
                    (i == escape ? VeskMessageBox::Escape : 0);
    VeskMessageBox box(caption, text, VeskMessageBox::Information, button[0], button[1], button[2], nullptr, parent);
    box.setObjectName(QStringLiteral("sc-question"));
    for (int i = 0; i < int(buttons.size()) && i < 3; ++i)
        if (QPushButton *b = box.button(i))
            b->setText(buttons.at(i));
    box.adjustSize();
    const int answer = box.exec() & VeskMessageBox::ButtonMask;
    for (int i = 0; i < 3; ++i)
        if ((codes[i]) == answer)
            return i;
    return escape;
}

// The property pane's source-control values: one set of classes for the process.
enum SourceCodeControlValue { CheckedOutValue, DifferentValue, OldVersionValue, StatusValue, ProviderStatusValue,
                              FilePathValue, LocalRevisionValue, RemoteRevisionValue, SourceCodeControlValueCount };

PropertyClass *sourceCodeControlClass(int which)
{
    static PropertyClass *classes[SourceCodeControlValueCount] = {};
    if (!classes[0]) {
        struct Row
        {
            const char *name;
            int type;
            const char *displayName, *description;
        };
        static const Row rows[SourceCodeControlValueCount] = {
            {"sccs_checked_out", PropertyClass::Boolean, "Checked Out", "Is the local file a checkedout."},
            {"sccs_different", PropertyClass::Boolean, "Different", "Is the local file different to the latest version."},
            {"sccs_old_version", PropertyClass::Boolean, "Old Version", "Is the local version older than latest version."},
            {"sccs_status", PropertyClass::String, "Status", "The source control status of the local file."},
            {"sccs_provider_status", PropertyClass::String, "Provider Status",
             "The source control provider status of the local file."},
            {"sccs_file_path", PropertyClass::String, "File Path", "The remote file path."},
            {"sccs_local_revision", PropertyClass::String, "Local Revision", "The local revision of the file."},
            {"sccs_remote_revision", PropertyClass::String, "Remote Revision", "The remote revision of the file."},
        };
        for (int i = 0; i < SourceCodeControlValueCount; ++i)
            classes[i] = new PropertyClass(QString::fromLatin1(rows[i].name), rows[i].type,
                                           QStringLiteral("Source Control Options"),
                                           QString::fromLatin1(rows[i].displayName),
                                           QString::fromLatin1(rows[i].description));
    }
    return classes[which];
}

QString yesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The values in the pane's order; the check-out value only for a provider that checks out.
QList<std::pair<int, QString>> sourceCodeControlValues(const SourceCodeControlFileStatus &status, bool usesCheckOut)
{
    QList<std::pair<int, QString>> values;
    if (usesCheckOut)
        values.append({CheckedOutValue, yesNo(status.checkedOut)});
    values.append({DifferentValue, yesNo(status.different)});
    values.append({OldVersionValue, yesNo(status.oldVersion)});
    values.append({StatusValue, status.statusText});
    values.append({ProviderStatusValue, status.providerStatus});
    values.append({FilePathValue, status.repositoryPath});
    values.append({LocalRevisionValue, status.localRevision});
    values.append({RemoteRevisionValue, status.remoteRevision});
    return values;
}

} // namespace

// The owner's questions as the window's dialogs, its progress in the main window's display and the
// files' states in the tree's rows.
class ProjectWindowSourceControlHost final : public SourceCodeControlHost
{
public:
    explicit ProjectWindowSourceControlHost(ProjectWindow &window) : m_window(window) {}

    std::optional<SourceCodeControlLogin> askLogin(const SourceCodeControlLogin &shown, const QStringList &databases,
                                                   const QString &repositoryName, const QString &browseFilter) override
    {
        SourceCodeControlLoginDialog dialog(&m_window, shown.user, shown.password, shown.database, databases, repositoryName,
                                            browseFilter);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return SourceCodeControlLogin{dialog.userEdit()->text(), dialog.passwordEdit()->text(),
                                      dialog.databaseCombo()->currentText()};
    }
    std::optional<std::pair<QString, QString>> askRoots(const QString &local, const QString &repository) override
    {
        SourceCodeControlRootMappingsDialog dialog(&m_window, local, repository, m_window.m_sourceControl->provider());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::make_pair(dialog.localEdit()->text(), dialog.remoteEdit()->text());
    }
    bool confirmSessionLogin(const QString &database, const QString &local, const QString &repository) override
    {
        return VeskMessageBox::warning(
                   &m_window, QStringLiteral("Connect to Source Control"),
                   QStringLiteral("The solution's session connects to ") + database + QStringLiteral(" and maps the local folder ") +
                       QDir::toNativeSeparators(local) + QStringLiteral(" to the repository folder ") + repository +
                       QStringLiteral(".\nThat folder is no working copy of it: connecting fetches files into it.\n\nConnect?"),
                   VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape) ==
               VeskMessageBox::Yes;
    }
    void showError(const QString &title, const QString &text) override
    {
        VeskMessageBox::warning(&m_window, title, text, VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    }
    void statusesReset() override
    {
        if (ProjectItem *top = m_window.getTopProjectItem())
            m_window.resetSourceCodeControlStatusTree(top);
        m_window.updateStatusColumn();
        if (ProjectItem *top = m_window.getTopProjectItem())
            m_window.queryShownStatuses(top);
        m_window.refresh();
    }
    int ask(const QString &caption, const QString &text, const QStringList &buttons, int defaultButton, int escape) override
    {
        return askWithButtons(&m_window, caption, text, buttons, defaultButton, escape);
    }
    std::optional<FileListAnswer> chooseFiles(int operation, QList<SourceCodeControlFile> &files, bool offerInhibit) override
    {
        SourceCodeControlMultiDialog dialog(&m_window, operation, offerInhibit);
        QTreeWidgetItem *last = nullptr;
        for (const SourceCodeControlFile &file : std::as_const(files))
            last = new SourceCodeControlMultiDialogCheckBoxItem(dialog.listView(), last, static_cast<ProjectItem *>(file.tag));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QList<SourceCodeControlMultiDialogCheckBoxItem *> items = dialog.items();
        for (qsizetype i = 0; i < files.size() && i < items.size(); ++i)
            files[i].ticked = items.at(i)->isOn();
        return FileListAnswer{dialog.comment(), dialog.dontShowCheck() && dialog.dontShowCheck()->isChecked()};
    }
    std::optional<DifferentAnswer> askDifferent(const QString &caption, const QString &text, bool offerMerge) override
    {
        SourceCodeControlDifferentDialog question(&m_window, caption, text, offerMerge);
        if (question.exec() != QDialog::Accepted)
            return std::nullopt;
        return DifferentAnswer{question.choice(), question.applyToAll()};
    }
    bool confirmMergeOverwrite(const QString &localFile) override
    {
        return VeskMessageBox::warning(&m_window, QStringLiteral("Save Merge"),
                                       QStringLiteral("Do you want to overwrite ") + QDir::toNativeSeparators(localFile) +
                                           QStringLiteral(" with the merged file"),
                                       VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape) ==
               VeskMessageBox::Yes;
    }
    void progress(int done, int total) override { m_window.sourceCodeControlProgress(done, total); }
    void fileStatusChanged(const SourceCodeControlFile &file) override
    {
        if (auto *row = static_cast<ProjectItem *>(file.tag))
            row->setSourceCodeControlStatus(file.status);
    }

private:
    ProjectWindow &m_window;
};

void ProjectWindow::makeSourceCodeControl()
{
    m_sourceControlHost = std::make_unique<ProjectWindowSourceControlHost>(*this);
    m_sourceControl = std::make_unique<SourceCodeControlOwner>(*m_sourceControlHost);
    if (sourceCodeControlProviders)
        sourceCodeControlProviders->bind(m_sourceControl.get());
    // Back in the IDE after working elsewhere (a commit from another working copy, a file changed
    // by a tool): the states are asked again.
    // Not while a dialog is up or an operation runs: they hold the states they were shown.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isSourceCodeControlOpen() && !m_sourceControl->isBusy() &&
            !QApplication::activeModalWidget())
            refreshSourceCodeControlStatus();
    });
}

SourceCodeControlConnection &ProjectWindow::sourceCodeControl() const { return m_sourceControl->connection(); }

bool ProjectWindowProjectFileNotFoundErrorHandler::fileNotFound(const QString &path)
{
    return m_connection.fetchMissingFile(path);
}

bool ProjectWindow::isSourceCodeControlOpen() const { return m_sourceControl && m_sourceControl->isOpen(); }

bool ProjectWindow::showsSourceCodeControlStatus() const
{
    EnvironmentPropertyValue *value = sourceControlSetting(EnvironmentSetting::ProjectExplorerShowSourceCodeControlStatus);
    return value ? value->boolValue() : shows("ProjectExplorerShowSourceCodeControlStatus");
}

void ProjectWindow::showSourceCodeControlError() { m_sourceControl->showProviderError(); }

// Connecting

void ProjectWindow::openSourceCodeControlSystem()
{
    const QString folder = theProjectSystem && theProjectSystem->hasSolution()
                               ? QFileInfo(theProjectSystem->solutionFilePath()).absolutePath()
                               : QString();
    m_sourceControl->connection().open(folder);
}

void ProjectWindow::closeSourceCodeControlSystem()
{
    m_sourceControl->connection().close();
    updateSourceCodeControlActions();
}

void ProjectWindow::refreshSourceCodeControlStatus() { m_sourceControl->connection().refresh(); }

// The Status column follows the connection and the display setting; it is the last column.
void ProjectWindow::updateStatusColumn()
{
    const bool on = isSourceCodeControlOpen() && showsSourceCodeControlStatus();
    QStringList labels;
    for (int i = 0; i < m_listView->columnCount(); ++i)
        labels << m_listView->headerItem()->text(i);
    const int shown = int(labels.indexOf(QStringLiteral("Status")));
    if (on == (shown > 0)) {
        ProjectItem::statusColumn = on ? shown : 0;
        return;
    }
    if (on) {
        ProjectItem::statusColumn = int(labels.size());
        labels << QStringLiteral("Status");
    } else {
        labels.removeAt(shown);
        ProjectItem::statusColumn = 0;
        if (ProjectItem::codeColumn > shown)
            --ProjectItem::codeColumn;
    }
    m_listView->setColumnCount(int(labels.size()));
    m_listView->setHeaderLabels(labels);
    if (on)
        m_listView->header()->setSectionResizeMode(ProjectItem::statusColumn, QHeaderView::ResizeToContents);
}

// Rows' states

void ProjectWindow::updateSourceCodeControlStatus(ProjectItem *row)
{
    if (!row || row->sourceCodeControlState() == SourceCodeControlNone || !isSourceCodeControlOpen())
        return;
    const QString path = QDir::fromNativeSeparators(row->filePath());
    if (path.isEmpty())
        return;
    row->setSourceCodeControlStatus(m_sourceControl->fileStatus(path));
}

void ProjectWindow::queryChildStatuses(ProjectItem *row)
{
    if (!row || (row->kind() != Project && row->kind() != Folder) || !isSourceCodeControlOpen() ||
        !showsSourceCodeControlStatus())
        return;
    QList<ProjectItem *> files;
    for (ProjectItem *child : childItems(row))
        if (child->kind() == File)
            files << child;
    if (files.isEmpty())
        return;
    const int total = int(files.size());
    int step = 0;
    sourceCodeControlProgress(0, total);
    for (ProjectItem *file : std::as_const(files)) {
        sourceCodeControlProgress(++step, 0);
        if (file->sourceCodeControlState() == SourceCodeControlUnknown)
            updateSourceCodeControlStatus(file);
    }
    sourceCodeControlProgress(total, 0);
}

// The rows the tree shows: the solution and the files of opened projects and folders.
void ProjectWindow::queryShownStatuses(ProjectItem *row)
{
    if (!isSourceCodeControlOpen() || !showsSourceCodeControlStatus())
        return;
    if (row->sourceCodeControlState() == SourceCodeControlUnknown)
        updateSourceCodeControlStatus(row);
    if (row->kind() == Solution || row->isExpanded())
        for (ProjectItem *child : childItems(row))
            if (isBranch(child) ? row->isExpanded() || row->kind() == Solution : row->isExpanded())
                queryShownStatuses(child);
}

void ProjectWindow::resetSourceCodeControlStatusTree(ProjectItem *row)
{
    row->resetSourceCodeControlStatus();
    for (ProjectItem *child : childItems(row))
        resetSourceCodeControlStatusTree(child);
}

int ProjectWindow::countFileRows(ProjectItem *row)
{
    int n = row->kind() == Solution || row->kind() == File ? 1 : 0;
    if (isBranch(row))
        for (ProjectItem *child : childItems(row))
            n += countFileRows(child);
    return n;
}

void ProjectWindow::fileSaved(const Path &path)
{
    if (!isSourceCodeControlOpen())
        return;
    ProjectItem *row = nullptr;
    for (ProjectItem *remembered : std::as_const(m_fileItems))
        if (Path(QDir::fromNativeSeparators(remembered->filePath())) == path)
            row = remembered;
    if (!row && theProjectSystem && theProjectSystem->hasSolution())
        row = findItem(theProjectSystem->findElementByFile(theProjectSystem->root(), path));
    if (row) {
        if (row->sourceCodeControlState() == SourceCodeControlUnknown)
            updateSourceCodeControlStatus(row);
        if (row->sourceCodeControlState() == Controlled) {
            m_sourceControl->refreshStatus(row->sourceCodeControlStatus().relativePathComponents);
            updateSourceCodeControlStatus(row);
        }
    }
    refresh();
}

void ProjectWindow::updateSourceCodeControlStatus(const Path &path) { fileSaved(path); }

// The actions

void ProjectWindow::updateSourceCodeControlActions()
{
    if (!actionTable)
        return;
    const bool provider = m_sourceControl->hasProvider();
    const bool connected = provider && isSourceCodeControlOpen();
    ProjectItem *row = currentItem();
    bool add = false, checkIn = false, checkOut = false, undo = false, get = false, diffs = false, merge = false,
         controlled = false, branch = false;
    const bool usesCheckOut = m_sourceControl->usesCheckOut();
    if (connected && row && countFileRows(row) > 0) {
        if (row->sourceCodeControlState() == SourceCodeControlUnknown)
            updateSourceCodeControlStatus(row);
        const SourceCodeControlFileStatus &status = row->sourceCodeControlStatus();
        if (row->sourceCodeControlState() == NotControlled) {
            add = true;
        } else if (row->sourceCodeControlState() == Controlled) {
            controlled = true;
            if (usesCheckOut) {
                checkIn = undo = status.checkedOut;
                checkOut = !status.checkedOut;
            } else {
                checkIn = true;
            }
            if (status.different || status.oldVersion) {
                get = diffs = true;
                merge = !commandSetting(EnvironmentSetting::SourceCodeControlMergeCommand).isEmpty();
            }
        }
        branch = isBranch(row);
    }
    const std::pair<QAction *, bool> states[] = {
        {actionTable->SourceControlConnect, provider},
        {actionTable->SourceControlOpenSolution, provider},
        {actionTable->SourceControlDisconnect, connected},
        {actionTable->SourceControlShowExplorer, connected},
        {actionTable->SourceControlRefreshStatus, connected && row},
        {actionTable->SourceControlShowStatus, connected && row},
        {actionTable->SourceControlAddToSourceControl, add},
        {actionTable->SourceControlCheckIn, checkIn},
        {actionTable->SourceControlCheckOut, checkOut},
        {actionTable->SourceControlUndoCheckOut, undo},
        {actionTable->SourceControlGetLatest, get},
        {actionTable->SourceControlShowDiffs, diffs},
        {actionTable->SourceControlMerge, merge},
        {actionTable->SourceControlRemoveFromSourceControl, controlled},
        {actionTable->SourceControlShowHistory, controlled},
        {actionTable->SourceControlAddToSourceControlRecursive, branch},
        {actionTable->SourceControlCheckInRecursive, branch},
        {actionTable->SourceControlGetLatestRecursive, branch},
        {actionTable->SourceControlCheckOutRecursive, branch && usesCheckOut},
        {actionTable->SourceControlUndoCheckOutRecursive, branch && usesCheckOut},
    };
    for (const auto &[action, on] : states)
        enable(action, on);
}

// The file operations

void ProjectWindow::runSourceCodeControlCommand(int operation, bool recursive)
{
    ProjectItem *row = currentItem();
    if (!row || !isSourceCodeControlOpen())
        return;
    m_solutionFileTimes = solutionFileTimes();
    executeSourceCodeControlOperation(operation, row, recursive, SourceCodeControlOwner::inhibitSetting(operation));
    checkProjectChanged();
    refresh();
    if (EditorsInterface *editors = editorsInterface())
        editors->refreshEditors();
}

// The solution file and the solution files it links, each with its modification time.
QMap<QString, qint64> ProjectWindow::solutionFileTimes() const
{
    QMap<QString, qint64> times;
    if (!theProjectSystem || !theProjectSystem->hasSolution())
        return times;
    const std::function<void(ProjectElement *)> walk = [&](ProjectElement *element) {
        for (ProjectElement *child = element->firstChild(); child; child = child->nextSibling())
            if (child->type() == ProjectElement::Solution) {
                const QString path = child->filePath();
                if (!path.isEmpty())
                    times.insert(path, QFileInfo(path).lastModified().toMSecsSinceEpoch());
                walk(child);
            }
    };
    const QString path = theProjectSystem->solutionFilePath();
    times.insert(path, QFileInfo(path).lastModified().toMSecsSinceEpoch());
    walk(theProjectSystem->root());
    return times;
}

void ProjectWindow::checkProjectChanged()
{
    const QMap<QString, qint64> now = solutionFileTimes();
    if (now.isEmpty() || now == m_solutionFileTimes) {
        m_solutionFileTimes = now;
        return;
    }
    const QString name = QString::fromUtf8(productShortName());
    const QString text =
        theProjectSystem->isSolutionModified()
            ? QStringLiteral("The project has been modified within ") + name +
                  QStringLiteral(" and has also been modified externally.<p>Do you want ") + name +
                  QStringLiteral(" to re-load the project?")
            : QStringLiteral("The project has been modified externally.<p>Do you want ") + name +
                  QStringLiteral(" to re-load the project?");
    // The answer No takes these times as the new reference: the question comes once per change.
    m_solutionFileTimes = now;
    if (!ConfirmDialog::confirm(QStringLiteral("Project Modified Externally"), text, nullptr, this))
        return;
    const QString path = theProjectSystem->solutionFilePath();
    if (m_reloadSolution) {
        m_reloadSolution(path);
        return;
    }
    closeSolution();
    loadSolution(path);
}

void ProjectWindow::addToSourceControl() { runSourceCodeControlCommand(Add, false); }
void ProjectWindow::checkOut() { runSourceCodeControlCommand(CheckOut, false); }
void ProjectWindow::checkInTo() { runSourceCodeControlCommand(CheckIn, false); }
void ProjectWindow::undoCheckOut() { runSourceCodeControlCommand(UndoCheckOut, false); }
void ProjectWindow::getLatest() { runSourceCodeControlCommand(GetLatest, false); }
void ProjectWindow::addToSourceControlRecursive() { runSourceCodeControlCommand(Add, true); }
void ProjectWindow::checkOutRecursive() { runSourceCodeControlCommand(CheckOut, true); }
void ProjectWindow::checkInToRecursive() { runSourceCodeControlCommand(CheckIn, true); }
void ProjectWindow::undoCheckOutRecursive() { runSourceCodeControlCommand(UndoCheckOut, true); }
void ProjectWindow::getLatestRecursive() { runSourceCodeControlCommand(GetLatest, true); }

// The File and Solution rows of the branch in the tree's order, their states asked; the owner
// picks the ones its operation lists.
void ProjectWindow::fillSourceCodeControlDialog(QList<SourceCodeControlFile> &files, int operation, ProjectItem *row,
                                                bool recursive)
{
    if (row->kind() == File || row->kind() == Solution) {
        if (recursive)
            sourceCodeControlProgress(++m_fillProgress, 0);
        if (row->sourceCodeControlState() == SourceCodeControlUnknown)
            updateSourceCodeControlStatus(row);
        files.append({QDir::toNativeSeparators(row->filePath()), row->sourceCodeControlStatus(), row});
    }
    if (recursive && isBranch(row))
        for (ProjectItem *child : childItems(row))
            fillSourceCodeControlDialog(files, operation, child, recursive);
}

bool ProjectWindow::executeSourceCodeControlOperation(int operation, ProjectItem *row, bool recursive,
                                                      EnvironmentPropertyValue *inhibit)
{
    if (!row || !m_sourceControl->hasProvider() || !isSourceCodeControlOpen())
        return false;
    const SourceCodeControlOwner::Busy busy(*m_sourceControl);
    // Asking the states of a whole branch takes a while: the main window's display counts its files.
    const int count = recursive ? countFileRows(row) : 0;
    m_fillProgress = 0;
    if (recursive)
        sourceCodeControlProgress(0, count);
    QList<SourceCodeControlFile> files;
    fillSourceCodeControlDialog(files, operation, row, recursive);
    if (recursive)
        sourceCodeControlProgress(count, 0);
    return m_sourceControl->run(operation, files, inhibit);
}

// Differences and merging

bool ProjectWindow::saveRowIfModified(ProjectItem *row)
{
    if (row->kind() == Solution) {
        ProjectElement *solution = row->element();
        return !solution || !solution->isModified(false) || saveSolution();
    }
    if (row->kind() != File && row->kind() != OutputFile)
        return true;
    EditorsInterface *editors = editorsInterface();
    Edit *edit = editors ? editors->findEditor(Path(QDir::fromNativeSeparators(row->filePath()))) : nullptr;
    return !edit || !edit->isModified() || edit->save();
}

namespace {

SourceCodeControlCompare::File compareFile(const ProjectItem *row)
{
    const SourceCodeControlFileStatus &status = row->sourceCodeControlStatus();
    return {status.relativePathComponents, QFileInfo(QDir::fromNativeSeparators(row->filePath())).absoluteFilePath(),
            status.repositoryPath, status.localRevision, status.remoteRevision};
}

} // namespace

void ProjectWindow::showDifferences()
{
    const SourceCodeControlOwner::Busy busy(*m_sourceControl);
    ProjectItem *row = currentItem();
    if (!row || !m_sourceControl->hasProvider() || row->sourceCodeControlState() != Controlled || !saveRowIfModified(row))
        return;
    SourceCodeControlCompare compare = m_sourceControl->compare();
    const SourceCodeControlCompare::File file = compareFile(row);
    const SourceCodeControlCompare::Difference difference =
        compare.showDifferences(file, commandSetting(EnvironmentSetting::SourceCodeControlDiffCommand));
    if (!difference.fetched || difference.toolRan)
        return;
    if (commandSetting(EnvironmentSetting::SourceCodeControlDiffCommand).isEmpty() && difference.identical) {
        VeskMessageBox::information(this, QStringLiteral("File Difference"), QStringLiteral("Files are identical"),
                                    VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return;
    }
    if (!difference.toolRan)
        DiffDialog::showTexts(this, file.repositoryPath, QFileInfo(file.localFile).fileName(),
                              difference.remoteLines.join(QLatin1Char('\n')), difference.localLines.join(QLatin1Char('\n')));
}

void ProjectWindow::merge()
{
    const SourceCodeControlOwner::Busy busy(*m_sourceControl);
    ProjectItem *row = currentItem();
    const QStringList command = commandSetting(EnvironmentSetting::SourceCodeControlMergeCommand);
    if (!row || !m_sourceControl->hasProvider() || row->sourceCodeControlState() != Controlled || command.isEmpty() ||
        !saveRowIfModified(row))
        return;
    SourceCodeControlCompare compare = m_sourceControl->compare();
    if (compare.merge(compareFile(row), command) != SourceCodeControlCompare::MergeResult::Replaced)
        return;
    updateSourceCodeControlStatus(row);
    if (EditorsInterface *editors = editorsInterface())
        editors->refreshEditors();
}

// The property pane and the status box

void ProjectWindow::appendSourceCodeControlValues(ProjectItem *row, PropertyValueList *list)
{
    if (!row || !list || !m_sourceControl->hasProvider() || !isSourceCodeControlOpen() ||
        (row->kind() != File && row->kind() != Solution))
        return;
    if (row->sourceCodeControlState() == SourceCodeControlUnknown)
        updateSourceCodeControlStatus(row);
    if (row->sourceCodeControlState() != Controlled)
        return;
    for (const auto &[which, text] :
         sourceCodeControlValues(row->sourceCodeControlStatus(), m_sourceControl->usesCheckOut())) {
        if (list->find(sourceCodeControlClass(which)))
            continue;
        auto *value = new SimplePropertyValue(sourceCodeControlClass(which), text);
        value->setAutoDelete(true);
        list->appendUnique(value);
    }
}

void ProjectWindow::showSourceCodeControlFileStatus()
{
    ProjectItem *row = currentItem();
    if (!row || !m_sourceControl->hasProvider() || !isSourceCodeControlOpen() || (row->kind() != File && row->kind() != Solution))
        return;
    if (row->sourceCodeControlState() == SourceCodeControlUnknown)
        updateSourceCodeControlStatus(row);
    if (row->sourceCodeControlState() == SourceCodeControlNone)
        return;
    // Asked afresh: the file may have changed since the tree last asked.
    if (row->sourceCodeControlState() == Controlled)
        m_sourceControl->refreshStatus(row->sourceCodeControlStatus().relativePathComponents);
    m_sourceControl->clearStatusCache();
    row->resetSourceCodeControlStatus();
    updateSourceCodeControlStatus(row);
    const SourceCodeControlFileStatus &status = row->sourceCodeControlStatus();
    QString text = QDir::toNativeSeparators(row->filePath()) + QLatin1Char('\n');
    if (row->sourceCodeControlState() != Controlled) {
        text += status.statusText.isEmpty() ? QStringLiteral("Not Controlled") : status.statusText;
    } else {
        for (const auto &[which, value] : sourceCodeControlValues(status, m_sourceControl->usesCheckOut()))
            text += QLatin1Char('\n') + sourceCodeControlClass(which)->shortDescription() + QStringLiteral(": ") + value;
    }
    refresh();
    VeskMessageBox box(QStringLiteral("Source Control Status"), text, VeskMessageBox::Information,
                       VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape, 0, 0, nullptr, this);
    box.setObjectName(QStringLiteral("sc-status"));
    box.exec();
}

void ProjectWindow::sourceCodeControlProgress(int done, int total)
{
    static const char title[] = "Source Control Operation";
    emit progress(done, total, done == 0 && total > 0 ? title : nullptr, nullptr);
}

// The repository

void ProjectWindow::showSourceCodeControlExplorer()
{
    if (!m_sourceControl->hasProvider())
        return;
    SourceCodeControlExplorer explorer(this, QStringLiteral("Source Control Explorer"), m_sourceControl->provider());
    explorer.exec();
}

bool ProjectWindow::openSolutionFromSourceControl(QString &solutionPath)
{
    const SourceCodeControlOwner::Busy busy(*m_sourceControl);
    if (!m_sourceControl->hasProvider() || !m_sourceControl->connection().login())
        return false;
    QStringList folder;
    QString fileName;
    {
        SourceCodeControlExplorer explorer(this, QStringLiteral("Select solution (.vzp) file"), m_sourceControl->provider());
        if (explorer.exec() != QDialog::Accepted)
            return false;
        folder = explorer.selectedDirectory();
        fileName = explorer.selectedFileName();
    }
    if (fileName.isEmpty())
        return false;
    QString localRoot, repositoryRoot = folder.join(QLatin1Char('/'));
    {
        SourceCodeControlRootMappingsDialog roots(this, localRoot, repositoryRoot, m_sourceControl->provider());
        if (roots.exec() != QDialog::Accepted)
            return false;
        localRoot = roots.localEdit()->text();
        repositoryRoot = roots.remoteEdit()->text();
    }
    if (!m_sourceControl->connection().setRoots(localRoot, repositoryRoot))
        return false;
    QStringList relative;
    const QStringList selected = QStringList(folder) << fileName;
    if (!pathBelowRoot(repositoryRoot.split(QLatin1Char('/'), Qt::SkipEmptyParts), selected, relative) || relative.isEmpty())
        return false;
    solutionPath = localRoot + QLatin1Char('/') + relative.join(QLatin1Char('/'));
    // The mapping fetched the top folder only: a solution deeper down, and the solutions it
    // links, come while it loads.
    if (!loadSolution(solutionPath))
        return false;
    m_sourceControl->connection().setRootsSolution(QFileInfo(solutionPath).absolutePath());
    updateStatusColumn();
    executeSourceCodeControlOperation(GetFromSourceControl, getTopProjectItem(), true, nullptr);
    refresh();
    return true;
}
