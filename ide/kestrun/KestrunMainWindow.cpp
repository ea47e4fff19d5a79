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

void KestrunMainWindow::dockWindow(QWidget *window, int position, bool showInEditing, bool showInDebug,
                                   bool showInFullScreen)
{
    VeskWindow::dockWindow(window, position, showInEditing, showInDebug, showInFullScreen);
}

void KestrunMainWindow::addSessionObject(const QString &key, SessionObject *object)
{
    m_sessionObjects.insert(key, object);
}

void KestrunMainWindow::loadGUIConfiguration()
{
    VeskWindow::loadGUIConfiguration();
}

void KestrunMainWindow::createActions()
{
    VeskWindow::createActions();
}

void KestrunMainWindow::webBrowserHome()
{
    VeskWindow::webBrowserHome();
}

void KestrunMainWindow::restoreLayout()
{
    VeskWindow::restoreLayout();
}

void KestrunMainWindow::helpSyncContents()
{
    VeskWindow::helpSyncContents();
}

void KestrunMainWindow::showWindow(QWidget *window, bool show)
{
    VeskWindow::showWindow(window, show);
}

void KestrunMainWindow::helpHelpClicked()
{
    VeskWindow::helpHelpClicked();
}

// Until the main window opens solutions and editors itself: the file routing only brings the window
// to the front, errors go to a message box over it, and nothing is opened.

void KestrunMainWindow::openSolution(const QString &)
{
}

void KestrunMainWindow::installPackage(const QString &, bool)
{
}

void KestrunMainWindow::openLastProject()
{
}

void KestrunMainWindow::handleMessage(const QString &)
{
    raise();
    activateWindow();
}

void KestrunMainWindow::focusCurrentEdit()
{
}

void KestrunMainWindow::displayError(const QString &text)
{
    VeskMessageBox::critical(this, QString::fromUtf8(productShortName()), text,
                             VeskMessageBox::Ok | VeskMessageBox::Default);
}

void KestrunMainWindow::openUntitledText(const QString &, const QString &)
{
}
