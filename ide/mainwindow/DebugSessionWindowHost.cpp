/*
 * Passes a debug session's requests on to the main window, which it holds by reference and which
 * must therefore live as long as the host is used. Most methods are a single call on the window;
 * build first turns its flag into a named command, and runControlEditor narrows the active
 * document to a source editor. makeDebugSession ties it together: it gives a new host to a new
 * session and connects three of the window's signals to that session.
 */
#include "ide/mainwindow/DebugSessionWindowHost.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/mainwindow/BuildManager.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowTools.h"

int DebugSessionWindowHost::ask(const WindowQuestion &question)
{
    return askWindowQuestion(&m_window, question);
}

void DebugSessionWindowHost::showStatusError(const QString &text)
{
    m_window.showError(text);
}

void DebugSessionWindowHost::setStatusDisplay(DebuggerHost::RunState state)
{
    m_window.setStatusDisplay(state);
}

void DebugSessionWindowHost::selectFrame(int index)
{
    m_window.updateCallStackCombo(index);
}

VeskCodeEdit *DebugSessionWindowHost::runControlEditor() const
{
    // Null when no document is active or when the active one is of another class, such as a binary
    // editor.
    return qobject_cast<VeskCodeEdit *>(m_window.activeDocumentWindow(false));
}

ObjectFileInterface *DebugSessionWindowHost::currentExecutable()
{
    return m_window.currentExecutable();
}

ProjectElement *DebugSessionWindowHost::activeProject() const
{
    return m_window.activeProject();
}

bool DebugSessionWindowHost::saveAll()
{
    return m_window.saveAll();
}

bool DebugSessionWindowHost::build(bool activeProject)
{
    const BuildCommand *command = BuildManager::command(activeProject ? QStringLiteral("BuildBuildProject")
                                                                      : QStringLiteral("BuildBuildSelection"));
    // Only the command's code reaches the window. A name the build manager does not know starts
    // nothing and counts as a failed build.
    return command ? m_window.build(command->code) : false;
}

void DebugSessionWindowHost::showTargetLog()
{
    m_window.showTargetLog();
}

void DebugSessionWindowHost::hideOutputWindow()
{
    m_window.hideWindow(m_window.outputWindow());
}

void DebugSessionWindowHost::switchWorkspace(int mode)
{
    m_window.switchWorkspaceForDebug(mode);
}

void DebugSessionWindowHost::beginDebugging(ProjectElement *project)
{
    m_window.beginDebugging(project);
}

void DebugSessionWindowHost::endDebugging()
{
    m_window.endDebugging();
}

void DebugSessionWindowHost::stopDebugging()
{
    m_window.debugStopClicked();
}

bool DebugSessionWindowHost::isTargetConnected() const
{
    return m_window.isTargetConnected();
}

std::unique_ptr<DebugSession> makeDebugSession(VeskWindow &window)
{
    // The session takes the host over and the caller takes the session. The session is also the
    // receiver of the connections below, so Qt drops them when it is destroyed and the window can
    // go on emitting.
    auto session = std::make_unique<DebugSession>(std::make_unique<DebugSessionWindowHost>(window));
    QObject::connect(&window, &VeskWindow::startingDebugger, session.get(), &DebugSessionInterface::startingDebugger);
    QObject::connect(&window, &VeskWindow::stoppingDebugger, session.get(), &DebugSessionInterface::stoppingDebugger);
    QObject::connect(&window, &VeskWindow::invalidateDisplayWindows, session.get(),
                     &DebugSessionInterface::invalidateDisplayWindows);
    return session;
}
