// The main window's option, workspace and new-project dialogs, with what those dialogs ask of the
// main window and of its source editor.
#include "ide/mainwindow/VeskWindow.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/app/VeskCancelException.h"
#include "ide/mainwindow/VeskWindowRouting.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/options/EditorOptionsHost.h"
#include "ui/options/EnvironmentOptionsDialog.h"
#include "ui/options/EnvironmentWorkspaceOptions.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewProjectDialog.h"
#include "ui/options/NewProjectHost.h"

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

// The new-project dialog's view of the main window, while the dialog runs.
class MainWindowNewProject : public NewProjectHost
{
public:
    explicit MainWindowNewProject(VeskWindow *window) : m_window(window) { setNewProjectHost(this); }
    ~MainWindowNewProject() override { setNewProjectHost(nullptr); }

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
    void showNewElement(ProjectElement *element) override
    {
        if (ProjectElement *project = element ? element->findProject() : nullptr)
            m_window->solutionWindow()->setActiveProject(theProjectSystem->projectNameOf(project));
    }
    void editFile(const QString &path) override { m_window->editFile(Path(path), true); }

private:
    VeskWindow *m_window;
};

SourceEditorOptions sourceEditorOptions;

} // namespace

EnvironmentOptionsDialog *VeskWindow::createEnvironmentOptionsDialog()
{
    return new EnvironmentOptionsDialog(this);
}

void VeskWindow::runEnvironmentOptionsDialog(const QString *page)
{
    // The dialog's editor pages are the source editor's.
    setEditorOptionsHost(&sourceEditorOptions);
    const std::unique_ptr<EnvironmentOptionsDialog> dialog(createEnvironmentOptionsDialog());
    dialog->setWindowIcon(QIcon());
    if (page)
        dialog->showPage(*page);
    else
        dialog->showLastPage();
    modalDialogProvider()->exec(dialog.get());
}

void VeskWindow::viewEnvironmentOptionsDialog(const QString &page)
{
    runEnvironmentOptionsDialog(&page);
}

void VeskWindow::toolOptionsClicked()
{
    runEnvironmentOptionsDialog(nullptr);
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
    // The project explorer has one solution: the one holding whatever it selects.
    runNewProjectDialog(theProjectSystem ? theProjectSystem->root() : nullptr, false);
}

void VeskWindow::runNewProjectDialogRequest(const NewProjectDialogRequest &request)
{
    const MainWindowNewProject host(this);
    NewProjectDialog dialog(this, request.solution);
    for (NewProjectTemplate *builtIn : request.templates)
        dialog.addTemplate(builtIn);
    dialog.setCurrentPage(request.page, request.entry);
    modalDialogProvider()->exec(&dialog);
}
