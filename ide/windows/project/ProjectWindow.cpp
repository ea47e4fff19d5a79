/*
 * Shows the open solution as a tree and keeps toolbar actions, the properties window and build
 * results in step with it. loadSolution reads the files and showNewSolution turns elements into
 * rows; a change of the current row runs refresh, which updates properties and enabled actions. A
 * build passes through beginBuild, setOutputFiles and endBuild, which record paths in
 * m_outputFiles and rebuild what is shown below a row. Display toggles write to the settings store
 * and take effect in settingChanged. Rows point at elements they do not own, so closing removes
 * the rows first and the elements after them.
 */
#include "ide/windows/project/ProjectWindow.h"

#include "build/BuildSystem.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectPropertyOperations.h"
#include "ide/windows/project/ProjectWindowSourceControl.h"
#include "ui/options/PropertyListViewItem.h"
#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"
#include "project/FileType.h"
#include "project/FileTypeRegistry.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/SolutionErrors.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "debuginfo/ObjectFileInterface.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

ProjectWindow *theProjectWindow = nullptr;

namespace {
const QString propertySetKey = QStringLiteral("project-settings");

// A display choice of the tree; its default while there is no settings store.
bool displaySetting(EnvironmentSetting which, bool fallback)
{
    // A store that lacks this setting counts like no store: both give the fallback.
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(which) : nullptr;
    return value ? value->boolValue() : fallback;
}

// The toggles of the Options menu, the settings they write and their values without a store.
struct DisplayToggle
{
    // Also the object name of the action made in createOwnActions. The constructor, shows and
    // settingChanged look the action up by it, so the two tables have to change together.
    const char *name;
    EnvironmentSetting setting;
    const char *key;
    bool fallback;
};
const DisplayToggle displayToggles[] = {
    {"ProjectExplorerShowSizes", EnvironmentSetting::ProjectExplorerShowSizes, "Project Explorer/Show Sizes", true},
    {"ProjectExplorerShowConfigurations", EnvironmentSetting::ProjectExplorerShowConfigurations,
     "Project Explorer/Show Configurations", false},
    {"ProjectExplorerShowDependencies", EnvironmentSetting::ProjectExplorerShowDependencies,
     "Project Explorer/Show Dependencies", true},
    {"ProjectExplorerShowOutputFiles", EnvironmentSetting::ProjectExplorerShowOutputFiles,
     "Project Explorer/Show Output Files", true},
    {"ProjectExplorerShowSortIndicator", EnvironmentSetting::ProjectExplorerShowSortIndicator,
     "Project Explorer/Show Sort Indicator", false},
    {"ProjectExplorerShowSourceCodeControlStatus", EnvironmentSetting::ProjectExplorerShowSourceCodeControlStatus,
     "Project Explorer/Show Source Code Control Status", false},
};

// A key that is not in the table gives null, which lets settingChanged ignore settings that do not
// concern this window.
const DisplayToggle *toggleOfKey(const QString &key)
{
    for (const DisplayToggle &t : displayToggles)
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

// Tolerates a null action, so callers need not test the entries of actionTable one by one.
void enable(QAction *action, bool on)
{
    if (action)
        action->setEnabled(on);
}

// Children of a row, in the tree's order.
QList<ProjectItem *> childRows(QTreeWidgetItem *row)
{
    // The list is a copy of the pointers, so a caller may delete rows while it walks the list, as
    // endBuild does. A null row gives an empty list.
    QList<ProjectItem *> rows;
    for (int i = 0; row && i < row->childCount(); ++i)
        rows << static_cast<ProjectItem *>(row->child(i));
    return rows;
}

// The project system's answer for the row's files, when it can be written.
class SaveErrorHandler : public ProjectFileSaveErrorHandler
{
public:
    explicit SaveErrorHandler(std::function<int(const QString &)> ask) : m_ask(std::move(ask)) {}
    // Turns the user's answer into an action: 1 makes the file writable and returns whether that
    // worked, 0 sets the ignored flag and returns false, and another answer returns false with the
    // flag cleared. ProjectWindow::saveSolution reads the flag after the save has failed.
    bool saveFailed(ProjectElement *solution) override
    {
        const QString path = solution->filePath();
        const int answer = m_ask(QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing"));
        if (answer == 1)
            return setFileWritable(path, true);
        ignored = answer == 0;
        return false;
    }
    bool ignored = false;

private:
    std::function<int(const QString &)> m_ask;
};
} // namespace

ProjectWindow::ProjectWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Project Explorer"));
    auto *layout = newPaneLayout(this, 2);

    m_toolBar = newPaneToolBar(this, QStringLiteral("Project Toolbar"), QStringLiteral("project-tool-bar"));
    m_toolBar->layout()->setSpacing(0);
    m_toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    if (actionTable) {
        m_toolBar->addAction(actionTable->ProjectAddExistingItem);
        m_toolBar->addAction(actionTable->ProjectAddNewFile);
        m_toolBar->addSeparator();
        m_toolBar->addAction(actionTable->SolutionDelete);
        m_toolBar->addAction(actionTable->ProjectNewFolder);
        m_toolBar->addSeparator();
        addBuildDropdown();
        m_toolBar->addAction(actionTable->ToolDisassemble);
        m_toolBar->addSeparator();
    }
    // Has to run before the options button is made, because it creates the m_optionsMenu that the
    // button opens.
    createOwnActions();
    auto *options = new DropdownAction(this, m_optionsMenu, "project-option-dropdown", false, true);
    options->setText(QStringLiteral("Options"));
    options->setIcon(QIcon(*iconProperties()));
    options->setStatusTip(QStringLiteral("Options for the project explorer window"));
    options->addTo(m_toolBar);
    if (actionTable) {
        m_toolBar->addAction(actionTable->ViewProperties);
        connect(actionTable->ProjectNewFolder, &QAction::triggered, this, &ProjectWindow::newFolderClicked);
        connect(actionTable->ProjectMoveTop, &VeskAction::activated, this, &ProjectWindow::moveTopClicked);
        connect(actionTable->ProjectMoveBottom, &VeskAction::activated, this, &ProjectWindow::moveBottomClicked);
        connect(actionTable->ProjectMoveUp, &VeskAction::activated, this, &ProjectWindow::moveUpClicked);
        connect(actionTable->ProjectMoveDown, &VeskAction::activated, this, &ProjectWindow::moveDownClicked);
        connect(actionTable->ToolDisassemble, &VeskAction::activated, this, &ProjectWindow::disassemble);
        connect(actionTable->ShowBuildInformation, &VeskAction::activated, this, &ProjectWindow::showBuildInformation);
        connect(actionTable->SourceControlShowStatus, &VeskAction::activated, this,
                &ProjectWindow::showSourceCodeControlFileStatus);
    }
    layout->addWidget(m_toolBar, 0);

    m_listView = new ProjectListView(this);
    m_listView->setHeaderLabels({QStringLiteral("Project Items")});
    m_listView->setHeaderHidden(false);
    // With the last section stretched, a size column would take the spare width. Here column 0
    // takes it, and the size columns added by updateSizeColumns fit their contents.
    m_listView->header()->setStretchLastSection(false);
    m_listView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_listView->header()->setSectionsClickable(true);
    m_listView->setIndentation(m_listView->indentation() + 3);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_listView, 100);
    // Focus given to the window or its toolbar lands in the tree, and refresh tests that focus
    // before it touches the Edit actions.
    setFocusProxy(m_listView);
    m_toolBar->setFocusProxy(m_listView);

    connect(m_listView, &ProjectListView::message, this, &ProjectWindow::message);
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClick(); });
    connect(m_listView, &ProjectListView::returnPressed, this, [this] { open(); });
    connect(m_listView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { currentChanged(item); });
    connect(m_listView, &ProjectListView::contextMenuRequested, this, &ProjectWindow::contextMenuRequested);
    connect(m_listView, &ProjectListView::itemRenamed, this, &ProjectWindow::itemRenamed);
    // A project or folder asks its files' states before it opens.
    connect(m_listView, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { queryChildStatuses(static_cast<ProjectItem *>(item)); });
    makeSourceCodeControl();
    connect(m_listView, &ProjectListView::rowDropped, this, &ProjectWindow::dropRow);

    // One object serves for the window's whole life: valueChanged recognises the configuration
    // chooser by this pointer, while showProperties replaces the names it offers.
    m_configurationsClass = new PropertyClass(QStringLiteral("configurations"), PropertyClass::Enumeration, QStringList(),
                                              QStringLiteral("(Information)"), QStringLiteral("Configuration"),
                                              QStringLiteral("Selects the configuration the properties apply to."), QString());
    m_configuration = ProjectSystem::commonConfiguration;
    m_operations = std::make_unique<ProjectPropertyOperations>();

    // The toggles follow their settings, and the size columns are there from the start when on.
    followSettingChanges(this, &ProjectWindow::settingChanged);
    for (const DisplayToggle &t : displayToggles) {
        QAction *toggle = ownAction(QString::fromLatin1(t.name));
        // Without the blocker setChecked could emit toggled and run setDisplay, which would write
        // the value just read back to the store.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(displaySetting(t.setting, t.fallback));
    }
    // The toggles were set silently above, so their effect on the header and the columns is
    // applied by hand.
    m_listView->setShowSortIndicator(shows("ProjectExplorerShowSortIndicator"));
    updateSizeColumns(shows("ProjectExplorerShowSizes"));
}

void ProjectWindow::addBuildDropdown()
{
    Actions &a = *actionTable;
    auto *menu = new VeskPopupMenu(this);
    const QList<QList<VeskAction *>> groups = {
        {a.BuildCompile},
        {a.BuildBuildProject, a.BuildRebuildProject, a.BuildCleanProject},
        {a.BuildBuildSolution, a.BuildRebuildSolution, a.BuildCleanSolution},
        {a.BuildBatchBuildProject, a.BuildBatchRebuildProject, a.BuildBatchCleanProject},
        {a.BuildBatchBuildSolution, a.BuildBatchRebuildSolution, a.BuildBatchCleanSolution},
    };
    for (const QList<VeskAction *> &group : groups) {
        // The first group finds the menu empty and gets no separator in front of it.
        if (!menu->isEmpty())
            menu->addSeparator();
        for (VeskAction *action : group)
            if (action)
                menu->addAction(action);
    }
    menu->clearAccelerators();
    // Without this action there is nothing for the button to do, so the toolbar gets none.
    VeskAction *buildProject = a.BuildBuildProject;
    if (!buildProject)
        return;
    auto *build = new DropdownAction(this, menu, "project-build-dropdown");
    // The button builds the active project and looks and is enabled as that action is.
    const auto follow = [build, buildProject] {
        build->setText(buildProject->text());
        build->setIcon(buildProject->icon());
        build->setStatusTip(buildProject->statusTip());
        build->setWhatsThis(buildProject->whatsThis());
        build->setEnabled(buildProject->isEnabled());
    };
    // Called once for the present look and then on the action's changed signal. With the button as
    // context, the connection ends when the button is destroyed.
    follow();
    connect(buildProject, &QAction::changed, build, follow);
    connect(build, &QAction::triggered, buildProject, &VeskAction::activate);
    build->addTo(m_toolBar);
}

void ProjectWindow::createOwnActions()
{
    struct Own
    {
        const char *name, *text, *menuText;
        // A function instead of a pixmap, so that filling the static table fetches no icons; null
        // gives an action without one.
        QPixmap *(*icon)();
        const char *statusTip, *whatsThis;
        void (ProjectWindow::*slot)();
    };
    static const Own own[] = {
        {"ProjectFileOpenBinary", "Binary Editor", "&Binary Editor", iconBinaryEditor, "Opens with the binary editor.",
         "<b>Open With Binary Editor</b><p>Opens an existing file for editing in the binary editor.", &ProjectWindow::openAsBinary},
        {"ProjectFileOpenText", "Text Editor", "&Text Editor", iconTextEditor, "Opens with the text editor.",
         "<b>Open With Text Editor</b><p>Opens an existing file for editing in the text editor.", &ProjectWindow::openAsText},
        {"ProjectFileOpenHTML", "HTML Editor", "&HTML Editor", nullptr, "Opens with the HTML editor.",
         "<b>Open With HTML Editor</b><p>Opens an existing file for editing in the HTML editor.", &ProjectWindow::openAsHTML},
        {"ProjectFileOpenDatasheet", "Datasheet Viewer", "&Datasheet Viewer", nullptr, "Opens with the datasheet viewer.",
         "<b>Open With Datasheet Viewer</b><p>Opens an existing file for viewing in the datasheet viewer.",
         &ProjectWindow::openAsDatasheet},
        {"ProjectFileOpenBrowser", "Web Browser", "&Web Browser", iconWebBrowser, "Opens with the web browser.",
         "<b>Open With Web Browser</b><p>Opens an existing file for editing in the web browser.", &ProjectWindow::openInWebBrowser},
        {"ImportDirectory", "Import Directory", "Import Directory...", nullptr, "Import files from directories, creating folders",
         "<b>Import Directory</b><p>Import files from directories, creating folders.", &ProjectWindow::importDirectory},
        {"CopyFileToProject", "Import", "Import", nullptr, "Imports (copies) the file into the project directory.",
         "<b>Import</b><p>Imports (copies) the file into the project directory.", &ProjectWindow::copyFileLocally},
        {"EditSolutionAsText", "Edit Solution As Text", "Edit Solution As Text", nullptr, "Opens project file with the text editor",
         "<b>Edit&nbsp;Solution</b><p>Opens the project file for editing in the text editor.", &ProjectWindow::editProjectFileAsText},
        {"SaveSolutionAs", "Save Solution As", "Save Solution As...", nullptr, "Saves the solution to a named file.",
         "<b>Save Solution As</b><p>Saves the solution to a named file.", &ProjectWindow::saveProjectFileAs},
        {"Preprocess", "Preprocess", "Preprocess", nullptr, "Preprocess the file.", "<b>Preprocess</b><p> the file.",
         &ProjectWindow::preprocess},
    };
    for (const Own &o : own) {
        auto *action = new QAction(o.icon ? QIcon(*o.icon()) : QIcon(), QString::fromLatin1(o.menuText), this);
        action->setObjectName(QString::fromLatin1(o.name));
        action->setIconText(QString::fromLatin1(o.text));
        action->setStatusTip(QString::fromLatin1(o.statusTip));
        action->setWhatsThis(QString::fromLatin1(o.whatsThis));
        // The triggered signal carries a bool that these slots do not take; Qt drops the surplus
        // argument.
        connect(action, &QAction::triggered, this, o.slot);
    }

    struct Toggle
    {
        const char *name, *text, *menuText, *statusTip;
        void (ProjectWindow::*slot)(bool);
    };
    static const Toggle toggles[] = {
        {"ProjectExplorerShowSizes", "Show Code/Data Sizes", "Show &Code/Data Size",
         "Displays the code size field in the project explorer", &ProjectWindow::setSizeDisplay},
        {"ProjectExplorerShowConfigurations", "Show Configurations", "Show Con&figurations",
         "Refreshes the configurations folder of each project after building", &ProjectWindow::setConfigurationsDisplay},
        {"ProjectExplorerShowDependencies", "Show Dependencies", "Show &Dependencies",
         "Refreshes the file dependencies shown for a file after building", &ProjectWindow::setDependenciesDisplay},
        {"ProjectExplorerShowOutputFiles", "Show Output Files", "Show &Output Files",
         "Refreshes the output files folder for each file after building", &ProjectWindow::setOutputFilesDisplay},
        {"ProjectExplorerShowSortIndicator", "Show Sort Indicator", "Show Sort &Indicator",
         "Displays the sort indicator in the project explorer", &ProjectWindow::setSortIndicatorDisplay},
        {"ProjectExplorerShowSourceCodeControlStatus", "Show Source Control Status", "Show Sou&rce Control Status",
         "Show the source control status for each file", &ProjectWindow::setShowSourceCodeControlStatus},
    };
    m_optionsMenu = new VeskPopupMenu(this);
    for (const Toggle &t : toggles) {
        auto *action = new VeskAction(QString::fromLatin1(t.text), QString::fromLatin1(t.menuText), QKeySequence(), this, t.name, true);
        action->setStatusTip(QString::fromLatin1(t.statusTip));
        connect(action, &QAction::toggled, this, t.slot);
        m_optionsMenu->addAction(action);
        // Sizes; the three build rows; the sort indicator; the source-control status.
        if (action == m_optionsMenu->actions().first() || qstrcmp(t.name, "ProjectExplorerShowOutputFiles") == 0 ||
            qstrcmp(t.name, "ProjectExplorerShowSortIndicator") == 0)
            m_optionsMenu->addSeparator();
    }
}

// Searches direct children by object name, so an action of the same name that belongs to a nested
// widget is not taken. An action has to have this window as its parent to be found; an unknown
// name gives null.
QAction *ProjectWindow::ownAction(const QString &objectName) const
{
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

ProjectWindow::~ProjectWindow()
{
    // The two globals are reset when they still name this window; if another window has been
    // registered since, it stays.
    if (theProjectWindow == this)
        theProjectWindow = nullptr;
    if (projectWindow() == this)
        setProjectWindow(nullptr);
    if (propertiesWindow)
        propertiesWindow->removePropertySet(propertySetKey);
    // The rows go before the elements they show.
    m_listView->blockSignals(true);
    // With signals on, losing the current row would run currentChanged, and through it refresh, on
    // a window that is half torn down.
    m_listView->clear();
    m_activeItem = nullptr;
    // The column position is shared with the rows of other trees, so it must not go on naming a
    // column of this one.
    ProjectItem::codeColumn = 0;
    // Removed rows are no longer in the tree, so the clear above did not reach them.
    deleteRemovedItems();
    qDeleteAll(m_undoList);
    qDeleteAll(m_redoList);
    delete m_clipboardElement;
    delete m_configurationsClass;
}

// The registry is not copied: a static pointer shared by the rows of the trees refers to it, so it
// has to live as long as rows use it for their icons.
void ProjectWindow::setFileTypes(const FileTypeRegistry *registry) { ProjectItem::fileTypes = registry; }

QString ProjectWindow::buildConfiguration() const
{
    // An empty name stands for the common configuration, so callers get a name they can look up.
    return m_configuration.isEmpty() ? ProjectSystem::commonConfiguration : m_configuration;
}

int ProjectWindow::ask(const QString &caption, const QString &text, int button0, int button1, int button2)
{
    return VeskMessageBox::warning(window(), caption, text, button0, button1, button2);
}

int ProjectWindow::askCannotSave(const QString &text)
{
    VeskMessageBox box(QStringLiteral("Cannot save solution"), text, VeskMessageBox::Warning, VeskMessageBox::Ignore,
                       VeskMessageBox::Retry, VeskMessageBox::Cancel | VeskMessageBox::Default | VeskMessageBox::Escape,
                       nullptr, window());
    // The second button, Retry, reads Overwrite, because its answer leads SaveErrorHandler to make
    // the file writable.
    if (QPushButton *overwrite = box.button(1))
        overwrite->setText(QStringLiteral("&Overwrite"));
    const int answer = box.exec();
    // Ignore gives 0, Retry 1 and anything else 2; SaveErrorHandler tests for these numbers.
    return answer == VeskMessageBox::Ignore ? 0 : answer == VeskMessageBox::Retry ? 1 : 2;
}

QString ProjectWindow::saveFileName(const QString &caption, const QString &start, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, caption, start, filter);
}

// Loading and closing

void ProjectWindow::reportLoadFailure(const QString &text, const QString &badFile, int line, int column)
{
    ask(QStringLiteral("Project load failed"), text, VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    if (!badFile.isEmpty())
        if (EditorsInterface *editors = editorsInterface())
            editors->showSourcePosition(Path(badFile), line + 1, column + 1, true);
}

// Runs a read of solution files; false when it failed, reported as the system reports it.
bool ProjectWindow::readSolutionFiles(const QString &path, const std::function<void()> &read)
{
    // The two exception types caught below end here as a message box and a false result;
    // exceptions of another type pass on to the caller.
    try {
        read();
        return true;
    } catch (const SolutionLoadError &e) {
        // Kind 1 comes with a file and a position, so the editor can be opened there; the other
        // kinds are reported by their text alone.
        if (e.kind == 1)
            reportLoadFailure(QStringLiteral("bad XML file - ") + e.message(), e.fileName, e.line, e.column);
        else
            reportLoadFailure(e.message(), QString(), 0, 0);
    } catch (const HException &e) {
        reportLoadFailure(path + QStringLiteral(" - ") + QString::fromStdString(e.message()), QString(), 0, 0);
    }
    return false;
}

bool ProjectWindow::loadSolution(const QString &path)
{
    if (!theProjectSystem)
        return false;
    // While connected, a missing solution file comes from the repository.
    ProjectWindowProjectFileNotFoundErrorHandler fetch(m_sourceControl->connection());
    if (!readSolutionFiles(path, [&] { theProjectSystem->openSolution(path, &fetch); })) {
        // A read that failed halfway may leave part of a solution behind, so the project system is
        // closed again, and the tree gets no rows for it.
        theProjectSystem->closeSolution();
        return false;
    }
    showNewSolution(theProjectSystem->root());
    return true;
}

void ProjectWindow::showNewSolution(ProjectElement *solution)
{
    // A solution that already has a row is left alone, so a second call does not double its rows.
    // Rows of a solution shown earlier are not removed here; closeSolution is what empties the
    // tree.
    if (!solution || findItem(solution))
        return;
    m_listView->suspendSorting();
    addItems(solution, nullptr);
    m_listView->resumeSorting();
    if (ProjectItem *top = getTopProjectItem())
        top->setExpanded(true);
    m_configuration = ProjectSystem::commonConfiguration;
    refresh();
}

void ProjectWindow::importSolution()
{
    QString start;
    if (environmentSettings)
        if (EnvironmentPropertyValue *v = environmentSettings->value(EnvironmentSetting::ProjectsSolutionDirectory))
            start = v->value();
    const QString file = modalDialogProvider()->openFileName(this, QStringLiteral("Insert Link To Existing Solution"), start,
                                                             QStringLiteral("Solution Files (*.vzp)"));
    // The link goes into the solution that holds the current row, which can itself be one linked
    // into another.
    ProjectElement *element = currentElement();
    ProjectElement *solution = element ? element->findSolution() : nullptr;
    ProjectItem *solutionRow = findItem(solution);
    if (file.isEmpty() || !solutionRow || !theProjectSystem)
        return;
    ProjectElement *linked = nullptr;
    ProjectWindowProjectFileNotFoundErrorHandler fetch(m_sourceControl->connection());
    // A read error has already been reported by readSolutionFiles; a null result ends here without
    // adding a row.
    if (!readSolutionFiles(file, [&] { linked = theProjectSystem->linkSolution(solution, file, &fetch); }) || !linked)
        return;
    addItems(linked, solutionRow);
    solutionRow->setExpanded(true);
    refresh();
}

void ProjectWindow::closeSolution()
{
    if (propertiesWindow)
        propertiesWindow->removePropertySet(propertySetKey);
    // No row may outlive its element, nor a signal of the emptying tree reach a freed one.
    {
        const QSignalBlocker blocker(m_listView);
        m_listView->clear();
    }
    // The active row and the remembered file rows were deleted by the clear above, so neither
    // pointer may be used again.
    m_activeItem = nullptr;
    m_fileItems.clear();
    if (isSourceCodeControlOpen())
        closeSourceCodeControlSystem();
    // Runs while the solution is still open, because it compares elements with root() in order to
    // spare that one.
    deleteRemovedItems();
    qDeleteAll(m_undoList);
    m_undoList.clear();
    qDeleteAll(m_redoList);
    m_redoList.clear();
    delete m_clipboardElement;
    m_clipboardElement = nullptr;
    // The keys of this map point at elements of the solution that is being closed.
    m_outputFiles.clear();
    if (theProjectSystem)
        theProjectSystem->closeSolution();
}

void ProjectWindow::deleteRemovedItems()
{
    for (ProjectItem *row : std::as_const(m_removedItems)) {
        // Out of the tree, the element is the window's alone (its parent link is left as it was).
        ProjectElement *element = row->element();
        // The row goes while its element still exists, which is why the element was read from it
        // beforehand. The root element is not deleted here but left to the project system.
        delete row;
        if (element && (!theProjectSystem || element != theProjectSystem->root()))
            delete element;
    }
    m_removedItems.clear();
}

bool ProjectWindow::saveSolution()
{
    if (!theProjectSystem || !theProjectSystem->hasSolution())
        return false;
    // Declared outside the try block, so that its ignored flag can still be read once the save has
    // thrown.
    SaveErrorHandler handler([this](const QString &text) { return askCannotSave(text); });
    try {
        theProjectSystem->saveSolution(&handler);
    } catch (const SolutionSaveError &e) {
        emit message(QStringLiteral("Can't open %1 for writing").arg(e.solution ? e.solution->filePath() : QString()));
        // The user who chose Ignore goes on (a build, closing) with the file unwritten.
        return handler.ignored;
    }
    emit message(QStringLiteral("%1 saved").arg(QFileInfo(theProjectSystem->solutionFilePath()).fileName()));
    return true;
}

void ProjectWindow::saveProjectFileAs()
{
    ProjectElement *element = currentElement();
    ProjectElement *solution = element ? element->findSolution() : nullptr;
    if (!solution || !theProjectSystem)
        return;
    QString name = saveFileName(QStringLiteral("Save Solution As"), solution->dirPath(true), QStringLiteral("Solution Files (*.vzp)"));
    if (name.isEmpty())
        return;
    // A name typed without the ending gets it: plan becomes plan.vzp, while plan.vzp stays as it
    // is.
    if (!name.endsWith(QLatin1String(".vzp")))
        name += QStringLiteral(".vzp");
    // A read-only file of that name is replaced, but only once the new text is written in full.
    const QFileInfo info(name);
    const bool wasReadOnly = info.exists() && !info.isWritable();
    if (wasReadOnly)
        setFileWritable(name, true);
    if (!theProjectSystem->saveSolutionAs(solution, name)) {
        // After a failed save the file gets back the write protection that was taken off above.
        if (wasReadOnly)
            setFileWritable(name, false);
        emit message(QStringLiteral("Can't open %1 for writing").arg(name));
    }
}

void ProjectWindow::editProjectFileAsText()
{
    ProjectElement *element = currentElement();
    // The save comes first, so that changes held in memory are in the file when the editor reads
    // it. A failed save opens nothing, but one where the user chose Ignore counts as done.
    if (!element || !saveSolution())
        return;
    if (EditorsInterface *editors = editorsInterface())
        editors->showSourcePosition(Path(element->filePath()), 1, 1, false);
}

// Rows

ProjectItem *ProjectWindow::addItems(ProjectElement *first, ProjectItem *parent)
{
    // Rows are made apart from the tree and joined to it at once: a row in the tree tells the view
    // of every text and icon it gets.
    QList<QTreeWidgetItem *> rows;
    // Covers the given element, its later siblings and their subtrees. Configurations get no row
    // here; endBuild puts them below a node of their own when they are to be shown.
    for (ProjectElement *e = first; e; e = e->nextSibling()) {
        if (e->type() == ProjectElement::Configuration)
            continue;
        auto *row = new ProjectItem(static_cast<QTreeWidgetItem *>(nullptr), nullptr, e);
        // The new row is not in the tree yet, so its whole subtree is complete before the view
        // learns of it.
        addItems(e->firstChild(), row);
        rows << row;
    }
    if (parent)
        parent->addChildren(rows);
    else
        m_listView->addTopLevelItems(rows);
    // The last row made at this level, not the first; null when the level gave no rows.
    return rows.isEmpty() ? nullptr : static_cast<ProjectItem *>(rows.last());
}

ProjectItem *ProjectWindow::findNode(ProjectElement *element, QTreeWidgetItem *first) const
{
    // findRow takes a null start as the whole tree; here a null start means there is nothing to
    // search.
    return first ? m_listView->findRow(element, first) : nullptr;
}

ProjectItem *ProjectWindow::findItem(ProjectElement *element) const
{
    return m_listView->findRow(element);
}

ProjectItem *ProjectWindow::selectNode(ProjectElement *element)
{
    ProjectItem *row = findItem(element);
    if (row) {
        // If the row was not current before, this runs currentChanged and so refresh.
        m_listView->setCurrentItem(row);
        m_listView->scrollToItem(row);
    }
    return row;
}

ProjectItem *ProjectWindow::getTopProjectItem() const { return m_listView->topItem(); }

ProjectItem *ProjectWindow::currentItem() const { return static_cast<ProjectItem *>(m_listView->currentItem()); }

ProjectElement *ProjectWindow::currentElement() const
{
    ProjectItem *row = currentItem();
    return row ? row->element() : nullptr;
}

ProjectElement *ProjectWindow::activeProject() const { return m_activeItem ? m_activeItem->element() : nullptr; }

// Follows the names down one level at a time, beginning with first and its later siblings: for the
// names A and B it looks for a row A on this level and then for a row B among the children of A.
// The first row that matches a name is the one followed; if the rest of the path fails below it, a
// later sibling of the same name is not tried. An index past the last name, as with an empty list,
// gives null.
ProjectItem *ProjectWindow::findItemByNames(ProjectItem *first, const QStringList &names, int index) const
{
    if (!first || index >= names.size())
        return nullptr;
    QTreeWidgetItem *parent = first->parent();
    const int count = parent ? parent->childCount() : m_listView->topLevelItemCount();
    const int start = parent ? parent->indexOfChild(first) : m_listView->indexOfTopLevelItem(first);
    for (int i = start; i < count; ++i) {
        auto *row = static_cast<ProjectItem *>(parent ? parent->child(i) : m_listView->topLevelItem(i));
        // Rows made from a text, such as labels and output files, have no element and so cannot
        // match.
        if (!row->element() || row->element()->displayName() != names[index])
            continue;
        if (index == names.size() - 1)
            return row;
        return row->childCount() ? findItemByNames(static_cast<ProjectItem *>(row->child(0)), names, index + 1) : nullptr;
    }
    return nullptr;
}

// Looks at direct children and not at deeper levels; a null element has no children and gives
// false.
bool ProjectWindow::hasChildNamed(ProjectElement *element, const QString &name)
{
    for (ProjectElement *c = element ? element->firstChild() : nullptr; c; c = c->nextSibling())
        if (c->displayName() == name)
            return true;
    return false;
}

// Searches level by level through first, its later siblings and the rows below them. A row nearer
// the starting level therefore wins over a deeper one that stands earlier in the tree, unlike in
// the depth-first findRow.
ProjectItem *ProjectWindow::findItemOfKind(ProjectItem *first, int kind)
{
    if (!first)
        return nullptr;
    QList<QTreeWidgetItem *> level;
    QTreeWidgetItem *parent = first->parent();
    QTreeWidget *view = first->treeWidget();
    // A row outside a tree may have neither parent nor view; it then forms a level of its own,
    // with count 1 and start 0.
    const int count = parent ? parent->childCount() : view ? view->topLevelItemCount() : 1;
    const int start = parent ? parent->indexOfChild(first) : view ? view->indexOfTopLevelItem(first) : 0;
    for (int i = start; i < count; ++i)
        level << (parent ? parent->child(i) : view ? view->topLevelItem(i) : first);
    while (!level.isEmpty()) {
        QList<QTreeWidgetItem *> next;
        for (QTreeWidgetItem *row : level) {
            if (static_cast<ProjectItem *>(row)->kind() == kind)
                return static_cast<ProjectItem *>(row);
            for (int i = 0; i < row->childCount(); ++i)
                next << row->child(i);
        }
        level = next;
    }
    return nullptr;
}

// A row counts as its own descendant. The climb through the parents ends at null, which gives
// false for a row in another branch or a null row.
bool ProjectWindow::isDescendant(ProjectItem *top, ProjectItem *row)
{
    for (QTreeWidgetItem *r = row; r; r = r->parent())
        if (r == top)
            return true;
    return false;
}

void ProjectWindow::rememberFileItem(ProjectItem *row)
{
    // Keeps the list newest first and without duplicates: with A, B, C in it, remembering B again
    // gives B, A, C. showFile relies on this order. Output file rows stay out, because endBuild
    // deletes and remakes them.
    if (!row || row->kind() == OutputFile)
        return;
    m_fileItems.removeAll(row);
    m_fileItems.prepend(row);
}

// The list holds plain pointers, so a remembered row has to be taken out of it before it is
// deleted.
void ProjectWindow::removeRememberedItem(ProjectItem *row)
{
    m_fileItems.removeOne(row);
}

void ProjectWindow::showFile(const Path &path)
{
    // A file can have rows in several projects, and the one remembered last wins. Rows taken out
    // of the tree have no treeWidget and are passed over. If no remembered row fits, the solution
    // itself is searched for an element of that file.
    for (ProjectItem *row : std::as_const(m_fileItems)) {
        if (row->treeWidget() && row->element() && row->element()->type() == ProjectElement::File
            && row->element()->path() == path) {
            m_listView->setCurrentItem(row);
            m_listView->scrollToItem(row);
            return;
        }
    }
    if (theProjectSystem && theProjectSystem->hasSolution())
        if (ProjectElement *e = theProjectSystem->findElementByFile(theProjectSystem->root(), path))
            selectNode(e);
}

// Active project and configuration

void ProjectWindow::setActiveProject(ProjectItem *item)
{
    // The former active row is used here, so the pointer has to be valid or null; closeSolution
    // and the destructor reset it when they empty the tree.
    if (m_activeItem)
        m_activeItem->setBold(false);
    m_activeItem = item;
    if (!item) {
        emit activeProjectChanged(nullptr);
        return;
    }
    item->setBold(true);
    // m_activeItem is set before this line, because making the row current can run refresh, which
    // enables the two Add actions by that pointer.
    m_listView->setCurrentItem(item);
    m_listView->scrollToItem(item);
    emit activeProjectChanged(item->element());
}

void ProjectWindow::setActiveProject()
{
    ProjectItem *row = currentItem();
    // Without a current row the search is breadth first, so it finds the project nearest the top
    // of the tree.
    if (!row)
        row = findItemOfKind(getTopProjectItem(), Project);
    if (!row)
        return;
    setActiveProject(row);
    row->setExpanded(true);
}

void ProjectWindow::setActiveProject(const QString &name)
{
    ProjectItem *row = nullptr;
    if (!name.isEmpty() && theProjectSystem && theProjectSystem->hasSolution())
        row = findItem(theProjectSystem->findProjectByName(theProjectSystem->root(), name));
    // Reached for an empty or unknown name, or without a solution. Among several projects the
    // least one by the rows' own comparison is taken, which does not depend on the order the
    // children happen to be in.
    if (!row) {
        ProjectItem *top = getTopProjectItem();
        // The first project below the solution; its configurations node and linked rows do not count.
        for (ProjectItem *child : childRows(top))
            if (child->kind() == Project && (!row || *child < *row))
                row = child;
        // With no project below the solution its first child serves instead. If there is no child
        // either, the active project stays as it was.
        if (!row && top && top->childCount())
            row = static_cast<ProjectItem *>(top->child(0));
    }
    if (row)
        setActiveProject(row);
}

void ProjectWindow::setActiveProject(ProjectElement *element)
{
    if (ProjectItem *row = findItem(element))
        setActiveProject(row);
}

void ProjectWindow::setActiveConfiguration(const QString &name)
{
    // The configuration is held twice: m_configuration serves this window's properties and build
    // outputs, the static member decides how rows show that they are excluded from the build. Both
    // are set before refresh, which uses them.
    m_configuration = name;
    ProjectItem::buildConfiguration = name;
    refresh();
    // The output file is looked up per configuration, so output rows and sizes have to be worked
    // out again for the whole solution.
    if (theProjectSystem && theProjectSystem->hasSolution())
        refreshBuildMarks(theProjectSystem->root());
    emit activeConfigurationChanged(name);
}

// Refreshing

void ProjectWindow::currentChanged(QTreeWidgetItem *) { refresh(); }

void ProjectWindow::refresh()
{
    ProjectItem *row = currentItem();
    showProperties(row);
    // The Edit actions belong to the shared actionTable, so they follow this tree's row only while
    // the window or the tree has the focus.
    if (hasFocus() || m_listView->hasFocus())
        updateEditActions(row);
    if (actionTable) {
        // False without a row. The top solution, output files and labels are excluded, while a
        // solution linked into another may be deleted.
        const bool edit = isRowOfKind(row, {Project, Folder, File}) || isLinkedSolutionRow(row);
        enable(actionTable->SolutionDelete, edit);
        enable(actionTable->ProjectNewFolder, newFolderAvailable());
        enable(actionTable->ProjectAddExistingItem, m_activeItem != nullptr);
        enable(actionTable->ProjectAddNewFile, m_activeItem != nullptr);
        updateBuildActions(row);
    }
    updateSourceCodeControlActions();
    if (row)
        row->updateIcon();
}

void ProjectWindow::updateEditActions(ProjectItem *row)
{
    if (!actionTable)
        return;
    const bool edit = isRowOfKind(row, {Project, Folder, File}) || isLinkedSolutionRow(row);
    enable(actionTable->EditCut, edit);
    enable(actionTable->EditCopy, edit);
    enable(actionTable->EditDelete, edit);
    enable(actionTable->EditPaste, canPaste());
    enable(actionTable->EditRename, canRename());
    enable(actionTable->EditUndo, canUndo());
    enable(actionTable->EditRedo, canRedo());
}

void ProjectWindow::showProperties(ProjectItem *row)
{
    if (!propertiesWindow)
        return;
    // Without a current row the set is withdrawn, so that the properties window does not go on
    // showing a row that is no longer selected.
    if (!row) {
        propertiesWindow->removePropertySet(propertySetKey);
        return;
    }
    ProjectElement *element = row->element();
    QStringList names;
    if (theProjectSystem && element)
        names = theProjectSystem->getConfigurationNames(element->findSolution(), ProjectSystem::IncludeCommon
                                                                                     | ProjectSystem::IncludeHidden
                                                                                     | ProjectSystem::IncludeVisible);
    // The chooser needs at least one name; this covers a missing project system, a row without an
    // element and an empty answer.
    if (names.isEmpty())
        names << ProjectSystem::commonConfiguration;
    // The chooser made in shownProperties is built on this class, so the names are set before the
    // list is fetched.
    m_configurationsClass->setEnumerates(names);
    PropertyValueList *list = shownProperties(row);
    if (!list)
        return;
    const QPixmap icon = row->pixmap(0).isNull() ? *iconDocument() : row->pixmap(0);
    propertiesWindow->setPropertySet(icon, propertySetKey, this, row->text(0) + QStringLiteral(" Properties"), list, true,
                                     m_operations.get());
}

void ProjectWindow::valueChanged(PropertyListViewItem *item)
{
    PropertyValue *value = item ? item->propertyValue() : nullptr;
    // The chooser is recognised by its class pointer. The new configuration is stored before the
    // list is fetched below, so the update already shows the values of that configuration.
    if (value && value->propertyClass() == m_configurationsClass)
        m_configuration = value->valueText();
    ProjectItem *row = currentItem();
    if (!row || !propertiesWindow)
        return;
    if (PropertyValueList *list = shownProperties(row))
        propertiesWindow->updatePropertySet(propertySetKey, list, m_operations.get());
}

PropertyValueList *ProjectWindow::shownProperties(ProjectItem *row)
{
    PropertyValueList *list = row->propertyValues(buildConfiguration());
    if (!list)
        return nullptr;
    appendSourceCodeControlValues(row, list);
    // Made anew for this list and kept by no member, hence marked for automatic deletion; its
    // class remains the window's own. It is made writable so that the user can choose a
    // configuration with it.
    auto *chooser = new SimplePropertyValue(m_configurationsClass, buildConfiguration());
    chooser->setReadOnly(false);
    chooser->setAutoDelete(true);
    list->appendUnique(chooser);
    return list;
}

// Builds

void ProjectWindow::beginBuild(ProjectElement *element)
{
    // Building a project drops the paths recorded by earlier builds, while another element only
    // starts its own list afresh. After beginning project P and then its file F, the map holds an
    // empty list for P and one for F, ready for setOutputFiles.
    if (element && element->type() == ProjectElement::Project)
        m_outputFiles.clear();
    m_outputFiles.insert(element, QStringList());
}

// Rebuilds what is shown below one element from the files on disk and the paths in m_outputFiles.
// It therefore serves after a build and also after a change of option or configuration, where
// refreshBuildMarks calls it for the whole tree. An element without a row, or one that is not a
// solution, project or file, changes nothing.
void ProjectWindow::endBuild(ProjectElement *element)
{
    ProjectItem *row = element ? findItem(element) : nullptr;
    if (!row)
        return;
    if (element->type() == ProjectElement::Solution) {
        // Removed in either case: with the option off the node stays away, with it on a fresh one
        // replaces it.
        m_listView->removeConfigurationsNode(row);
        if (shows("ProjectExplorerShowConfigurations"))
            m_listView->addConfigurationItems(m_listView->addConfigurationsNode(row), element, isSolutionOrConfiguration);
        return;
    }
    if (element->type() != ProjectElement::Project && element->type() != ProjectElement::File)
        return;
    ProjectItem *outputNode = outputFilesNode(element);
    // Below a file, rows other than the output node are dependencies from an earlier pass and are
    // made again further down. A project keeps its children, because they are its folders and
    // files.
    if (element->type() == ProjectElement::File)
        for (ProjectItem *child : childRows(row))
            if (child != outputNode)
                delete child;
    const bool sizes = shows("ProjectExplorerShowSizes");
    // Zeroed first, so that a missing or unreadable output does not leave the sizes of an earlier
    // build on the row.
    if (sizes) {
        row->setCodeSize(0);
        row->setDataSize(0);
    }
    const QString output = theBuildSystem ? theBuildSystem->outputFile(element, buildConfiguration(), true) : QString();
    // Without a readable output the node goes as well; deleting a null node does nothing.
    if (output.isEmpty() || !QFileInfo(output).isReadable()) {
        delete outputNode;
        return;
    }
    if (!shows("ProjectExplorerShowOutputFiles")) {
        delete outputNode;
    } else {
        if (outputNode) {
            qDeleteAll(outputNode->takeChildren());
        } else {
            outputNode = new ProjectItem(row, QStringLiteral("Output Files"), Label);
            outputNode->setSortGroup(99);
        }
        // The main output comes first and is skipped in the recorded list, so it appears once:
        // with the output out/a.o, the recorded paths out/a.o and out/a.lst give two rows in all.
        new ProjectItem(outputNode, output, OutputFile);
        for (const QString &path : m_outputFiles.value(element))
            if (Path(path) != Path(output))
                new ProjectItem(outputNode, path, OutputFile);
    }
    if (shows("ProjectExplorerShowDependencies") && element->type() == ProjectElement::File && theBuildSystem) {
        // The files the compiler read for it, as its dependency file lists them.
        QStringList dependencies;
        theBuildSystem->inputFiles(element, buildConfiguration(), dependencies);
        // A header can be listed more than once; it gets one row. The source file itself is left
        // out in the loop below.
        dependencies.removeDuplicates();
        for (const QString &path : std::as_const(dependencies))
            if (Path(path) != element->path())
                new ProjectItem(row, path, OutputFile);
    }
    if (sizes) {
        // A damaged file reads as no sizes.
        try {
            std::unique_ptr<ObjectFileInterface> reader(createObjectFileInterface(Path(output)));
            if (reader) {
                row->setCodeSize(reader->codeSize());
                row->setDataSize(reader->dataSize());
            }
        } catch (const HException &) {
        }
    }
}

// Gives no reader, in which case endBuild leaves the sizes at the zeros it has set.
ObjectFileInterface *ProjectWindow::createObjectFileInterface(const Path &) { return nullptr; }

// Display options

bool ProjectWindow::shows(const char *toggle) const
{
    // A name without an action counts as switched off.
    QAction *action = ownAction(QString::fromLatin1(toggle));
    return action && action->isChecked();
}

void ProjectWindow::setDisplay(const char *toggle, bool on)
{
    for (const DisplayToggle &t : displayToggles) {
        if (qstrcmp(t.name, toggle) != 0)
            continue;
        // A stored value tells every window through settingChanged; without a store this window
        // follows the toggle at once.
        if (EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(t.setting) : nullptr)
            value->setValueText(on ? QStringLiteral("Yes") : QStringLiteral("No"));
        else
            settingChanged(QString::fromLatin1(t.key));
    }
}

// Slots of the option toggles. They carry no logic of their own, so that a click and a change of
// the stored setting both take effect in settingChanged.
void ProjectWindow::setSortIndicatorDisplay(bool on) { setDisplay("ProjectExplorerShowSortIndicator", on); }
void ProjectWindow::setSizeDisplay(bool on) { setDisplay("ProjectExplorerShowSizes", on); }
void ProjectWindow::setOutputFilesDisplay(bool on) { setDisplay("ProjectExplorerShowOutputFiles", on); }
void ProjectWindow::setDependenciesDisplay(bool on) { setDisplay("ProjectExplorerShowDependencies", on); }
void ProjectWindow::setConfigurationsDisplay(bool on) { setDisplay("ProjectExplorerShowConfigurations", on); }
void ProjectWindow::setShowSourceCodeControlStatus(bool on) { setDisplay("ProjectExplorerShowSourceCodeControlStatus", on); }

void ProjectWindow::settingChanged(const QString &key)
{
    const DisplayToggle *t = toggleOfKey(key);
    if (!t)
        return;
    QAction *toggle = ownAction(QString::fromLatin1(t->name));
    if (EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(t->setting) : nullptr) {
        // Blocks toggled, which would lead through setDisplay to another write of the same
        // setting.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(value->boolValue());
    }
    // The status display has a refresh of its own and needs no new build marks.
    if (t->setting == EnvironmentSetting::ProjectExplorerShowSourceCodeControlStatus) {
        refreshSourceCodeControlStatus();
        return;
    }
    const bool on = toggle->isChecked();
    if (t->setting == EnvironmentSetting::ProjectExplorerShowSortIndicator) {
        m_listView->setShowSortIndicator(on);
        return;
    }
    // The columns have to be in place before the build marks are worked out, since the sizes are
    // shown in them. The sizes, configurations, dependencies and output files options all change
    // what endBuild makes, so they go on to the refresh below.
    if (t->setting == EnvironmentSetting::ProjectExplorerShowSizes)
        updateSizeColumns(on);
    if (theProjectSystem && theProjectSystem->hasSolution())
        refreshBuildMarks(theProjectSystem->root());
}

void ProjectWindow::updateSizeColumns(bool on)
{
    QStringList labels;
    for (int i = 0; i < m_listView->columnCount(); ++i)
        labels << m_listView->headerItem()->text(i);
    // The rows' column positions are shared; this tree's header says where its columns are.
    const int shown = int(labels.indexOf(QStringLiteral("Code")));
    if (on && shown < 0) {
        // The new columns go at the end, and Data directly follows Code, which is why codeColumn +
        // 1 serves as its position. With one column in the header, codeColumn becomes 1 and Data
        // stands at 2.
        ProjectItem::codeColumn = int(labels.size());
        labels << QStringLiteral("Code") << QStringLiteral("Data");
    } else if (!on && shown > 0) {
        labels.remove(shown, 2);
        // The status column stands right behind the two that go. With Code at 1, Data at 2 and the
        // status at 3, removing two labels moves the status to 1, the place Code had.
        if (ProjectItem::statusColumn > shown)
            ProjectItem::statusColumn = shown;
        ProjectItem::codeColumn = 0;
    } else {
        // The header already agrees with the option, so nothing but the shared position is set
        // again.
        ProjectItem::codeColumn = on ? shown : 0;
        return;
    }
    // The count is set first, because setHeaderLabels adds missing columns but does not take
    // surplus ones away.
    m_listView->setColumnCount(labels.size());
    m_listView->setHeaderLabels(labels);
    if (ProjectItem::codeColumn > 0) {
        // Numbers line up on the right, and the columns stay as narrow as their contents.
        for (int column : {ProjectItem::codeColumn, ProjectItem::codeColumn + 1}) {
            m_listView->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            m_listView->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

void ProjectWindow::setOutputFiles(ProjectElement *element, const QStringList &files)
{
    // Appends instead of replacing, so several reports for one element add up until beginBuild
    // empties its list. An element without a list gets one here.
    m_outputFiles[element] += files;
}

ProjectItem *ProjectWindow::outputFilesNode(ProjectElement *element) const
{
    // The node is known by its kind and its text, which have to match the row that endBuild makes.
    for (ProjectItem *child : childRows(findItem(element)))
        if (child->kind() == Label && child->text(0) == QLatin1String("Output Files"))
            return child;
    return nullptr;
}

// Covers the given element, its later siblings and what lies below them. It builds nothing:
// endBuild works from recorded paths and from files already on disk.
void ProjectWindow::refreshBuildMarks(ProjectElement *first)
{
    for (ProjectElement *e = first; e; e = e->nextSibling()) {
        endBuild(e);
        refreshBuildMarks(e->firstChild());
    }
}

// Without an element the recorded paths are dropped and the rows keep their marks. With one, the
// paths and marks of the element and its descendants go: clearing project P also clears its file
// F, but leaves project Q alone.
void ProjectWindow::clearBuildResults(ProjectElement *element)
{
    if (!element) {
        m_outputFiles.clear();
        return;
    }
    for (auto it = m_outputFiles.begin(); it != m_outputFiles.end();) {
        bool below = false;
        // Climbs from the recorded element through its parents; a match at the element itself
        // counts too.
        for (ProjectElement *e = it.key(); e && !below; e = e->parent())
            below = e == element;
        // erase returns the entry after the one removed, so the loop goes on with a valid iterator
        // in both cases.
        it = below ? m_outputFiles.erase(it) : std::next(it);
    }
    clearBuildMarks(element);
}

void ProjectWindow::clearBuildMarks(ProjectElement *element)
{
    if (ProjectItem *row = findItem(element)) {
        row->setCodeSize(0);
        row->setDataSize(0);
        // The output node goes for projects and files alike. What remains below a file is
        // dependency rows and goes too, while a project's other children are its real contents.
        delete outputFilesNode(element);
        if (element->type() == ProjectElement::File)
            qDeleteAll(row->takeChildren());
    }
    // Goes on below even when the element itself has no row, since the children are looked up on
    // their own.
    for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling())
        clearBuildMarks(c);
}

// Session

namespace {
// One record per expanded solution, project or folder row whose ancestors are all expanded.
void saveOpenState(ProjectItem *row, QDomDocument &document, QDomElement &parent, const QString &prefix)
{
    if (!row->isExpanded() || (row->kind() != Solution && row->kind() != Project && row->kind() != Folder))
        return;
    // Names are joined by semicolons: a solution S with an open project P gives the records S and
    // S;P. The load method splits at the same character.
    const QString path = prefix.isEmpty() ? row->name() : prefix + QLatin1Char(';') + row->name();
    QDomElement e = document.createElement(QStringLiteral("ProjectSessionItem"));
    e.setAttribute(QStringLiteral("path"), path);
    // The records lie side by side, a parent before its children, so load opens the tree from the
    // top down.
    parent.appendChild(e);
    for (ProjectItem *child : childRows(row))
        saveOpenState(child, document, parent, path);
}
} // namespace

void ProjectWindow::save(QDomDocument &document, QDomElement &element)
{
    if (ProjectItem *top = getTopProjectItem())
        saveOpenState(top, document, element, QString());
    m_sourceControl->connection().saveSession(document, element, m_sourceControl->providerName());
}

void ProjectWindow::load(QDomDocument &, QDomElement &element)
{
    for (QDomElement item = element.firstChildElement(QStringLiteral("ProjectSessionItem")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("ProjectSessionItem"))) {
        const QStringList names = item.attribute(QStringLiteral("path")).split(QLatin1Char(';'));
        // A path that no longer leads to a row is passed over.
        if (ProjectItem *row = findItemByNames(getTopProjectItem(), names, 0))
            row->setExpanded(true);
    }
    // Without a chosen provider there is no connection state to restore. The folder passed on is
    // that of the solution file, or empty when no solution is open.
    if (m_sourceControl->providerEntry()) {
        const QString folder = theProjectSystem && theProjectSystem->hasSolution()
                                   ? QFileInfo(theProjectSystem->solutionFilePath()).absolutePath()
                                   : QString();
        m_sourceControl->connection().loadSession(element, m_sourceControl->providerName(), folder);
    }
    refresh();
}
