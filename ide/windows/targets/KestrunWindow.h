#pragma once

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/DebugSessionFileStamp.h"
#include "target/TargetInterface.h"

#include <QPointer>
#include <QString>

#include <memory>

class ElfDwarfFile;
class LoadFileInterface;
class TargetConnectionWatch;
class TargetInterface;
class TargetIOServer;
class TargetIOServerWindow;

// The main window with target connection and debugging: it connects the target the targets window
// selects, serves the program's debug I/O in the "Debug I/O Terminal", starts, stops and restarts
// debug sessions and answers the main window's target queries from the target's capabilities. The
// debugger reaches the program around it through this window's host, the source editors through
// its editor host.
class KestrunWindow : public VeskWindow
{
    Q_OBJECT

public:
    KestrunWindow();
    ~KestrunWindow() override;

    // A null target disconnects. With ask, a running debug session is stopped only when the user
    // agrees, and a failure is shown.
    virtual void connectTargetInterface(TargetInterface *target, bool ask, ProjectElement *project,
                                        const QString &configuration);
    void disconnectTargetInterface();
    // The next start downloads the program again.
    void invalidateLoadDependencyChecking();
    TargetInterface *connectedTarget() const { return m_target; }
    TargetIOServer *targetIOServer() const { return m_server; }
    TargetIOServerWindow *debugTerminalWindow() const { return m_terminalWindow; }

    // The debug session starts, runs and verifies the program (DebugSession), with this window as
    // its host.
    void startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                        bool stepInto) override;
    void startWithoutDebugging(ProjectElement *project, const QString &configuration) override;
    void verifyDownload(ProjectElement *project, const QString &configuration) override;
    bool buildBeforeDebugging(ProjectElement *project, const QString &configuration);
    bool checkTargetProcessor(ProjectElement *project, const QString &configuration);

    // The project's "Load File Type"; detected from the file when that is "Detect" or empty, or
    // without a project.
    QString loadFileType(const Path &path, ProjectElement *project, const QString &configuration);
    // The image of the file: the one opened last while file, type and modification time are the
    // same. Each call places an image without addresses at the project's "Load Address" (else
    // where the user says) and gives one without an entry point the project's "Start Address"
    // (else 0). Never null; throws HException.
    virtual LoadFileInterface *openLoadFile(const Path &path, const char *loadFileType, ProjectElement *project,
                                            const QString &configuration);
    // A new image of the file of that type, the caller's; throws HException.
    virtual LoadFileInterface *createLoadFile(const Path &path, const char *loadFileType);
    // Writes the image through the target's loader, which stays in place for the verify that
    // follows on a target that can verify while "Target/Enable Load Verification" is on. False
    // when that verify found differences. Throws HException.
    virtual bool downloadLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name);
    // Compares the target's memory with the image; on a difference offers to show both side by
    // side. True when they are equal.
    virtual bool verifyLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name,
                                bool reportSuccess);
    // Reads the image's ranges back from the target and shows both dumps side by side.
    void compareVerifiedImage(TargetInterface *target, LoadFileInterface &image, const QString &output);
    // Whether the project's output is older than its sources (nothing is built to find out).
    bool isOutOfDate(ProjectElement *project, const QString &configuration);

    bool isTargetConnected() const override;
    bool isTargetSelected() const override;
    bool targetCanDebug() const override;
    bool targetCanAttach() const override;
    bool targetCanRun() const override;
    bool targetCanLoad() const override;
    bool targetCanAccessMemory() const override;
    bool targetCanVerify() const override;
    bool hasTarget() const override { return isTargetConnected(); }

    bool queryCloseSolution(const QString &caption) override;
    // After "Build complete" and "Build up to date": the executable's information for a project of
    // type "Executable", none for anything else.
    QString buildResultText(ProjectElement *project, const QString &configuration) override;
    virtual QString buildResultInformation(ProjectElement *project, const QString &configuration);
    // The text for a built executable; none here.
    virtual QString executableInformation(const QString &executablePath);
    void createActions() override;
    void saveSettings() override;
    QWidget *createTargetLog() override;
    // The main window's state display; the watch, memory, locals, globals and register windows lose
    // their values when the program leaves a stop.
    void setStatusDisplay(DebuggerHost::RunState state) override;
    // The log page "&Target Log" as a build log; null before the connection step made it.
    class BuildLog *targetBuildLog() const;

    // The editor host's error lines: the build log's errors of the file.
    QList<int> buildErrorLines(const Path &path) const;

public slots:
    void debugStopClicked() override;
    // The watch, memory, locals, globals and register windows evaluated again in the selected frame.
    void refreshDisplayWindows();
    void debugRestartClicked() override;
    // The program's reports through the I/O server, heeded while debugging: an error stops it and
    // is shown, a debug break stops it, its exit ends the session.
    void targetErrorOccurred(const char *message);
    void targetDebugBreakOccurred();
    void targetExitOccurred(int code);
    // An error line in the target log, shown as errors are; logTargetError brings the log up first.
    void showTargetError(const QString &text);
    void logTargetError(const QString &text);
    void debugTerminalOutputUpdated();
    void debugTerminalInputRequested();
    void connectionLost(const QString &message);

signals:
    // A program image is about to be used on the target.
    void usingLoadFile(LoadFileInterface *file);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class KestrunSessionHost;
    // The debug session asks this window for the target side.
    void installSessionHost();
    std::uint32_t capabilityWord() const;
    // Shows or focuses the debug terminal as "Environment/Show Debug Terminal" says.
    void reactOnTerminal(bool input);
    // The watch and memory windows show the values of a stop.
    bool m_shownStopped = false;
    struct TargetAbilities abilities() const;
    void showTargetPane();
    // The image opened last and what it was opened from; the session keeps its own hold on the
    // image it handed to the debugger.
    std::shared_ptr<LoadFileInterface> m_image;
    FileStamp m_imageStamp;
    QPointer<TargetInterface> m_target;
    QMetaObject::Connection m_selectionWatch;
    TargetIOServer *m_server = nullptr;
    TargetIOServerWindow *m_terminalWindow = nullptr;
    TargetConnectionWatch *m_watch = nullptr;
    std::uint32_t m_capabilities = 0;
    std::unique_ptr<class KestrunDebuggerHost> m_debuggerHost;
    std::unique_ptr<class KestrunEditorHost> m_editorHost;
};
