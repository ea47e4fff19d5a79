#pragma once

#include "debugger/core/DebuggerHost.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/Path.h"
#include "ide/mainwindow/DebugSessionFileStamp.h"
#include "ide/windows/base/DebugSessionInterface.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class Frame;
class LoadFileInterface;
class ProjectElement;
class QAction;
class QWidget;
class SourceFileMap;
class TargetInterface;
class TargetIOServer;
class VeskCodeEdit;
struct WindowQuestion;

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

// What a debug session needs of the window it runs in: asking, showing, building and the window's
// displays, and, in the debugging main window, the target connection and the program images. The
// target side answers "no target" unless the window has one.
class DebugSessionHost
{
public:
    virtual ~DebugSessionHost() = default;

    // A question in the window's way (a box, or the tests' asker); the button answered.
    virtual int ask(const WindowQuestion &question) = 0;
    // An error on the status bar, no box.
    virtual void showStatusError(const QString &text) = 0;
    // The window shows the run state everywhere and hands it to the session (setRunState).
    virtual void setStatusDisplay(DebuggerHost::RunState state) = 0;
    // The call-stack box selects the frame (-1: none): the session's frame, its location shown.
    virtual void selectFrame(int index) = 0;
    // The editor run to cursor and set next statement work on: a source editor or null.
    virtual VeskCodeEdit *runControlEditor() const = 0;
    // The object file of the active project's executable; null when none.
    virtual class ObjectFileInterface *currentExecutable() = 0;
    virtual ProjectElement *activeProject() const = 0;
    // Saves every modified editor; false when a save failed.
    virtual bool saveAll() = 0;
    // A build of the active project (or of the selected one) through the build manager; whether
    // it succeeded.
    virtual bool build(bool activeProject) = 0;
    virtual void showTargetLog() = 0;
    virtual void hideOutputWindow() = 0;
    // 1 normal, 2 debug; nothing when the mode is current.
    virtual void switchWorkspace(int mode) = 0;
    // The program is on the target, before it runs: the debugger windows prepare and the
    // breakpoints are applied. The other ends the session in the window.
    virtual void beginDebugging(ProjectElement *project) = 0;
    virtual void endDebugging() = 0;
    // The window's stop command (the debugging main window stops through the session).
    virtual void stopDebugging() = 0;

    // The target side.
    virtual bool isTargetConnected() const { return false; }
    // There is a targets window to select a target in.
    virtual bool hasTargetSelection() const { return false; }
    // The target the targets window selects, and the one connected; null when none.
    virtual TargetInterface *selectedTarget() const { return nullptr; }
    virtual TargetInterface *connectedTarget() const { return nullptr; }
    // With ask, a running session is stopped only when the user agrees; a failure has been shown
    // when nothing is connected after. A null target disconnects.
    virtual void connectTarget(TargetInterface *, bool /*ask*/, ProjectElement *, const QString &) {}
    // A connected target's session starts with an empty target log.
    virtual void clearTargetLog() {}
    virtual TargetIOServer *targetIOServer() const { return nullptr; }
    virtual void clearDebugTerminal() {}
    // A start sets the cycle counter back.
    virtual void restartCycleCounter() {}
    // The image of the executable of that load-file type, as the window opens and keeps it; the
    // type as the project or the file says. Both throw HException.
    virtual QString loadFileType(const Path &, ProjectElement *, const QString &) { return QString(); }
    virtual std::shared_ptr<LoadFileInterface> openLoadFile(const Path &, const QString & /*type*/, ProjectElement *,
                                                            const QString &)
    {
        return nullptr;
    }
    // The image is about to be used on the target.
    virtual void usingLoadFile(LoadFileInterface *) {}
    // Download (false when the verify after it found differences) and verify through the window,
    // which reports them; both throw HException.
    virtual bool downloadLoadFile(TargetInterface *, LoadFileInterface *, const QString &) { return false; }
    virtual bool verifyLoadFile(TargetInterface *, LoadFileInterface *, const QString &, bool /*reportSuccess*/)
    {
        return false;
    }
};

// A window's debug session: the start commands (debug, run without debugging, verify), restart and
// stop, run control, the run state that the status bar, the caption and the debug actions show,
// and the call-stack frame selected while the program runs or is stopped. The debug windows observe
// it through DebugSessionInterface; the window owns it and installs it while it lives.
class DebugSession : public DebugSessionInterface
{
    Q_OBJECT

public:
    explicit DebugSession(std::unique_ptr<DebugSessionHost> host);
    ~DebugSession() override;

    // The debugging main window puts its own host in place.
    void setHost(std::unique_ptr<DebugSessionHost> host);

    // A debug start: build when out of date, connect, check the processor, reset or attach,
    // download unless unchanged since the last download, hand the image to the debugger, apply the
    // breakpoints and start at the entry point (stopped there with stepInto). A failure after the
    // switch to the debug layout stops the session before the HException passes on.
    void startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load, bool stepInto);
    // Downloads and runs the program without the debugger.
    void startWithoutDebugging(ProjectElement *project, const QString &configuration);
    // Compares the connected target's memory with the program and reports the result.
    void verifyDownload(ProjectElement *project, const QString &configuration);
    // Whether to go on: an out-of-date project is built first when the user says so (or has said
    // so for good, "Environment/Build/Build Before Debug"), an up-to-date one is built to show so.
    bool buildBeforeDebugging(ProjectElement *project, const QString &configuration);
    // Whether to go on: the project's "Target" processor matches the connected target's, or the user
    // chose to download anyway ("Target/Enable Processor Check" off: no check).
    bool checkTargetProcessor(ProjectElement *project, const QString &configuration);
    // Whether the project's output is older than its sources (nothing is built to find out).
    static bool isOutOfDate(ProjectElement *project, const QString &configuration);
    // The program again from the last start's entry point.
    void restart();
    // Ends the session; the program's image is let go and, with "Target/Auto Disconnect", the
    // target disconnected.
    void stop();
    // The window has ended the session: the debugger takes its breakpoints out of the target and
    // ends its session; the display mode, the source lines read and the answers to missing source
    // files are those of a new session.
    void ended();
    // The next start downloads the program again.
    void invalidateLoadDependencyChecking() { m_lastLoaded.clear(); }
    // The entry point of the last start (0 without image).
    std::uint32_t entryPoint() const { return m_entryPoint; }

    // Run control of the debugger in the session's display mode. A step or run that cannot be
    // made says why and leaves the program stopped.
    enum StepKind { StepInto, StepOver, StepOut };
    void go();
    void step(StepKind kind);
    // Debug > Auto Step: steps into, one stop after the other, while stepping and wanted say so
    // and the program is debugged; a step that cannot be made ends it with its reason shown.
    void autoStep(bool (*wanted)());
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
    QWidget *messageLog() const { return m_messageLog; }
    void setMessageLog(QWidget *log) { m_messageLog = log; }
    // Debug > Auto Step steps while this is set.
    bool isAutoStepping() const { return m_autoStepping; }
    void setAutoStepping(bool on) { m_autoStepping = on; }

    // Where the debugger's source files are looked for: the session's folders, whether missing
    // files are no longer asked for, whether located files teach root directories, and the map.
    const QStringList &sourceFolders() const { return m_sources.folders; }
    void setSourceFolders(const QStringList &folders) { m_sources.folders = folders; }
    bool ignoresMissingSources() const { return m_sources.ignoreMissing; }
    void setIgnoreMissingSources(bool on) { m_sources.ignoreMissing = on; }
    bool matchesSourceRoots() const { return m_sources.matchRoots; }
    void setMatchSourceRoots(bool on) { m_sources.matchRoots = on; }
    // The map of source files and folders, made on first use; its rows (none before it is made).
    const SourceFileMap &sourceFileMap() const;
    QStringList sourceFileMapRows() const;
    void setSourceFileMap(const SourceFileMap &map);
    void setSourceFileMapRows(const QStringList &rows);
    // A file of the debug information and where it is (empty: nowhere), with its roots learned.
    void mapSourceFile(const Path &file, const Path &found, bool deriveRoots);
    // The lines of the source file read last; forgotten after a build and when debugging ends.
    bool hasSourceLinesOf(const Path &file) const { return !file.isEmpty() && file == m_sources.lineCachePath; }
    const QStringList &sourceLines() const { return m_sources.lineCache; }
    void setSourceLines(const Path &file, const QStringList &lines);
    void forgetSourceLines();

    // The object file of the active project's executable, once made; dropped when the build or the
    // project changes.
    ObjectFileInterface *executable() const { return m_executable.get(); }
    void setExecutable(std::unique_ptr<ObjectFileInterface> executable);
    // An action the debug action state sets, found by name the first time.
    QAction *debugAction(const char *name, QAction *(*find)(const char *name));

private:
    // Where the debugger's source files are looked for, and the lines of the last one read.
    struct SourceSearch
    {
        QStringList folders;
        bool ignoreMissing = false;
        bool matchRoots = true;
        // Made on first use.
        mutable std::unique_ptr<SourceFileMap> fileMap;
        Path lineCachePath;
        QStringList lineCache;
    };

    int ask(int kind, const QString &title, const QString &text, int button0, int button1 = 0);
    // What the starts share: the executable (needed for a download), the saved editors, the build
    // question, the target connected for the project (with reconnect: anew) and its processor
    // checked, the target log cleared. Null: the start stops here, its cause shown.
    TargetInterface *connectForStart(ProjectElement *project, const QString &configuration, const QString &output,
                                     bool needsOutput, bool reconnect);
    void warn(const QString &text);
    // The program's working directory and arguments from the project, its host files closed.
    void prepareProgramRun(ProjectElement *project, const QString &configuration);
    // The executable opened as the project says; throws HException.
    std::shared_ptr<LoadFileInterface> openProgram(const Path &executable, ProjectElement *project,
                                                   const QString &configuration);

    std::unique_ptr<DebugSessionHost> m_host;
    DebuggerHost::RunState m_runState = DebuggerHost::Idle;
    int m_frameIndex = -1;
    Frame *m_frame = nullptr;
    SymbolicDebuggerInterface::debugMode m_displayMode = SymbolicDebuggerInterface::SourceMode;
    QPointer<QWidget> m_messageLog;
    bool m_autoStepping = false;
    SourceSearch m_sources;
    std::unique_ptr<ObjectFileInterface> m_executable;
    QMap<QByteArray, QPointer<QAction>> m_debugActions;
    // The image handed to the debugger and its file: the session keeps its own hold, so that another
    // file opened meanwhile does not take it away.
    std::shared_ptr<LoadFileInterface> m_program;
    Path m_programPath;
    std::uint32_t m_entryPoint = 0;
    // The file last downloaded and its time then: an unchanged file need not go down again.
    FileStamp m_lastLoaded;
};
