#include "ide/kestrun/KestrunMainWindow.h"

#include "ide/mainwindow/VeskWindowDocking.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ide/windows/tools/ToolConfigureDialog.h"

#include "ide/windows/project/KestrunProjectWindow.h"
#include "editors/codeedit/CodeEdit.h"
#include "ui/options/EnvironmentOptionsDialog.h"

KestrunMainWindow::KestrunMainWindow()
{
    VeskApplication::setContextHelpProvider(this);
    // The find-in-files dialog of the tool windows.
    setFindFilesDialog(new FindFilesDialog(this));
}

KestrunMainWindow::~KestrunMainWindow()
{
    if (VeskApplication::contextHelpProvider() == this)
        VeskApplication::setContextHelpProvider(nullptr);
}

QWidget *KestrunMainWindow::createProjectWindow()
{
    auto *window = new KestrunProjectWindow(this);
    theProjectWindow = window;
    // The builder reports each element's output files to it.
    setProjectWindow(window);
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

KestrunStartupWindow::KestrunStartupWindow(KestrunMainWindow &window) : m_window(window)
{
}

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
    if (CodeEdit *edit = m_window.currentEdit(1))
        m_window.focusEdit(edit);
}

void KestrunStartupWindow::displayError(const QString &text)
{
    m_window.displayError(text);
}

void KestrunStartupWindow::openUntitledText(const QString &pattern, const QString &text)
{
    if (CodeEdit *edit = m_window.newUntitledTextFile(pattern))
        edit->setText(text);
}

EnvironmentOptionsDialog *KestrunMainWindow::createEnvironmentOptionsDialog()
{
    return new KestrunEnvironmentOptionsDialog(this);
}
