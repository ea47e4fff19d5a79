#pragma once

#include "debugger/core/DebuggerHost.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/Path.h"
#include "ide/windows/base/DebugSessionInterface.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

class Frame;
class QAction;
class QWidget;
class SourceFileMap;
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

// Where the debugger's source files are looked for, and the lines of the last one read.
struct DebugSourceSearch
{
    QStringList folders;
    bool ignoreMissing = false;
    bool matchRoots = true;
    // Made on first use.
    std::unique_ptr<SourceFileMap> fileMap;
    Path lineCachePath;
    QStringList lineCache;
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

    // The breakpoint model: the breakpoints window's list once that window installs it, which
    // follows the session's signals. Sets its enabled breakpoints in the debugger; the number set.
    int placeBreakpoints();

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

    // The display mode of the Debug menu's toggles: source, interleaved or assembly.
    SymbolicDebuggerInterface::debugMode displayMode() const { return m_displayMode; }
    void setDisplayMode(SymbolicDebuggerInterface::debugMode mode) { m_displayMode = mode; }
    // The console page "Debug Messages", made for the first message.
    QPointer<QWidget> &messageLog() { return m_messageLog; }
    // Debug > Auto Step steps while this is set.
    bool isAutoStepping() const { return m_autoStepping; }
    bool &autoStepping() { return m_autoStepping; }
    // The run-state pane has shown the running icon since the session began.
    bool &runningIndicatorOn() { return m_runningIndicatorOn; }

    DebugSourceSearch &sources() { return m_sources; }
    // The map of source folders, made on first use.
    SourceFileMap &sourceFileMap();
    // The object file of the active project's executable, once made; dropped when the build or the
    // project changes.
    std::unique_ptr<ObjectFileInterface> &executable() { return m_executable; }
    // The actions the debug action state sets, found by name once.
    QPointer<QAction> &debugAction(const QByteArray &name) { return m_debugActions[name]; }

private:
    // The editor run to cursor and set next statement work on: a source editor or null.
    VeskCodeEdit *runControlEditor() const;

    VeskWindow &m_window;
    DebuggerHost::RunState m_runState = DebuggerHost::Idle;
    int m_frameIndex = -1;
    Frame *m_frame = nullptr;
    SymbolicDebuggerInterface::debugMode m_displayMode = SymbolicDebuggerInterface::SourceMode;
    QPointer<QWidget> m_messageLog;
    bool m_autoStepping = false;
    bool m_runningIndicatorOn = false;
    DebugSourceSearch m_sources;
    std::unique_ptr<ObjectFileInterface> m_executable;
    QMap<QByteArray, QPointer<QAction>> m_debugActions;
};
