/*
 * Declares the main window and the adapter by which start-up drives it. Start-up knows only the
 * StartupMainWindow interface, while widget() gives it the same window as a QWidget, whose kind it
 * finds out by a cast. The session table is filled through addSessionObject and read through
 * sessionObjects.
 */
#pragma once

#include "ide/app/VeskApplication.h"
#include "ide/kestrun/ARMKestrunWindow.h"
#include "ide/kestrun/StartupMainWindow.h"

#include <memory>

// The product's main window: the ARM main window whose project window is the product's project
// explorer and which answers F1.
class KestrunMainWindow : public ARMKestrunWindow, public ContextHelpProvider
{
    Q_OBJECT

public:
    KestrunMainWindow();
    ~KestrunMainWindow() override;

    // Each call makes another explorer and sets it as the solution window's target, so start-up
    // calls it only for a table row without a maker.
    QWidget *createProjectWindow();
    void addSessionObject(const QString &key, SessionObject *object);
    const SessionObjectRegistry &sessionObjects() const { return m_sessionObjects; }
    void helpHelpClicked() override;
    EnvironmentOptionsDialog *createEnvironmentOptionsDialog() override;
    void toolConfigureClicked() override;
};

// Start-up's view of the product's main window, which it owns or borrows.
class KestrunStartupWindow : public StartupMainWindow
{
public:
    KestrunStartupWindow();
    explicit KestrunStartupWindow(KestrunMainWindow &window);
    ~KestrunStartupWindow() override;

    KestrunMainWindow &mainWindow() { return m_window; }

    QWidget *widget() override { return &m_window; }
    QWidget *createProjectWindow() override;
    void dockWindow(QWidget *window, int position, bool showInEditing, bool showInDebug,
                    bool showInFullScreen) override;
    void addSessionObject(const QString &key, SessionObject *object) override;
    void addPane(const QString &name, Pane *pane) override;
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

private:
    // Null when the window is borrowed. It must stay declared before m_window: members are
    // initialised in this order, and the default constructor binds the reference to the window
    // held here.
    std::unique_ptr<KestrunMainWindow> m_owned;
    KestrunMainWindow &m_window;
};
