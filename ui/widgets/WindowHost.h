#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class VeskDockSite;
class VeskFloatingWindow;

// What the window framework asks of the main window and of start-up. The defaults suit a program
// without a main window (tests, tools with a single window); the IDE installs its own host.
class WindowHost
{
public:
    virtual ~WindowHost();

    // The application's main widget (Qt 3's mainWidget); the default is none.
    virtual QWidget *mainWidget() const;
    // Dock site 0 to 6 of the main window, or null.
    virtual VeskDockSite *dockSite(int index) const;
    // Shows the window and every parent on the way up, expanding dock sites and raising tab pages.
    virtual void showWindow(QWidget *window, bool makeCurrent);
    // Shows the window and gives it the keyboard focus; null is ignored.
    virtual void focusWindow(QWidget *window);
    // A floating window was closed by its header.
    virtual void floatClosed(VeskFloatingWindow *window);
    virtual QList<QWidget *> visibleToolWindows() const;
    virtual QList<QWidget *> documentWindows() const;
    virtual QWidget *activeEdit(int fallback) const;
    // File path of a document window that is an editor; empty for any other window.
    virtual QString editorFilePath(QWidget *window) const;
    // File kinds as "Kind Files|ext;ext" texts, in the order the file dialogs list them.
    virtual QStringList fileKinds() const;
    // 1 Editing, 2 Debug, 4 Full Screen.
    virtual int workspaceMode() const;
    // The main window has begun to close.
    virtual bool wasHidden() const;
    // Enters a named action, menu or tool bar in the registry of the user-interface configuration.
    virtual void registerObject(QObject *object);
};

WindowHost *windowHost();
// Installs the host (not owned); null restores the default.
void setWindowHost(WindowHost *host);

// The walk of showWindow: each widget from the window up is shown, every dock site passed is
// expanded and every tab group passed shows the child on the path.
void showWindowPath(QWidget *window, bool makeCurrent);
