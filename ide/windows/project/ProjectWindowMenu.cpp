// Opening rows and the context menu of the tree.

#include "ide/windows/project/ProjectWindow.h"

#include "build/BuildSystem.h"
#include "debugger/core/DebuggerHost.h"
#include "ide/actions/Actions.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/BuildManagerInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/BuildPropertiesDialog.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "project/FileType.h"
#include "project/FileTypeRegistry.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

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

void ProjectWindow::updateBuildActions(ProjectItem *row)
{
    ProjectElement *element = row ? row->element() : nullptr;
    const QString configuration = buildConfiguration();
    // While a build runs the main window keeps the build actions off.
    const bool building = debuggerHost()->runState() == DebuggerHost::Building;
    if (VeskAction *compile = actionTable->BuildCompile; compile && !building) {
        const bool file = element && element->type() == ProjectElement::File && theBuildSystem
                          && theBuildSystem->compilesInBuild(element, configuration);
        const bool folder = element && element->type() == ProjectElement::Folder;
        compile->setMenuTextArgument(file ? element->displayName() : QString());
        compile->setEnabled(file || folder);
    }
    if (VeskAction *disassemble = actionTable->ToolDisassemble) {
        QString path = row ? row->filePath() : QString();
        if (element)
            path = theBuildSystem ? theBuildSystem->outputFile(element, configuration, true) : QString();
        const FileType *type = typeOfPath(path);
        disassemble->setEnabled(type && (type->operations() & FileType::Disassemble) && QFileInfo(path).isReadable());
    }
}

void ProjectWindow::handRowFile(ProjectItem *row, bool remember,
                                const std::function<void(EditorsInterface *, const Path &)> &hand)
{
    const QString path = row ? row->filePath() : QString();
    if (path.isEmpty())
        return;
    if (remember)
        rememberFileItem(row);
    if (EditorsInterface *editors = editorsInterface())
        hand(editors, Path(path));
}

void ProjectWindow::open()
{
    ProjectItem *row = currentItem();
    if (!row || (row->kind() != File && row->kind() != OutputFile))
        return;
    handRowFile(row, true, [](EditorsInterface *editors, const Path &path) { editors->openFile(path); });
}

void ProjectWindow::openAsText()
{
    handRowFile(currentItem(), true, [](EditorsInterface *editors, const Path &path) {
        editors->showSourcePosition(path, 1, 1, false);
    });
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

void ProjectWindow::edit()
{
    ProjectItem *row = currentItem();
    handRowFile(row && row->kind() == File ? row : nullptr, true,
                [](EditorsInterface *editors, const Path &path) { editors->editFile(path); });
}

void ProjectWindow::run()
{
    ProjectItem *row = currentItem();
    handRowFile(row && row->kind() == File ? row : nullptr, false,
                [](EditorsInterface *editors, const Path &path) { editors->runFile(path); });
}

void ProjectWindow::openWith(EditorsInterface::OpenAs kind)
{
    handRowFile(currentItem(), true,
                [kind](EditorsInterface *editors, const Path &path) { editors->openFileAs(kind, path); });
}

void ProjectWindow::openAsBinary() { openWith(EditorsInterface::OpenAs::Binary); }
void ProjectWindow::openAsHTML() { openWith(EditorsInterface::OpenAs::HTML); }
void ProjectWindow::openAsDatasheet() { openWith(EditorsInterface::OpenAs::Datasheet); }

void ProjectWindow::openInWebBrowser()
{
    ProjectItem *row = currentItem();
    const QString path = row ? row->filePath() : QString();
    EditorsInterface *editors = editorsInterface();
    if (!path.isEmpty() && editors)
        editors->showURL(path);
}

bool ProjectWindow::startFileManager(const QString &folder)
{
    // The desktop's file manager, given the folder as one argument: no shell reads the name.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}

void ProjectWindow::openInExplorer()
{
    ProjectItem *row = currentItem();
    const QString path = row ? row->filePath() : QString();
    if (!path.isEmpty())
        startFileManager(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

void ProjectWindow::disassemble()
{
    ProjectItem *row = currentItem();
    if (!row)
        return;
    ProjectElement *element = row->element();
    QString path = row->filePath();
    if (element)
        path = theBuildSystem ? theBuildSystem->outputFile(element, buildConfiguration(), true) : QString();
    if (path.isEmpty())
        return;
    if (EditorsInterface *editors = editorsInterface())
        if (Edit *open = editors->findEditor(Path(path))) {
            editors->focusEdit(open);
            return;
        }
    if (FileType *type = typeOfPath(path))
        type->disassemble(Path(path), 0);
}

void ProjectWindow::preprocess()
{
    // The build manager preprocesses the element this window selects.
    BuildManagerInterface *builds = buildManagerInterface();
    if (currentElement() && builds)
        builds->preprocess();
}

void ProjectWindow::showBuildInformation()
{
    // Output files and labels stand for no element of the solution.
    ProjectElement *element = currentElement();
    if (!element)
        return;
    BuildPropertiesDialog dialog(window(), element, buildConfiguration());
    modalDialogProvider()->exec(&dialog);
}

void ProjectWindow::excludeFromBuild(bool on)
{
    ProjectElement *element = currentElement();
    if (!element || !theProjectSystem || !theBuildSystem || !theBuildSystem->buildExcludeFromBuild)
        return;
    theProjectSystem->setPropertyValue(element, theBuildSystem->buildExcludeFromBuild, buildConfiguration(),
                                       on ? QStringLiteral("Yes") : QStringLiteral("No"));
    refresh();
}

void ProjectWindow::addToFavorites()
{
    ProjectItem *row = currentItem();
    if (!row || (row->kind() != File && row->kind() != Solution))
        return;
    const QString path = row->kind() == Solution && theProjectSystem ? theProjectSystem->solutionFilePath() : row->filePath();
    auto *favorites = namedInterface<FavoritesPane>("favoritesWindow");
    if (path.isEmpty() || !favorites)
        return;
    favorites->addFavorite(QFileInfo(path).fileName(), path);
}

void ProjectWindow::viewJavadoc()
{
    ProjectItem *row = currentItem();
    ProjectElement *element = row ? row->element() : nullptr;
    EditorsInterface *editors = editorsInterface();
    if (!element || !editors)
        return;
    QString page;
    switch (element->type()) {
    case ProjectElement::File: {
        // The page beside the source, named after it without its last extension.
        const QFileInfo source(row->filePath());
        if (!source.fileName().isEmpty())
            page = source.path() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".html");
        break;
    }
    case ProjectElement::Solution:
        page = ProjectSystem::getProjectDirectory(element) + QStringLiteral("/index-all.html");
        break;
    case ProjectElement::Project:
        // Projects carry no package name: the summary of the project's unnamed package.
        page = ProjectSystem::getProjectDirectory(element) + QStringLiteral("/package-summary.html");
        break;
    default: break;
    }
    if (!page.isEmpty())
        editors->showURL(page);
}

void ProjectWindow::copyFileLocally()
{
    ProjectElement *element = currentElement();
    if (!element || element->type() != ProjectElement::File || !theProjectSystem)
        return;
    const QString source = element->absoluteFilePath();
    const QString name = QFileInfo(source).fileName();
    const QString target = QDir::cleanPath(theProjectSystem->projectDirectoryOf(element)) + QLatin1Char('/') + name;
    if (QFileInfo(source).absoluteFilePath() == target)
        return;
    QFile in(source);
    if (in.open(QIODevice::ReadOnly)) {
        ConfirmingFile out(target);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QByteArray bytes = in.readAll();
            // A short write keeps the element on its old file.
            if (out.write(bytes) != bytes.size() || !out.flush()) {
                emit warning(QStringLiteral("Can't open %1 for writing").arg(target));
                return;
            }
        } else if (ask(QStringLiteral("Warning"), QStringLiteral("Do you wish to import the existing local file?"),
                       VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
                   != VeskMessageBox::Yes) {
            return;
        }
    }
    // The file now lies in the project directory: its name alone finds it.
    element->setFileName(name);
    if (ProjectItem *row = findItem(element)) {
        row->setElement(element);
        row->updateIcon();
    }
    refresh();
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
        if (!isSourceCodeControlOpen())
            return;
        const bool checkOut = m_sourceControl->usesCheckOut();
        QMenu *sub = new QMenu(QStringLiteral("Source Control"), into);
        // The file commands or, with "Recursive" after each name, those over a branch; the
        // check-out pair only for a provider that checks out.
        const auto transfers = [&](const QString &suffix) {
            for (const char *name : {"SourceControlGetLatest", "SourceControlCheckOut", "SourceControlCheckIn",
                                     "SourceControlUndoCheckOut"})
                if (checkOut || !QByteArray(name).contains("CheckOut"))
                    addEntries(sub, {QString::fromLatin1(name) + suffix});
            addEntries(sub, {QStringLiteral("-"), QStringLiteral("SourceControlAddToSourceControl") + suffix});
        };
        const int kind = row->kind();
        if (kind == Solution || kind == File) {
            transfers(QString());
            addEntries(sub, {QStringLiteral("-"), QStringLiteral("SourceControlShowDiffs"), QStringLiteral("SourceControlMerge")});
        }
        if (kind == Solution)
            sub->addSeparator();
        if (kind == Solution || kind == Project || kind == Folder)
            transfers(QStringLiteral("Recursive"));
        into->addMenu(sub);
        into->addSeparator();
    };
    const auto openEntries = [&](QMenu *into, const QString &withText) {
        const QString path = row->filePath();
        FileType *type = typeOfPath(path);
        if (type) {
            if ((type->operations() & FileType::Edit) && (type->defaultOperations() & FileType::Edit))
                into->addAction(QIcon(*iconOpenDocument()), QStringLiteral("&Open"), this, &ProjectWindow::open);
            else if (type->operations() & FileType::Edit)
                into->addAction(QStringLiteral("&Edit"), this, &ProjectWindow::edit);
        }
        QMenu *with = into->addMenu(withText);
        for (const char *name : {"ProjectFileOpenBinary", "ProjectFileOpenText", "ProjectFileOpenHTML"})
            with->addAction(ownAction(QString::fromLatin1(name)));
        // A memory map or register description reads as a datasheet.
        if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            with->addAction(ownAction(QStringLiteral("ProjectFileOpenDatasheet")));
        with->addSeparator();
        with->addAction(ownAction(QStringLiteral("ProjectFileOpenBrowser")));
        if (type && (type->operations() & FileType::Run))
            into->addAction(QStringLiteral("Run"), this, &ProjectWindow::run);
        into->addAction(QIcon(*iconDiskExplorer()), QStringLiteral("Open in Fil&e Manager"), this,
                        &ProjectWindow::openInExplorer);
    };
    // The shared action answers for this window from now on, in the main window's menus too.
    const auto favorites = [&](QMenu *into) {
        auto *action = qobject_cast<VeskAction *>(tableAction(QStringLiteral("AddToFavorites")));
        if (!action)
            return;
        disconnect(action, &VeskAction::activated, nullptr, nullptr);
        connect(action, &VeskAction::activated, this, &ProjectWindow::addToFavorites);
        into->addAction(action);
        into->addSeparator();
    };
    const auto properties = [&](QMenu *into) {
        addEntries(into, {QStringLiteral("ViewProperties")});
    };

    QMenu *m = menu;
    ProjectElement *element = row->element();
    // A project's or a folder's menu ends alike but for the one command over its files.
    const auto containerEntries = [&](QMenu *into, const QString &filesCommand) {
        addEntries(into, addEntriesOfProject);
        addEntries(into, editEntries);
        sourceControl(into);
        addEntries(into, {filesCommand, QStringLiteral("-")});
        properties(into);
    };
    switch (row->kind()) {
    case Solution:
        addEntries(m, buildEntries);
        addBatchMenu(m);
        m->addSeparator();
        m = hook();
        addEntries(m, {QStringLiteral("ProjectAddNewProject"), QStringLiteral("ProjectAddLinkToSolution"), QStringLiteral("-")});
        favorites(m);
        addEntries(m, {QStringLiteral("EditPaste")});
        if (element && element->isImported())
            addEntries(m, {QStringLiteral("EditRemove")});
        addEntries(m, {QStringLiteral("EditRename"), QStringLiteral("-")});
        sourceControl(m);
        m->addAction(ownAction(QStringLiteral("EditSolutionAsText")));
        m->addAction(ownAction(QStringLiteral("SaveSolutionAs")));
        m->addSeparator();
        properties(m);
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
        containerEntries(m, QStringLiteral("ToolFindInProjectDirectoryFiles"));
        break;
    }
    case Folder:
        containerEntries(m, QStringLiteral("BuildCompile"));
        break;
    case File: {
        openEntries(m, QStringLiteral("Open Wit&h"));
        m->addSeparator();
        if (theBuildSystem && element && theBuildSystem->canCompile(element, configuration)) {
            addEntries(m, {QStringLiteral("BuildCompile"), QStringLiteral("-"), QStringLiteral("ExportBuildSelection")});
            if (!m_excludeFromBuildAction) {
                m_excludeFromBuildAction = new QAction(QStringLiteral("Exclude From Build"), this);
                m_excludeFromBuildAction->setObjectName(QStringLiteral("ProjectExcludeFromBuild"));
                m_excludeFromBuildAction->setCheckable(true);
                const QString description = theBuildSystem->buildExcludeFromBuild
                                                ? theBuildSystem->buildExcludeFromBuild->longDescription()
                                                : QString();
                m_excludeFromBuildAction->setStatusTip(description);
                m_excludeFromBuildAction->setWhatsThis(QStringLiteral("<b>Exclude From Build</b><p>") + description);
                connect(m_excludeFromBuildAction, &QAction::toggled, this, &ProjectWindow::excludeFromBuild);
            }
            {
                const QSignalBlocker blocker(m_excludeFromBuildAction);
                m_excludeFromBuildAction->setChecked(!theBuildSystem->compilesInBuild(element, configuration));
            }
            m->addAction(m_excludeFromBuildAction);
            if (enabledAction("ToolDisassemble"))
                addEntries(m, {QStringLiteral("ToolDisassemble")});
            if (QAction *preprocessor = ownAction(QStringLiteral("Preprocess")); preprocessor->isEnabled())
                m->addAction(preprocessor);
            m->addSeparator();
        }
        m = hook();
        addEntries(m, {QStringLiteral("EditCut"), QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                       QStringLiteral("EditRemove"), QStringLiteral("-")});
        // Offered unless the file lies in the project directory itself (a subfolder counts as elsewhere).
        if (element && theProjectSystem
            && QFileInfo(element->absoluteFilePath()).absolutePath()
                   != QDir::cleanPath(theProjectSystem->projectDirectoryOf(element))) {
            m->addAction(ownAction(QStringLiteral("CopyFileToProject")));
            m->addSeparator();
        }
        favorites(m);
        sourceControl(m);
        properties(m);
        break;
    }
    case OutputFile:
        openEntries(m, QStringLiteral("Open &With"));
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
