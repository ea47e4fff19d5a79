// The main window's option, workspace, new-project, new-file and project dialogs, with what those
// dialogs ask of the main window and of its source editor.
#include "ide/mainwindow/VeskWindow.h"

#include "editors/options/EditorOptionsHost.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/Path.h"
#include "ide/app/VeskCancelException.h"
#include "ide/mainwindow/VeskWindowRouting.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/project/ProjectDialogs.h"
#include "ide/windows/project/ProjectWindow.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/options/EnvironmentOptionsDialog.h"
#include "ui/options/EnvironmentWorkspaceOptions.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewProjectDialog.h"
#include "ui/options/NewProjectHost.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QFileInfo>

#include <memory>

namespace {

// The option pages' view of the IDE's source editor.
class SourceEditorOptions : public EditorOptionsHost
{
public:
    PropertyValueList *languageSettings() override { return VeskCodeEdit::languagePropertyValues(); }
    CodeEditColorScheme readColorScheme(const QStringList &stored) override
    {
        return VeskCodeEdit::readColorScheme(stored);
    }
    QStringList writeColorScheme(const CodeEditColorScheme &scheme) override
    {
        return VeskCodeEdit::writeColorScheme(scheme);
    }
    CodeEdit *createExpansionEditor(QWidget *parent) override
    {
        auto *editor = new VeskCodeEdit(parent);
        editor->setParser(VeskCodeEdit::parserForExtension(QStringLiteral("c")));
        return editor;
    }
};

// The new-project dialog's view of the main window.
class MainWindowNewProject : public NewProjectHost
{
public:
    explicit MainWindowNewProject(VeskWindow *window) : m_window(window) {}

    bool queryCloseSolution(const QString &caption) override
    {
        try {
            return m_window->queryCloseSolution(caption);
        } catch (const VeskCancelException &) {
            return false;
        }
    }
    void setCurrentProject(const QString &path) override { m_window->setCurrentProject(path); }
    void refreshStatusDisplay() override { m_window->setStatusDisplay(m_window->runState()); }
    // The explorer shows what was made at once; the new project becomes the active one, also in
    // the main window's boxes.
    void showNewSolution(ProjectElement *solution) override
    {
        if (theProjectWindow)
            theProjectWindow->showNewSolution(solution);
    }
    void showNewElement(ProjectElement *element) override
    {
        ProjectElement *project = element ? element->findProject() : nullptr;
        if (!project)
            return;
        if (theProjectWindow)
            theProjectWindow->showNewElement(element);
        m_window->setActiveProject(theProjectSystem->projectNameOf(project));
    }
    void editFile(const QString &path) override { m_window->editFile(Path(path), true); }

private:
    VeskWindow *m_window;
};

SourceEditorOptions sourceEditorOptions;

// The new-file dialog's choices, in the order it offers them.
struct FileTemplateRow
{
    const char *name;
    const char *extension;
    const char *description;
    const char *group;
    QPixmap *(*icon)();
};

constexpr FileTemplateRow fileTemplateRows[] = {
    {"C++ File", "cpp", "Creates a C++ source file.", "C C++", iconCppFileLarge},
    {"C File", "c", "Creates a C source file.", "C C++", iconCFileLarge},
    {"Header File", "h", "Creates a C/C++ header file.", "C C++", iconHeaderFileLarge},
    {"Assembly File", "asm", "Creates an assembly language source file.", "Assembly", iconAssemblyFileLarge},
    {"Assembly File", "s", "Creates an assembly language source file.", "Assembly", iconAssemblyFileLarge},
    {"Include File", "inc", "Creates an assembly language include file.", "Assembly", iconIncludeFileLarge},
    {"Memory Map File", "xml", "Creates a memory map file.", "Misc", iconTextFileLarge},
    {"Linker Placement File", "xml", "Creates a linker placement file.", "Misc", iconTextFileLarge},
    {"JavaScript File", "js", "Creates a JavaScript file.", "Misc", iconScriptFileLarge},
    {"XML File", "xml", "Creates an XML file.", "Misc", iconTextFileLarge},
};

} // namespace

EditorOptionPages *VeskWindow::editorOptionPages() const
{
    return &sourceEditorOptions;
}

EnvironmentOptionsDialog *VeskWindow::createEnvironmentOptionsDialog()
{
    return new EnvironmentOptionsDialog(this, editorOptionPages());
}

void VeskWindow::Private::runEnvironmentOptionsDialog(const QString *page)
{
    const std::unique_ptr<EnvironmentOptionsDialog> dialog(q->createEnvironmentOptionsDialog());
    dialog->setWindowIcon(QIcon());
    if (page)
        dialog->showPage(*page);
    else
        dialog->showLastPage();
    modalDialogProvider()->exec(dialog.get());
}

void VeskWindow::viewEnvironmentOptionsDialog(const QString &page)
{
    d->runEnvironmentOptionsDialog(&page);
}

void VeskWindow::toolOptionsClicked()
{
    d->runEnvironmentOptionsDialog(nullptr);
}

void VeskWindow::viewEditorProperties()
{
    viewEnvironmentOptionsDialog(QStringLiteral("Text Editor"));
}

void VeskWindow::customize()
{
    WorkspaceDialog dialog(this);
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::newProject()
{
    runNewProjectDialog(nullptr, false);
}

void VeskWindow::newBlankSolution()
{
    runNewProjectDialog(nullptr, true);
}

void VeskWindow::addNewProjectToSolution()
{
    // The solution (a linked one included) holding what the explorer selects; with nothing selected
    // the loaded solution, so that the command never turns into a new solution.
    ProjectElement *selected = selectedElement();
    ProjectElement *solution = selected ? selected->findSolution() : nullptr;
    if (!solution && theProjectSystem && theProjectSystem->hasSolution())
        solution = theProjectSystem->root();
    runNewProjectDialog(solution, false);
}

void VeskWindow::Private::runNewProjectDialogRequest(const NewProjectDialogRequest &request)
{
    MainWindowNewProject host(q);
    NewProjectDialog dialog(q, request.solution, &host);
    for (NewProjectTemplate *builtIn : request.templates)
        dialog.addTemplate(builtIn);
    dialog.setCurrentPage(request.page, request.entry);
    modalDialogProvider()->exec(&dialog);
}

ProjectElement *VeskWindow::Private::activeProjectElement() const
{
    if (!theProjectSystem || !theProjectSystem->root())
        return nullptr;
    QString name = q->activeProjectText();
    if (name.isEmpty())
        name = theProjectSystem->projectNames().value(0);
    return theProjectSystem->findProjectByName(theProjectSystem->root(), name);
}

void VeskWindow::newFileTemplates(ProjectElement *project)
{
    // A made file opens through the editors interface, which the editor manager installs.
    NewFileDialog dialog(this, project, buildConfiguration());
    // The templates belong to the window and serve every opening.
    QList<NewFileTemplate *> templates = findChildren<NewFileTemplate *>(QString(), Qt::FindDirectChildrenOnly);
    if (templates.isEmpty())
        for (const FileTemplateRow &row : fileTemplateRows)
            templates << new NewFileTemplate(this, QLatin1String(row.extension), QLatin1String(row.description),
                                             QLatin1String(row.name), QLatin1String(row.group), *row.icon());
    for (NewFileTemplate *t : std::as_const(templates))
        dialog.addTemplate(t);
    dialog.setCurrentGroup(QStringLiteral("C C++"));
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::newFile()
{
    newFileTemplates(d->activeProjectElement());
}

void VeskWindow::addNewFileToActiveProject()
{
    newFileTemplates(d->activeProjectElement());
}

void VeskWindow::addNewFileToSelection()
{
    // The project or folder the project explorer selects.
    newFileTemplates(selectedElement());
}

void VeskWindow::addExistingItems(ProjectElement *project)
{
    if (!project || !theProjectSystem)
        return;
    // The explorer adds each with its row (asking about one the project holds already).
    const QString folder = theProjectSystem->projectDirectoryOf(project);
    for (const QString &file : openFileNames(folder, QString(), QStringLiteral("Add Existing Items"), QStringLiteral("Add")))
        solutionWindow()->addExistingFile(project, relativeOrAbsolutePath(folder, file));
}

void VeskWindow::addExistingFileToActiveProject()
{
    addExistingItems(d->activeProjectElement());
}

void VeskWindow::addExistingFileToSelection()
{
    // The project or folder the project explorer selects.
    addExistingItems(selectedElement());
}

void VeskWindow::projectDependencies()
{
    ProjectDependenciesDialog dialog(this, d->activeProjectElement(), true);
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::projectBuildOrder()
{
    ProjectDependenciesDialog dialog(this, d->activeProjectElement(), false);
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::configurationsClicked()
{
    ProjectConfigurationsDialog dialog(this, theProjectSystem ? theProjectSystem->root() : nullptr);
    modalDialogProvider()->exec(&dialog);
    setBuildConfiguration(buildConfiguration());
}

void VeskWindow::buildInformationClicked()
{
    ProjectOptionsDialog dialog(this, d->activeProjectElement(), buildConfiguration());
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::toolMacrosClicked()
{
    MacroDialog dialog(this, d->activeProjectElement());
    dialog.setWindowIcon(QIcon());
    modalDialogProvider()->exec(&dialog);
}

void VeskWindow::toolBatchBuildConfigurationsClicked()
{
    BatchBuildConfigurationsDialog dialog(this);
    dialog.setWindowIcon(QIcon());
    modalDialogProvider()->exec(&dialog);
}
