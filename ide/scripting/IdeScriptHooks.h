#pragma once

#include "ide/base/VeskScriptSystem.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

// The IDE's side of the script system: critical boxes over the main window, "ScriptRun" disabled
// and "JavaScriptStopScript" enabled while a script runs (the stop action requests the stop), the
// main window's script context, the widgets' event loop kept turning, and the scripts of the
// configuration's menu items.
class IdeScriptHooks : public QObject, public VeskScriptSystemHooks
{
    Q_OBJECT

public:
    using ContextInitializer = std::function<void(ESContext *context, VeskScriptSystem &system)>;

    // Installs itself into the program-wide script system until it is destroyed.
    explicit IdeScriptHooks(QWidget *mainWindow, QObject *parent = nullptr);
    ~IdeScriptHooks() override;

    // The two actions; without them they are found under the main window by their object names.
    void setActions(QAction *run, QAction *stop);
    QAction *runAction();
    QAction *stopAction();
    // The main window's initScriptContext.
    void setContextInitializer(ContextInitializer initializer);

    void showCritical(const QString &title, const QString &text) override;
    void initScriptContext(ESContext *context, VeskScriptSystem &system) override;
    void setScriptActionsRunning(bool running) override;
    void processEvents() override;
    // A menu item's script (the main window's host hands them here).
    void runScript(const QString &source, bool processEvents);

private:
    void findActions();

    QPointer<QWidget> m_mainWindow;
    QPointer<QAction> m_run;
    QPointer<QAction> m_stop;
    QMetaObject::Connection m_stopConnection;
    ContextInitializer m_initializer;
};

// Runs a menu item's script (its text; the item's name for reports) through the program-wide script
// system with events processed. Errors are shown by the system; nothing is thrown out of it, so it
// may serve a slot. True when the script ran to its end.
bool runMenuItemScript(const QString &text, const QString &name);
