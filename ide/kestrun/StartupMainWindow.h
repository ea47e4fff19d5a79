#pragma once

#include <QString>

class Pane;
class QWidget;
class SessionObject;

// What start-up asks of the main window, step by step. The program's main window implements it;
// tests put a recording window in its place.
class StartupMainWindow
{
public:
    virtual ~StartupMainWindow() = default;

    virtual QWidget *widget() = 0;
    // Makes the project explorer with the main window as parent and sets the program-wide one.
    virtual QWidget *createProjectWindow() = 0;
    // Puts the window into the dock site of the position and defines its layout settings.
    virtual void dockWindow(QWidget *window, int position, bool showInEditing, bool showInDebug,
                            bool showInFullScreen) = 0;
    // Hands the main window a dock window's pane under its registry name.
    virtual void addPane(const QString &, Pane *) {}
    // Enters the object under the key of the session-object table; an entry of that key is replaced.
    virtual void addSessionObject(const QString &key, SessionObject *object) = 0;
    virtual void loadGUIConfiguration() = 0;
    virtual void createActions() = 0;
    virtual void webBrowserHome() = 0;
    virtual void openSolution(const QString &path) = 0;
    virtual void installPackage(const QString &path, bool ask) = 0;
    virtual void openLastProject() = 0;
    virtual void restoreLayout() = 0;
    virtual void helpSyncContents() = 0;
    virtual void handleMessage(const QString &message) = 0;
    virtual void showWindow(QWidget *window, bool show) = 0;
    // Gives the keyboard focus to the active editor, else the one focused last; nothing without one.
    virtual void focusCurrentEdit() = 0;
    virtual void displayError(const QString &text) = 0;
    // A new untitled text editor named from the pattern ("File%1.htm") holding the text.
    virtual void openUntitledText(const QString &pattern, const QString &text) = 0;
};
