#pragma once

#include "ide/app/VeskApplication.h"
#include "ide/kestrun/StartupMainWindow.h"
#include "ide/mainwindow/VeskWindow.h"

// The product's main window as start-up drives it: a VeskWindow whose project window is the
// product's project explorer.
class KestrunMainWindow : public VeskWindow, public StartupMainWindow, public ContextHelpProvider
{
    Q_OBJECT

public:
    KestrunMainWindow();
    ~KestrunMainWindow() override;

    QWidget *widget() override { return this; }
    QWidget *createProjectWindow() override;
    void dockWindow(QWidget *window, int position, bool showInEditing, bool showInDebug,
                    bool showInFullScreen) override;
    void addSessionObject(const QString &key, SessionObject *object) override;
    const SessionObjectRegistry &sessionObjects() const { return m_sessionObjects; }
    void loadGUIConfiguration() override;
    void createActions() override;
    void webBrowserHome() override;
    void openSolution(const QString &path) override;
    void installPackage(const QString &path, bool ask) override;
    void openLastProject() override;
    void restoreLayout() override;
    void helpSyncContents() override;
    void handleMessage(const QString &message) override;
    void showWindow(QWidget *window, bool show) override;
    void focusCurrentEdit() override;
    void displayError(const QString &text) override;
    void openUntitledText(const QString &pattern, const QString &text) override;
    void helpHelpClicked() override;
};
