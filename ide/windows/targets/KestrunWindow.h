#pragma once

#include "ide/mainwindow/VeskWindow.h"
#include "target/TargetInterface.h"

#include <QDateTime>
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

    void startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                        bool stepInto) override;
    void startWithoutDebugging(ProjectElement *project, const QString &configuration) override;
    void verifyDownload(ProjectElement *project, const QString &configuration) override;
    // The file as a load file of the format, the one opened last when file and format are the
    // same and the file is unchanged; a format without addresses asks for the load address.
    // Throws HException.
    virtual LoadFileInterface *openLoadFile(const QString &file, const char *format);
    // Downloads through the target's loader; a target that can verify is verified afterwards,
    // without a success box, while "Target/Enable Load Verification" is on. False when that
    // verify found differences.
    virtual bool downloadToTarget(TargetInterface *target, LoadFileInterface *loadFile, const QString &fileName);
    // Compares the target's memory with the load file; on a difference offers to show both side by
    // side. True when they are equal.
    virtual bool verifyTarget(TargetInterface *target, LoadFileInterface *loadFile, const QString &fileName,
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
    void targetErrorOccurred(const char *message);
    void targetExitOccurred(int code);
    void debugTerminalOutputUpdated();
    void debugTerminalInputRequested();
    void connectionLost(const QString &message);

signals:
    // A program image is about to be used on the target.
    void usingLoadFile(LoadFileInterface *file);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::uint32_t capabilityWord() const;
    // The watch and memory windows show the values of a stop.
    bool m_shownStopped = false;
    struct TargetAbilities abilities() const;
    void showTargetPane();
    // The program image of the session: opened on start, kept while debugging.
    std::unique_ptr<LoadFileInterface> m_program;
    // The load file the targets window opened last, with its file and format.
    std::unique_ptr<LoadFileInterface> m_loadFile;
    QString m_loadFileName;
    QByteArray m_loadFileFormat;
    QString m_loadFileStamp;
    QPointer<TargetInterface> m_target;
    TargetIOServer *m_server = nullptr;
    TargetIOServerWindow *m_terminalWindow = nullptr;
    TargetConnectionWatch *m_watch = nullptr;
    std::uint32_t m_capabilities = 0;
    std::uint32_t m_entryPoint = 0;
    // The file last downloaded and its time then: an unchanged file need not go down again.
    QString m_downloadedFile;
    QDateTime m_downloadedTime;
    std::unique_ptr<class KestrunDebuggerHost> m_debuggerHost;
    std::unique_ptr<class KestrunEditorHost> m_editorHost;
};
