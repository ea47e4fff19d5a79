#pragma once

#include "ide/mainwindow/DebugSession.h"

#include <memory>

class VeskWindow;

// The main window as a debug session's host: its questions, displays, builds and layout. Without
// a target of its own it answers "no target"; the debugging main window adds its target side.
class DebugSessionWindowHost : public DebugSessionHost
{
public:
    explicit DebugSessionWindowHost(VeskWindow &window) : m_window(window) {}

    int ask(const WindowQuestion &question) override;
    void showStatusError(const QString &text) override;
    void setStatusDisplay(DebuggerHost::RunState state) override;
    void selectFrame(int index) override;
    VeskCodeEdit *runControlEditor() const override;
    ObjectFileInterface *currentExecutable() override;
    ProjectElement *activeProject() const override;
    bool saveAll() override;
    bool build(bool activeProject) override;
    void showTargetLog() override;
    void hideOutputWindow() override;
    void switchWorkspace(int mode) override;
    void beginDebugging(ProjectElement *project) override;
    void endDebugging() override;
    void stopDebugging() override;
    bool isTargetConnected() const override;

protected:
    VeskWindow &m_window;
};

// The window's session with the window as its host; the window's announcements reach the debug
// windows through it.
std::unique_ptr<DebugSession> makeDebugSession(VeskWindow &window);
