#pragma once

#include "debugger/core/DebuggerHost.h"
#include "ide/windows/base/DebugSessionInterface.h"

class Frame;
class VeskCodeEdit;
class VeskWindow;

// One of the Debug menu's start commands: the element it starts and what is done with it. Reset,
// download and step into apply to a debug start.
struct DebugStart
{
    enum Element { ActiveProject, SelectedElement };
    enum Command { Debug, WithoutDebugging, Verify };

    Element element = ActiveProject;
    Command command = Debug;
    bool reset = true;
    bool download = true;
    // The program stops at its entry point.
    bool stepInto = false;
};

// The main window's debug session: its start commands, the run state that the status bar, the
// caption and the debug actions show, and the call-stack frame selected while the program runs or
// is stopped. The debug windows observe it through DebugSessionInterface; the main window owns it
// and installs it while it lives.
class DebugSession : public DebugSessionInterface
{
    Q_OBJECT

public:
    explicit DebugSession(VeskWindow &window);
    ~DebugSession() override;

    // Starts the element as the record says through the window's start operations. A failed start
    // stops there: its text is shown and the IDE stays usable.
    void start(const DebugStart &start);

    // Run control of the debugger in the display mode of the main window. A step or run that cannot
    // be made says why and leaves the program stopped.
    enum StepKind { StepInto, StepOver, StepOut };
    void go();
    void step(StepKind kind);
    // In the active source editor: run to the caret's line, or make it the next statement.
    void runToCursor();
    void setNextStatement();

    DebuggerHost::RunState runState() const { return m_runState; }
    // Running or stopped.
    bool isDebugging() const { return m_runState == DebuggerHost::Running || m_runState == DebuggerHost::Stopped; }
    // Signals runStateChanged when the state changes.
    void setRunState(DebuggerHost::RunState state);

    // The selected frame, only while running or stopped.
    Frame *currentFrame() const { return isDebugging() ? m_frame : nullptr; }
    Frame *stoppedFrame() const override { return m_runState == DebuggerHost::Stopped ? m_frame : nullptr; }
    void reselectFrame() override;
    void selectFrame(int index) override;
    void showNewFrames() override;
    bool isTargetConnected() const override;
    bool showsMachineInstructions() const override;
    ObjectFileInterface *currentExecutable() const override;
    Frame *selectedFrame() const { return m_frame; }
    int currentFrameIndex() const { return m_frameIndex; }
    // Signals frameSelected when there is a frame.
    void setSelectedFrame(int index, Frame *frame);

private:
    // The editor run to cursor and set next statement work on: a source editor or null.
    VeskCodeEdit *runControlEditor() const;

    VeskWindow &m_window;
    DebuggerHost::RunState m_runState = DebuggerHost::Idle;
    int m_frameIndex = -1;
    Frame *m_frame = nullptr;
};
