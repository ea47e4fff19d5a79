/*
 * Connects the program-wide script system to the main window: the object installs itself as the
 * system's hooks and offers the callbacks that show errors, prepare a context, switch the run and
 * stop actions and turn the event loop. The actions are looked up when needed and kept in guarded
 * pointers, so one that is deleted is searched for again. Menu item scripts go through
 * runMenuItemScript(), which turns exceptions into critical boxes shown by whichever hooks are
 * installed at that moment.
 */
#include "ide/scripting/IdeScriptHooks.h"

#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <exception>

IdeScriptHooks::IdeScriptHooks(QWidget *mainWindow, QObject *parent) : QObject(parent), m_mainWindow(mainWindow)
{
    VeskScriptSystem::instance().setHooks(this);
}

IdeScriptHooks::~IdeScriptHooks()
{
    // Hooks installed later by another object are left in place; only this object's own
    // installation is undone.
    if (VeskScriptSystem::instance().hooks() == this)
        VeskScriptSystem::instance().setHooks(nullptr);
}

void IdeScriptHooks::runScript(const QString &source, bool processEvents)
{
    // With events the catching wrapper is used; without them an exception from the system passes
    // on to the caller.
    if (processEvents)
        runMenuItemScript(source, QStringLiteral("Menu item"));
    else
        VeskScriptSystem::instance().runScript(source, false);
}

void IdeScriptHooks::setActions(QAction *run, QAction *stop)
{
    m_run = run;
    // An unchanged stop action keeps its connection, so repeated lookups don't add a second one
    // and request the stop twice.
    if (stop != m_stop) {
        QObject::disconnect(m_stopConnection);
        m_stop = stop;
        VeskScriptSystem *system = &VeskScriptSystem::instance();
        // A global shortcut of the IDE's action fires activated() alone.
        if (auto *action = qobject_cast<VeskAction *>(stop))
            m_stopConnection = QObject::connect(action, &VeskAction::activated, system, &VeskScriptSystem::requestStop);
        else if (stop)
            m_stopConnection = QObject::connect(stop, &QAction::triggered, system, &VeskScriptSystem::requestStop);
    }
}

void IdeScriptHooks::findActions()
{
    if ((m_run && m_stop) || !m_mainWindow)
        return;
    setActions(m_run ? m_run.data() : m_mainWindow->findChild<QAction *>(QStringLiteral("ScriptRun")),
               m_stop ? m_stop.data() : m_mainWindow->findChild<QAction *>(QStringLiteral("JavaScriptStopScript")));
}

QAction *IdeScriptHooks::runAction()
{
    findActions();
    return m_run;
}

QAction *IdeScriptHooks::stopAction()
{
    findActions();
    return m_stop;
}

void IdeScriptHooks::setContextInitializer(ContextInitializer initializer)
{
    m_initializer = std::move(initializer);
}

void IdeScriptHooks::showCritical(const QString &title, const QString &text)
{
    VeskMessageBox::critical(m_mainWindow, title, text, VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

void IdeScriptHooks::initScriptContext(ESContext *context, VeskScriptSystem &system)
{
    if (m_initializer)
        m_initializer(context, system);
}

void IdeScriptHooks::setScriptActionsRunning(bool running)
{
    findActions();
    if (m_stop)
        m_stop->setEnabled(running);
    if (m_run)
        m_run->setEnabled(!running);
}

void IdeScriptHooks::processEvents()
{
    QApplication::processEvents();
}

bool runMenuItemScript(const QString &text, const QString &name)
{
    VeskScriptSystem &system = VeskScriptSystem::instance();
    try {
        return system.runScript(text, true);
    } catch (const std::exception &e) {
        system.hooks()->showCritical(QStringLiteral("Script Fatal Error"), name + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        system.hooks()->showCritical(QStringLiteral("Script Fatal Error"), name + QStringLiteral(": unknown failure"));
    }
    // Reached only after a caught exception; otherwise the system's own result was returned above.
    return false;
}
