#include "ide/kestrun/KestrunMainWindow.h"

#include "foundation/ProductIdentity.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ui/dialogs/VeskMessageBox.h"

KestrunMainWindow::KestrunMainWindow()
{
    VeskApplication::setContextHelpProvider(this);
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

// Until the main window opens solutions and editors itself: the file routing only brings the window
// to the front, errors go to a message box over it, and nothing is opened.

void KestrunStartupWindow::openSolution(const QString &)
{
}

void KestrunStartupWindow::installPackage(const QString &, bool)
{
}

void KestrunStartupWindow::openLastProject()
{
}

void KestrunStartupWindow::handleMessage(const QString &)
{
    m_window.raise();
    m_window.activateWindow();
}

void KestrunStartupWindow::focusCurrentEdit()
{
}

void KestrunStartupWindow::displayError(const QString &text)
{
    VeskMessageBox::critical(&m_window, QString::fromUtf8(productShortName()), text,
                             VeskMessageBox::Ok | VeskMessageBox::Default);
}

void KestrunStartupWindow::openUntitledText(const QString &, const QString &)
{
}
