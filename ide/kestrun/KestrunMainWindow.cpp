/*
 * Joins the main window to the project explorer and gives start-up a thin adapter over the result.
 * Creating the project window also creates an ExplorerSolutionWindow, a child of the explorer,
 * through which the main window's solution commands reach it; the main window's destructor
 * detaches it before the children go. KestrunStartupWindow passes start-up's calls on to a
 * KestrunMainWindow that it owns or was lent, and adds a null check where an editor may be
 * missing.
 */
#include "ide/kestrun/KestrunMainWindow.h"

#include "ide/mainwindow/VeskWindowDocking.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ide/windows/tools/ToolConfigureDialog.h"

#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ide/windows/project/ProjectItem.h"
#include "project/ProjectSystem.h"
#include "editors/codeedit/CodeEdit.h"
#include "ui/options/EnvironmentOptionsDialog.h"

namespace {

// The main window's solution commands on the project explorer: it reads, shows, saves and closes
// the solution and holds the active project.
class ExplorerSolutionWindow : public QObject, public SolutionWindow
{
public:
    // Being a child of the explorer, it is deleted with it, so m_window is used without a check.
    // m_main can go first and is tested where it is used.
    ExplorerSolutionWindow(VeskWindow &main, ProjectWindow *window) : QObject(window), m_main(&main), m_window(window)
    {
        main.setSolutionWindow(this);
        connect(window, &ProjectWindow::progress, &main, &VeskWindow::displayProgress);
        window->setSolutionReloader([this](const QString &path) {
            // The solution is opened again only if the query agrees to closing it. After detach
            // there is no main window to ask, and a reload does nothing.
            if (m_main && m_main->queryCloseSolution(QStringLiteral("Reload")))
                m_main->openSolution(path);
        });
    }
    // As a child it is deleted from the explorer's base class destructor, when the explorer's own
    // part is already gone; only m_main may be used here. The comparison leaves another solution
    // window in place if one has been set since.
    ~ExplorerSolutionWindow() override
    {
        if (m_main && m_main->solutionWindow() == this)
            m_main->setSolutionWindow(nullptr);
    }
    // The main window goes first: its own stand-in serves the rest of its destruction.
    void detach()
    {
        if (m_main && m_main->solutionWindow() == this)
            m_main->setSolutionWindow(nullptr);
        // Null from here on, so neither the reloader nor the destructor, which runs later, reaches
        // a main window that is half destroyed.
        m_main = nullptr;
    }

    bool loadSolution(const QString &path) override { return m_window->loadSolution(path); }
    void closeSolution() override { m_window->closeSolution(); }
    bool saveSolution() override { return m_window->saveSolution(); }
    void setActiveProject(const QString &name) override { m_window->setActiveProject(name); }
    void setActiveProject() override { m_window->setActiveProject(); }
    ProjectElement *activeProject() const override { return m_window->activeProject(); }
    ProjectElement *currentElement() const override
    {
        // The explorer's current element wins; without one the active project stands for it. The
        // result is null when there is neither.
        ProjectElement *element = m_window->currentElement();
        return element ? element : m_window->activeProject();
    }
    void setActiveConfiguration(const QString &name) override { m_window->setActiveConfiguration(name); }
    void clearBuildResults(ProjectElement *element) override { m_window->clearBuildResults(element); }
    bool getSolutionFromSourceCodeControl(QString &localPath) override
    {
        return m_window->openSolutionFromSourceControl(localPath);
    }
    void showFile(const Path &path) override { m_window->showFile(path); }
    ProjectElement *addExistingFile(ProjectElement *target, const QString &path) override
    {
        // A target without a row in the explorer adds nothing and gives null, as does a refused
        // file. The refresh runs in either case.
        ProjectItem *row = m_window->findItem(target);
        ProjectItem *added = row ? m_window->addFiles(row, path) : nullptr;
        m_window->refresh();
        return added ? added->element() : nullptr;
    }

private:
    VeskWindow *m_main;
    ProjectWindow *m_window;
};

} // namespace

KestrunMainWindow::KestrunMainWindow()
{
    VeskApplication::setContextHelpProvider(this);
    // The find-in-files dialog of the tool windows, made when first asked for.
    setFindFilesDialogMaker([this] { return new FindFilesDialog(this); });
}

KestrunMainWindow::~KestrunMainWindow()
{
    // This has to run in the destructor's body, before the base classes delete the children. No
    // pointer to the adapter is kept, so it is looked for among all descendants, with dynamic_cast
    // because the class has no Q_OBJECT of its own.
    for (QObject *child : findChildren<QObject *>())
        if (auto *explorer = dynamic_cast<ExplorerSolutionWindow *>(child))
            explorer->detach();
    // Only this window's own registration is taken back; a provider set after it stays.
    if (VeskApplication::contextHelpProvider() == this)
        VeskApplication::setContextHelpProvider(nullptr);
}

QWidget *KestrunMainWindow::createProjectWindow()
{
    auto *window = new KestrunProjectWindow(this);
    theProjectWindow = window;
    // The builder reports each element's output files to it.
    setProjectWindow(window);
    ProjectWindow::setFileTypes(&fileTypes());
    // The pointer is not kept: the constructor registers the adapter with this window and makes it
    // a child of the explorer, which deletes it.
    new ExplorerSolutionWindow(*this, window);
    return window;
}

void KestrunMainWindow::addSessionObject(const QString &key, SessionObject *object)
{
    m_sessionObjects.insert(key, object);
}

void KestrunMainWindow::helpHelpClicked()
{
    VeskWindow::helpHelpClicked();
}

void KestrunMainWindow::toolConfigureClicked()
{
    // A form only: its result is not used.
    ToolConfigureDialog dialog(this);
    dialog.exec();
}

KestrunStartupWindow::KestrunStartupWindow()
    : m_owned(std::make_unique<KestrunMainWindow>()), m_window(*m_owned)
{
}

// m_owned stays null: the window belongs to the caller and must outlive this object.
KestrunStartupWindow::KestrunStartupWindow(KestrunMainWindow &window) : m_window(window)
{
}

// The main window is deleted here only if m_owned holds it.
KestrunStartupWindow::~KestrunStartupWindow() = default;

QWidget *KestrunStartupWindow::createProjectWindow()
{
    return m_window.createProjectWindow();
}

void KestrunStartupWindow::dockWindow(QWidget *window, int position, bool showInEditing, bool showInDebug,
                                      bool showInFullScreen)
{
    m_window.dockWindow(window, position, showInEditing, showInDebug, showInFullScreen);
}

void KestrunStartupWindow::addSessionObject(const QString &key, SessionObject *object)
{
    m_window.addSessionObject(key, object);
}

void KestrunStartupWindow::addPane(const QString &name, Pane *pane)
{
    m_window.panes().add(name, pane);
}

void KestrunStartupWindow::loadGUIConfiguration()
{
    m_window.loadGUIConfiguration();
}

void KestrunStartupWindow::createActions()
{
    m_window.createActions();
}

void KestrunStartupWindow::webBrowserHome()
{
    m_window.webBrowserHome();
}

void KestrunStartupWindow::restoreLayout()
{
    m_window.restoreLayout();
}

void KestrunStartupWindow::helpSyncContents()
{
    m_window.helpSyncContents();
}

void KestrunStartupWindow::showWindow(QWidget *window, bool show)
{
    m_window.showWindow(window, show);
}

void KestrunStartupWindow::openSolution(const QString &path)
{
    m_window.openSolution(path);
}

void KestrunStartupWindow::installPackage(const QString &path, bool ask)
{
    m_window.installPackage(path, ask);
}

void KestrunStartupWindow::openLastProject()
{
    m_window.openLastProject();
}

void KestrunStartupWindow::handleMessage(const QString &message)
{
    m_window.handleMessage(message);
}

void KestrunStartupWindow::focusCurrentEdit()
{
    // Without a current editor the focus stays where it is.
    if (CodeEdit *edit = m_window.currentEdit(1))
        m_window.focusEdit(edit);
}

void KestrunStartupWindow::displayError(const QString &text)
{
    m_window.displayError(text);
}

void KestrunStartupWindow::openUntitledText(const QString &pattern, const QString &text)
{
    // If no untitled file was made, the text is dropped without a message.
    if (CodeEdit *edit = m_window.newUntitledTextFile(pattern))
        edit->setText(text);
}

EnvironmentOptionsDialog *KestrunMainWindow::createEnvironmentOptionsDialog()
{
    // Each call makes a new dialog; no pointer to it is kept here.
    return new KestrunEnvironmentOptionsDialog(this, editorOptionPages());
}
