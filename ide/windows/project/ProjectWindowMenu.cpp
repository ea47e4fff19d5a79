// Opening rows and the context menu of the tree.

#include "ide/windows/project/ProjectWindow.h"

#include "build/BuildSystem.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "project/FileType.h"
#include "project/FileTypeRegistry.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QPointer>

#include <functional>
#include <map>

namespace {

// The action table's actions by object name.
QAction *tableAction(const QString &name)
{
#define KESTRUN_TABLE_ACTION(member) {QStringLiteral(#member), [] { return static_cast<QAction *>(actionTable->member); }}
    static const std::map<QString, std::function<QAction *()>> actions = {
        KESTRUN_TABLE_ACTION(BuildBuildSelection), KESTRUN_TABLE_ACTION(BuildRebuildSelection),
        KESTRUN_TABLE_ACTION(BuildCleanSelection), KESTRUN_TABLE_ACTION(ExportBuildSelection),
        KESTRUN_TABLE_ACTION(BuildLink), KESTRUN_TABLE_ACTION(BuildCompile),
        KESTRUN_TABLE_ACTION(BatchBuildBuildSelection), KESTRUN_TABLE_ACTION(BatchBuildRebuildSelectionOnly),
        KESTRUN_TABLE_ACTION(BatchBuildCleanSelection), KESTRUN_TABLE_ACTION(BatchExportBuildSelection),
        KESTRUN_TABLE_ACTION(BuildBuildSelectionOnly), KESTRUN_TABLE_ACTION(BuildRebuildSelectionOnly),
        KESTRUN_TABLE_ACTION(BuildCleanSelectionOnly), KESTRUN_TABLE_ACTION(ExportBuildSelectionOnly),
        KESTRUN_TABLE_ACTION(ToolDisassemble), KESTRUN_TABLE_ACTION(ProjectSetActiveProject),
        KESTRUN_TABLE_ACTION(DebugStart), KESTRUN_TABLE_ACTION(DebugStepIntoSelected),
        KESTRUN_TABLE_ACTION(DebugReset), KESTRUN_TABLE_ACTION(DebugExecute),
        KESTRUN_TABLE_ACTION(DebugAttach), KESTRUN_TABLE_ACTION(DebugVerify),
        KESTRUN_TABLE_ACTION(ProjectAddNewProject), KESTRUN_TABLE_ACTION(ProjectAddLinkToSolution),
        KESTRUN_TABLE_ACTION(AddToFavorites), KESTRUN_TABLE_ACTION(ProjectAddNewFileToSelection),
        KESTRUN_TABLE_ACTION(ProjectAddExistingFileToSelection), KESTRUN_TABLE_ACTION(ProjectNewFolder),
        KESTRUN_TABLE_ACTION(EditCut), KESTRUN_TABLE_ACTION(EditCopy), KESTRUN_TABLE_ACTION(EditPaste),
        KESTRUN_TABLE_ACTION(EditRemove), KESTRUN_TABLE_ACTION(EditRename),
        KESTRUN_TABLE_ACTION(ToolFindInProjectDirectoryFiles), KESTRUN_TABLE_ACTION(ViewProperties),
        KESTRUN_TABLE_ACTION(SourceControlGetLatest), KESTRUN_TABLE_ACTION(SourceControlCheckOut),
        KESTRUN_TABLE_ACTION(SourceControlCheckIn), KESTRUN_TABLE_ACTION(SourceControlUndoCheckOut),
        KESTRUN_TABLE_ACTION(SourceControlAddToSourceControl), KESTRUN_TABLE_ACTION(SourceControlShowDiffs),
        KESTRUN_TABLE_ACTION(SourceControlMerge), KESTRUN_TABLE_ACTION(SourceControlGetLatestRecursive),
        KESTRUN_TABLE_ACTION(SourceControlCheckOutRecursive), KESTRUN_TABLE_ACTION(SourceControlCheckInRecursive),
        KESTRUN_TABLE_ACTION(SourceControlUndoCheckOutRecursive),
        KESTRUN_TABLE_ACTION(SourceControlAddToSourceControlRecursive),
    };
#undef KESTRUN_TABLE_ACTION
    if (!actionTable)
        return nullptr;
    const auto it = actions.find(name);
    return it == actions.end() ? nullptr : it->second();
}

// Appends the named actions; "-" is a separator.
void addEntries(QMenu *menu, const QStringList &names)
{
    for (const QString &name : names) {
        if (name == QLatin1String("-"))
            menu->addSeparator();
        else if (QAction *action = tableAction(name))
            menu->addAction(action);
    }
}

const QStringList buildEntries = {QStringLiteral("BuildBuildSelection"), QStringLiteral("BuildRebuildSelection"),
                                  QStringLiteral("BuildCleanSelection"), QStringLiteral("ExportBuildSelection")};
const QStringList batchEntries = {QStringLiteral("BatchBuildBuildSelection"), QStringLiteral("BatchBuildRebuildSelectionOnly"),
                                  QStringLiteral("BatchBuildCleanSelection"), QStringLiteral("BatchExportBuildSelection")};
const QStringList editEntries = {QStringLiteral("EditCut"), QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                                 QStringLiteral("EditRemove"), QStringLiteral("EditRename"), QStringLiteral("-")};
const QStringList addEntriesOfProject = {QStringLiteral("ProjectAddNewFileToSelection"),
                                         QStringLiteral("ProjectAddExistingFileToSelection"), QStringLiteral("ProjectNewFolder"),
                                         QStringLiteral("-")};

void addBatchMenu(QMenu *menu)
{
    QMenu *batch = menu->addMenu(QStringLiteral("Batch"));
    addEntries(batch, batchEntries);
}

bool enabledAction(const char *name)
{
    QAction *action = tableAction(QString::fromLatin1(name));
    return action && action->isEnabled();
}

FileType *typeOfPath(const QString &path)
{
    return ProjectItem::fileTypes && !path.isEmpty() ? FileType::findByFileName(*ProjectItem::fileTypes, Path(path)) : nullptr;
}

} // namespace

void ProjectWindow::open()
{
    ProjectItem *row = currentItem();
    if (!row || (row->kind() != File && row->kind() != OutputFile))
        return;
    const QString path = row->filePath();
    if (path.isEmpty())
        return;
    rememberFileItem(row);
    if (EditorsInterface *editors = editorsInterface())
        editors->openFile(Path(path));
}

void ProjectWindow::openAsText()
{
    ProjectItem *row = currentItem();
    const QString path = row ? row->filePath() : QString();
    if (path.isEmpty())
        return;
    rememberFileItem(row);
    if (EditorsInterface *editors = editorsInterface())
        editors->showSourcePosition(Path(path), 1, 1, false);
}

void ProjectWindow::doubleClick()
{
    ProjectItem *row = currentItem();
    if (!row)
        return;
    switch (row->kind()) {
    case File:
    case OutputFile:
        row->setExpanded(!row->isExpanded());
        open();
        break;
    case Project:
        row->setExpanded(!row->isExpanded());
        setActiveProject(row);
        break;
    case Configuration:
        setActiveConfiguration(row->text(0));
        break;
    default: break;
    }
}

QMenu *ProjectWindow::addContextMenuItems(QMenu *menu, ProjectItem *, const QString &) { return menu; }

QMenu *ProjectWindow::buildContextMenu(ProjectItem *row)
{
    if (!row)
        return nullptr;
    auto *menu = new VeskPopupMenu(this);
    const QString configuration = buildConfiguration();
    const auto hook = [&] {
        const int n = menu->actions().size();
        QMenu *into = addContextMenuItems(menu, row, configuration);
        if (into->actions().size() != n)
            into->addSeparator();
        return into;
    };
    const auto sourceControl = [&](QMenu *into) {
        if (!m_sourceCodeControlOpen)
            return;
        const bool checkOut = sourceCodeControlProvider && sourceCodeControlProvider->isCheckOutSupported();
        QMenu *sub = new QMenu(QStringLiteral("Source Control"), into);
        const int kind = row->kind();
        if (kind == Solution || kind == File) {
            addEntries(sub, {QStringLiteral("SourceControlGetLatest")});
            if (checkOut)
                addEntries(sub, {QStringLiteral("SourceControlCheckOut")});
            addEntries(sub, {QStringLiteral("SourceControlCheckIn")});
            if (checkOut)
                addEntries(sub, {QStringLiteral("SourceControlUndoCheckOut")});
            addEntries(sub, {QStringLiteral("-"), QStringLiteral("SourceControlAddToSourceControl"), QStringLiteral("-"),
                             QStringLiteral("SourceControlShowDiffs"), QStringLiteral("SourceControlMerge")});
        }
        if (kind == Solution)
            sub->addSeparator();
        if (kind == Solution || kind == Project || kind == Folder) {
            addEntries(sub, {QStringLiteral("SourceControlGetLatestRecursive")});
            if (checkOut)
                addEntries(sub, {QStringLiteral("SourceControlCheckOutRecursive")});
            addEntries(sub, {QStringLiteral("SourceControlCheckInRecursive")});
            if (checkOut)
                addEntries(sub, {QStringLiteral("SourceControlUndoCheckOutRecursive")});
            addEntries(sub, {QStringLiteral("-"), QStringLiteral("SourceControlAddToSourceControlRecursive")});
        }
        into->addMenu(sub);
        into->addSeparator();
    };
    const auto openEntries = [&](QMenu *into, const QString &withText) {
        const QString path = row->filePath();
        if (FileType *type = typeOfPath(path)) {
            if ((type->operations() & FileType::Edit) && (type->defaultOperations() & FileType::Edit))
                into->addAction(QIcon(*iconOpenDocument()), QStringLiteral("&Open"), this, &ProjectWindow::open);
            else if (type->operations() & FileType::Edit)
                into->addAction(QStringLiteral("&Edit"), this, &ProjectWindow::open);
        }
        QMenu *with = into->addMenu(withText);
        with->addAction(QStringLiteral("&Binary Editor"))->setEnabled(false);
        with->addAction(QStringLiteral("&Text Editor"), this, &ProjectWindow::openAsText);
        with->addAction(QStringLiteral("&HTML Editor"))->setEnabled(false);
        with->addSeparator();
        with->addAction(QStringLiteral("&Web Browser"))->setEnabled(false);
    };

    QMenu *m = menu;
    ProjectElement *element = row->element();
    switch (row->kind()) {
    case Solution:
        addEntries(m, buildEntries);
        addBatchMenu(m);
        m->addSeparator();
        m = hook();
        addEntries(m, {QStringLiteral("ProjectAddNewProject"), QStringLiteral("ProjectAddLinkToSolution"), QStringLiteral("-"),
                       QStringLiteral("AddToFavorites"), QStringLiteral("-"), QStringLiteral("EditPaste")});
        if (element && element->isImported())
            addEntries(m, {QStringLiteral("EditRemove")});
        addEntries(m, {QStringLiteral("EditRename"), QStringLiteral("-")});
        sourceControl(m);
        m->addAction(QStringLiteral("Edit Solution As Text"), this, &ProjectWindow::editProjectFileAsText);
        m->addAction(QStringLiteral("Save Solution As..."), this, &ProjectWindow::saveProjectFileAs);
        addEntries(m, {QStringLiteral("-"), QStringLiteral("ViewProperties")});
        break;
    case Project: {
        if (auto *disassemble = qobject_cast<VeskAction *>(tableAction(QStringLiteral("ToolDisassemble"))))
            disassemble->setMenuTextArgument(QString());
        addEntries(m, buildEntries);
        addEntries(m, {QStringLiteral("BuildLink")});
        addBatchMenu(m);
        if (theProjectSystem && element
            && !theProjectSystem
                    ->getPropertyValue(element, theProjectSystem->nodeProperty(ProjectSystem::ProjectDependencies), configuration)
                    .isNull())
            addEntries(m, {QStringLiteral("-"), QStringLiteral("BuildBuildSelectionOnly"), QStringLiteral("BuildRebuildSelectionOnly"),
                           QStringLiteral("BuildCleanSelectionOnly"), QStringLiteral("ExportBuildSelectionOnly")});
        if (enabledAction("ToolDisassemble"))
            addEntries(m, {QStringLiteral("-"), QStringLiteral("ToolDisassemble")});
        addEntries(m, {QStringLiteral("-"), QStringLiteral("ProjectSetActiveProject")});
        if (theBuildSystem && element && theBuildSystem->isExecutableProject(element, configuration)) {
            QMenu *debug = m->addMenu(QStringLiteral("Debug"));
            addEntries(debug, {QStringLiteral("DebugStart"), QStringLiteral("DebugStepIntoSelected"), QStringLiteral("DebugReset"),
                               QStringLiteral("DebugExecute"), QStringLiteral("DebugAttach"), QStringLiteral("DebugVerify")});
        }
        m->addSeparator();
        m = hook();
        addEntries(m, addEntriesOfProject);
        addEntries(m, editEntries);
        sourceControl(m);
        addEntries(m, {QStringLiteral("ToolFindInProjectDirectoryFiles"), QStringLiteral("-"), QStringLiteral("ViewProperties")});
        break;
    }
    case Folder:
        addEntries(m, addEntriesOfProject);
        addEntries(m, editEntries);
        sourceControl(m);
        addEntries(m, {QStringLiteral("BuildCompile"), QStringLiteral("-"), QStringLiteral("ViewProperties")});
        break;
    case File: {
        openEntries(m, QStringLiteral("Open Wit&h"));
        m->addAction(QIcon(*iconDiskExplorer()), QStringLiteral("Open in Windows &Explorer"))->setEnabled(false);
        m->addSeparator();
        if (theBuildSystem && element && theBuildSystem->canCompile(element, configuration)) {
            addEntries(m, {QStringLiteral("BuildCompile"), QStringLiteral("-"), QStringLiteral("ExportBuildSelection")});
            if (enabledAction("ToolDisassemble"))
                addEntries(m, {QStringLiteral("ToolDisassemble")});
            m->addSeparator();
        }
        m = hook();
        addEntries(m, {QStringLiteral("EditCut"), QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                       QStringLiteral("EditRemove"), QStringLiteral("-"), QStringLiteral("AddToFavorites"), QStringLiteral("-")});
        sourceControl(m);
        addEntries(m, {QStringLiteral("ViewProperties")});
        break;
    }
    case OutputFile:
        openEntries(m, QStringLiteral("Open &With"));
        m->addAction(QIcon(*iconDiskExplorer()), QStringLiteral("Open in Windows &Explorer"))->setEnabled(false);
        if (enabledAction("ToolDisassemble"))
            addEntries(m, {QStringLiteral("-"), QStringLiteral("ToolDisassemble")});
        break;
    default: break;
    }
    menu->clearAccelerators();
    return menu;
}

void ProjectWindow::contextMenuRequested(QTreeWidgetItem *item, const QPoint &position, int)
{
    if (!item)
        return;
    m_listView->setCurrentItem(item);
    QPointer<QMenu> menu = buildContextMenu(currentItem());
    if (!menu)
        return;
    if (!menu->actions().isEmpty())
        menu->exec(position);
    delete menu;
}
