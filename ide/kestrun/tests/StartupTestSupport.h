#pragma once

// A main window that records what start-up asks of it, over a real action table and settings.

#include "ide/actions/Actions.h"
#include "ide/app/SessionFile.h"
#include "ide/kestrun/StartupMainWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

struct DockedWindow
{
    QWidget *window;
    QString caption;   // the caption when it was docked
    int position;
    bool editing;
    bool debug;
    bool fullScreen;
};

class RecordingMainWindow : public StartupMainWindow
{
public:
    RecordingMainWindow() : m_window(std::make_unique<QMainWindow>())
    {
        actionTable = new Actions(m_window.get());
    }
    ~RecordingMainWindow() override
    {
        actionTable = nullptr;
        GUIBuilder::clearRegistry();
    }

    QWidget *widget() override { return m_window.get(); }
    QWidget *createProjectWindow() override
    {
        calls << QStringLiteral("createProjectWindow");
        theProjectWindow = new KestrunProjectWindow(m_window.get());
        return theProjectWindow;
    }
    void dockWindow(QWidget *window, int position, bool editing, bool debug, bool fullScreen) override
    {
        docked.append({window, window->windowTitle(), position, editing, debug, fullScreen});
    }
    void addSessionObject(const QString &key, SessionObject *object) override { sessionObjects.insert(key, object); }
    void loadGUIConfiguration() override { calls << QStringLiteral("loadGUIConfiguration"); }
    void createActions() override { calls << QStringLiteral("createActions"); }
    void webBrowserHome() override { calls << QStringLiteral("webBrowserHome"); }
    void openSolution(const QString &path) override { calls << QStringLiteral("openSolution ") + path; }
    void installPackage(const QString &path, bool ask) override
    {
        calls << QStringLiteral("installPackage %1 %2").arg(path).arg(ask);
    }
    void openLastProject() override { calls << QStringLiteral("openLastProject"); }
    void restoreLayout() override { calls << QStringLiteral("restoreLayout"); }
    void helpSyncContents() override { calls << QStringLiteral("helpSyncContents"); }
    void handleMessage(const QString &message) override { calls << QStringLiteral("handleMessage ") + message; }
    void showWindow(QWidget *window, bool show) override
    {
        calls << QStringLiteral("showWindow %1 %2").arg(window->windowTitle()).arg(show);
    }
    void focusCurrentEdit() override { calls << QStringLiteral("focusCurrentEdit"); }
    void displayError(const QString &text) override { errors << text; }
    void openUntitledText(const QString &pattern, const QString &) override
    {
        calls << QStringLiteral("openUntitledText ") + pattern;
    }

    QStringList calls;
    QStringList errors;
    QList<DockedWindow> docked;
    SessionObjectRegistry sessionObjects;

private:
    std::unique_ptr<QMainWindow> m_window;
};

// Settings of the IDE's product level in a private configuration folder, and a recording window.
class StartupFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings = makeSettings<ARMKestrunEnvironmentSettings>();
        kestrunEnvironmentSettings = settings;
        window = std::make_unique<RecordingMainWindow>();
    }
    void TearDown() override
    {
        window.reset();
        SettingsFixture::TearDown();
    }

    ARMKestrunEnvironmentSettings *settings = nullptr;
    std::unique_ptr<RecordingMainWindow> window;
};
