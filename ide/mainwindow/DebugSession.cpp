/*
 * Runs a program on a target under the debugger and tracks whether it is running or stopped. The
 * start commands save, build and connect through the host, then reset the target, download the
 * image and hand it to theDebugger. Run control shows the new state through the host, which passes
 * it back to setRunState, so m_runState follows the window's display rather than being set here
 * directly. The image, its path and the entry point of a debug start are kept for restart, and a
 * stamp of the last download lets a later start skip it. stop ends the session through the host,
 * while ended resets what the next session must not inherit.
 */
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/mainwindow/DebugSession.h"

#include "build/BuildSystem.h"
#include "debugger/base/DebuggerBreakpoint.h"
#include "debuginfo/LoadFileInterface.h"
#include "debuginfo/ObjectFileInterface.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/SourceFileMap.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using buildsupport::envOn;
using buildsupport::envSetting;

// The host is used without null checks throughout, so it must not be null.
DebugSession::DebugSession(std::unique_ptr<DebugSessionHost> host) : m_host(std::move(host))
{
    // Publishes a raw pointer to this session; the destructor takes it back.
    setDebugSessionInterface(this);
}

DebugSession::~DebugSession()
{
    // Another session may have been installed since, and its registration must survive this one's
    // end.
    if (debugSessionInterface() == this)
        setDebugSessionInterface(nullptr);
}

void DebugSession::setHost(std::unique_ptr<DebugSessionHost> host)
{
    // The earlier host is destroyed here, so nothing may still be running inside it or hold a
    // pointer to it.
    m_host = std::move(host);
}

// The kind travels as an int because the header only forward-declares WindowQuestion and so cannot
// name its Kind.
int DebugSession::ask(int kind, const QString &title, const QString &text, int button0, int button1)
{
    WindowQuestion question;
    question.kind = WindowQuestion::Kind(kind);
    question.title = title;
    question.text = text;
    question.buttons[0] = button0;
    question.buttons[1] = button1;
    return m_host->ask(question);
}

void DebugSession::warn(const QString &text)
{
    ask(WindowQuestion::Warning, QStringLiteral("Warning"), text, VeskMessageBox::Ok | VeskMessageBox::Default);
}

// Answers 0 both when no breakpoint list is installed and when the list sets nothing.
int DebugSession::placeBreakpoints()
{
    LineBreakpoints *breakpoints = lineBreakpoints();
    return breakpoints ? breakpoints->setAllBreakpoints() : 0;
}

// ---- starting, restarting and stopping

bool DebugSession::isOutOfDate(ProjectElement *project, const QString &configuration)
{
    // A build that runs no command answers whether one would have run.
    return theBuildSystem && theBuildSystem->build(project, configuration, nullptr, BuildNoCommands | BuildQuiet, true, false)
        == BuildResultBuilt;
}

// False ends the start. An up-to-date project skips the question and goes straight to the build;
// an out-of-date one gets there only with the answer Yes.
bool DebugSession::buildBeforeDebugging(ProjectElement *project, const QString &configuration)
{
    if (isOutOfDate(project, configuration)) {
        // Once the box is ticked the answer given then stands; "Build Before Debug" set in the
        // options (no answer given) builds.
        WindowQuestion question;
        question.title = QString::fromUtf8(productShortName());
        question.text = QStringLiteral("The project '")
            + (theProjectSystem ? theProjectSystem->projectNameOf(project) : QString())
            + QStringLiteral("' is out of date and needs to be built.\nBuild the project before debugging?");
        question.buttons[0] = VeskMessageBox::Yes | VeskMessageBox::Default | VeskMessageBox::SuppressedAnswer;
        question.buttons[1] = VeskMessageBox::No;
        question.buttons[2] = VeskMessageBox::Cancel | VeskMessageBox::Escape;
        question.setting = envSetting(EnvironmentSetting::BuildBuildBeforeDebug);
        const int answer = m_host->ask(question);
        // No goes on with the output as it is, without building; an answer other than Yes or No,
        // such as Cancel, gives up the start.
        if (answer == VeskMessageBox::No)
            return true;
        if (answer != VeskMessageBox::Yes)
            return false;
    }
    // The host can build the active or the selected project, so a project that is not the active
    // one is built as the selected one.
    return m_host->build(project == m_host->activeProject());
}

// Answers true whenever there is nothing to compare: the check is off, no target is connected, a
// project or build system is absent, or the project has no "Target" group.
bool DebugSession::checkTargetProcessor(ProjectElement *project, const QString &configuration)
{
    TargetInterface *target = m_host->connectedTarget();
    if (!envOn(EnvironmentSetting::TargetEnableProcessorCheck, true) || !target || !theProjectSystem
        || !theBuildSystem)
        return true;
    // The groups of this project, whichever project's groups were read last.
    const QString groupsFile =
        theBuildSystem->expandedPropertyValue(project, QStringLiteral("property_groups_file_path"), configuration);
    propertyValueGroupFiles().load(groupsFile.isEmpty() ? QStringLiteral("None") : groupsFile);
    const PropertyValueGroupClass *group = propertyValueGroupFiles().findGroup(QStringLiteral("Target"));
    if (!group)
        return true;
    const QString processor = theProjectSystem->getPropertyValue(project, group, configuration);
    if (target->matchesProcessor(processor))
        return true;
    // Only an explicit Yes continues; No is both the default and the Escape answer. The
    // two-argument arg fills both places in one pass, so a "%2" inside the processor name would
    // stay as text.
    return ask(WindowQuestion::Warning, QString::fromUtf8(productShortName()),
               QStringLiteral("The target processor defined in the project (%1) is not the\nsame as the "
                              "processor attached to the target interface (%2).\n\nDo you want to "
                              "continue and download anyway?")
                   .arg(processor, target->description()),
               VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
        == VeskMessageBox::Yes;
}

// The result is not null: an image the host cannot give becomes an HException naming the path, so
// callers may use it unchecked.
std::shared_ptr<LoadFileInterface> DebugSession::openProgram(const Path &executable, ProjectElement *project,
                                                             const QString &configuration)
{
    const QString type = m_host->loadFileType(executable, project, configuration);
    std::shared_ptr<LoadFileInterface> image = m_host->openLoadFile(executable, type, project, configuration);
    if (!image)
        throw HException(executable.path().toStdString() + " does not exist.");
    return image;
}

// The order matters: editors are saved before the out-of-date check so that it sees the edits on
// disk, and the processor is checked last because that check reads the connected target. Null
// means a quiet end, while a missing executable or target selection throws.
TargetInterface *DebugSession::connectForStart(ProjectElement *project, const QString &configuration,
                                               const QString &output, bool needsOutput, bool reconnect)
{
    if (needsOutput && output.isEmpty())
        throw HException("No executable to load");
    if (!m_host->saveAll() || !buildBeforeDebugging(project, configuration))
        return nullptr;
    TargetInterface *target = m_host->selectedTarget();
    if (!target)
        throw HException("No target interface is selected");
    // An existing connection is reused only if it is the selected target, still connected, and
    // bound to the same project and configuration. Connected for "Debug" and started for
    // "Release", for example, it is made again.
    if (reconnect || target != m_host->connectedTarget() || !target->isConnected() || target->project() != project
        || target->configuration() != configuration)
        m_host->connectTarget(target, true, project, configuration);
    // connectTarget returns nothing, so its success is read from the connection state afterwards.
    if (!m_host->isTargetConnected() || !checkTargetProcessor(project, configuration))
        return nullptr;
    m_host->clearTargetLog();
    return target;
}

// connectForStart runs before the try block, so an HException from it reaches the caller without
// stopDebugging. From the reset or attach onwards, a failure first stops the session and then
// passes on.
void DebugSession::startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                                  bool stepInto)
{
    if (!project || !theBuildSystem)
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    TargetInterface *target = connectForStart(project, configuration, output, load, false);
    if (!target)
        return;
    m_host->switchWorkspace(2);
    try {
        if (reset || load)
            target->reset(true, load);
        else
            target->attach();
        const Path executable(output);
        // The time the file has now is the one a download made from it stands for.
        const FileStamp current{executable, FileStamp::modificationTime(executable), QString()};
        if (load) {
            // With load avoidance on, a matching stamp clears load, and the download, the second
            // reset and the new stamp below are all skipped.
            if (envOn(EnvironmentSetting::TargetEnableLoadAvoidance, false) && m_lastLoaded.matches(executable, QString())) {
                load = false;
            } else {
                // The old stamp goes before the download begins, so a download that throws partway
                // leaves no stamp claiming that memory holds the program.
                invalidateLoadDependencyChecking();
                if (envOn(EnvironmentSetting::DebuggingShowTargetLogOnLoad, true))
                    m_host->showTargetLog();
            }
        }
        std::shared_ptr<LoadFileInterface> image;
        // Without an output file, which connectForStart accepts only when no download is asked
        // for, the session runs without an image: m_program is null and m_programPath empty.
        if (!output.isEmpty()) {
            image = openProgram(executable, project, configuration);
            m_host->usingLoadFile(image.get());
        }
        bool downloaded = false;
        if (load && image) {
            // A download whose verify found differences leaves memory that no stamp stands for.
            downloaded = m_host->downloadLoadFile(target, image.get(), output);
            // Reset again over the program now in memory: a Cortex-M takes its stack pointer from
            // the image's vector table, as after power-on.
            target->reset(true, false);
        }
        if (theDebugger)
            theDebugger->setProjectOptions(project, configuration);
        // The session shares ownership of the image from here, since the debugger is handed only a
        // raw pointer to it.
        m_program = image;
        m_programPath = image ? executable : Path();
        if (theDebugger)
            theDebugger->setUpDebugComms(m_programPath, image.get());
        if (downloaded)
            m_lastLoaded = current;
        m_host->restartCycleCounter();
        // The breakpoints go in and the program's folder and arguments are set while the program
        // is not yet started; startAt or startPolling comes after both.
        m_host->beginDebugging(project);
        prepareProgramRun(project, configuration);
        if (envOn(EnvironmentSetting::DebuggingHideTargetLogOnSuccessfulLoad, false))
            m_host->hideOutputWindow();
        if (reset || load) {
            if (envOn(EnvironmentSetting::ClearDebugTerminalOnRun, true))
                m_host->clearDebugTerminal();
            // Remembered for restart, which starts here again without opening the image; 0 stands
            // for a session without one.
            m_entryPoint = image ? image->entryPoint() : 0;
            if (theDebugger)
                theDebugger->startAt(m_entryPoint, stepInto);
        } else if (theDebugger) {
            // A start with neither reset nor download has attached to the target, so the program
            // is not sent to its entry point and the debugger just begins polling.
            theDebugger->startPolling();
        }
    } catch (const HException &) {
        m_host->stopDebugging();
        throw;
    }
}

// Uses theBuildSystem unchecked; both start commands have tested it before calling.
void DebugSession::prepareProgramRun(ProjectElement *project, const QString &configuration)
{
    TargetIOServer *server = m_host->targetIOServer();
    if (!server)
        return;
    // The program's relative file names and host commands start from the project's working
    // directory; the IDE's own working directory stays as it is.
    QString folder =
        theBuildSystem->expandedPropertyValue(project, QStringLiteral("debug_working_directory"), configuration);
    // A relative folder counts from the project's directory: "run" in a project at "/work/demo"
    // becomes "/work/demo/run". An empty one is passed on as it is.
    if (!folder.isEmpty() && QFileInfo(folder).isRelative())
        folder = QDir(ProjectSystem::getProjectDirectory(project)).absoluteFilePath(folder);
    server->setFileFolder(folder);
    const QString arguments =
        theBuildSystem->expandedPropertyValue(project, QStringLiteral("debug_command_arguments"), configuration);
    // Runs of spaces count as one separator, so "-v  input.txt" gives the two arguments "-v" and
    // "input.txt".
    server->closeAllFiles(arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// Always asks for a new connection and always downloads, whatever the last stamp says. It leaves
// m_program and m_entryPoint alone, since the debugger takes no part, and an HException goes to
// the caller without stopping a session.
void DebugSession::startWithoutDebugging(ProjectElement *project, const QString &configuration)
{
    if (!project || !theBuildSystem || !m_host->hasTargetSelection())
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    TargetInterface *target = connectForStart(project, configuration, output, true, true);
    if (!target)
        return;
    if (envOn(EnvironmentSetting::DebuggingShowTargetLogOnLoad, true))
        m_host->showTargetLog();
    target->reset(true, true);
    const Path executable(output);
    const std::shared_ptr<LoadFileInterface> image = openProgram(executable, project, configuration);
    m_host->usingLoadFile(image.get());
    // Memory no longer holds what the last debug start downloaded, if it differed.
    invalidateLoadDependencyChecking();
    m_host->downloadLoadFile(target, image.get(), output);
    prepareProgramRun(project, configuration);
    if (envOn(EnvironmentSetting::ClearDebugTerminalOnRun, true))
        m_host->clearDebugTerminal();
    if (envOn(EnvironmentSetting::DebuggingHideTargetLogOnSuccessfulLoad, false))
        m_host->hideOutputWindow();
    // openProgram has thrown if there was no image, so the pointer is valid here.
    target->goFrom(image->entryPoint());
}

// Does not connect by itself: the executable is opened first, so a missing one throws, and then
// the method returns quietly if no connected target is there.
void DebugSession::verifyDownload(ProjectElement *project, const QString &configuration)
{
    if (!project || !theBuildSystem)
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    if (output.isEmpty())
        throw HException("No executable to load");
    const Path executable(output);
    const std::shared_ptr<LoadFileInterface> image = openProgram(executable, project, configuration);
    TargetInterface *target = m_host->connectedTarget();
    if (!target || !target->isConnected())
        return;
    target->bindToProject(project, configuration);
    // Memory that differs from the image must be loaded again at the next start.
    if (!m_host->verifyLoadFile(target, image.get(), output, true))
        invalidateLoadDependencyChecking();
}

// Starts again from m_entryPoint without building or downloading, so memory must still hold the
// program of the last start.
void DebugSession::restart()
{
    TargetInterface *target = m_host->connectedTarget();
    if (!theDebugger || !target)
        return;
    // A stopped program only needs the display moved to Running; in another state the debugger is
    // stopped first, so that the reset and the new start do not meet a running program.
    if (m_runState == DebuggerHost::Stopped)
        m_host->setStatusDisplay(DebuggerHost::Running);
    else
        theDebugger->stop();
    if (envOn(EnvironmentSetting::DebuggerRestartResetsTarget, true)) {
        target->reset(true, false);
        // A reset takes the core out of debug, where a Cortex-M's debug I/O needs it.
        theDebugger->setUpDebugComms(m_program ? m_programPath : Path(), m_program.get());
    }
    theDebugger->startAt(m_entryPoint, false);
}

// A running program is halted before the window ends the session, while the target is still
// connected.
void DebugSession::stop()
{
    TargetInterface *target = m_host->connectedTarget();
    if (theDebugger && target && target->isConnected() && m_runState == DebuggerHost::Running)
        theDebugger->stop();
    m_host->endDebugging();
    // The debugger is given a null image before the session drops its hold, so it is not left with
    // a pointer to an image that reset may free.
    if (theDebugger)
        theDebugger->setUpDebugComms(Path(), nullptr);
    m_program.reset();
    // The connection is looked up again because ending the session may have changed it. The target
    // is disconnected without asking, as the session is already over.
    if (m_host->connectedTarget() && envOn(EnvironmentSetting::TargetAutoDisconnect, false))
        m_host->connectTarget(nullptr, false, nullptr, QString());
}

void DebugSession::ended()
{
    m_displayMode = SymbolicDebuggerInterface::SourceMode;
    // The breakpoints window forgot its placed breakpoints without removing them when the session
    // stopped: the debugger takes every breakpoint out of the target here, so none stops the next
    // session.
    if (theDebugger) {
        // Breakpoints come out before endSession closes the debugger's session.
        theDebugger->removeAllBreakpoints();
        theDebugger->endSession();
    }
    forgetSourceLines();
    // The search folders and the file map stay for the next session, as do the entry point and the
    // download stamp, so an unchanged program can still skip its download.
    m_sources.ignoreMissing = false;
    m_sources.matchRoots = true;
}

// ---- frames and run control

void DebugSession::reselectFrame()
{
    if (isDebugging())
        m_host->selectFrame(m_frameIndex);
}

void DebugSession::selectFrame(int index)
{
    if (isDebugging())
        m_host->selectFrame(index);
}

// Listeners hear of the new frames before frame 0 is selected, so the index is applied to the new
// list and not the old one.
void DebugSession::showNewFrames()
{
    if (!isDebugging())
        return;
    emit framesReplaced();
    m_host->selectFrame(0);
}

bool DebugSession::isTargetConnected() const
{
    return m_host->isTargetConnected();
}

// Interleaved and assembly display both count; only source mode does not.
bool DebugSession::showsMachineInstructions() const
{
    return m_displayMode != SymbolicDebuggerInterface::SourceMode;
}

void DebugSession::go()
{
    // Shown before the debugger runs, so that a stop reported during go is not overwritten by
    // Running.
    m_host->setStatusDisplay(DebuggerHost::Running);
    if (theDebugger)
        theDebugger->go();
}

// The state goes to Running first, so every way in which the step fails to start must put Stopped
// back; no stop event would come to do it. That covers both a refused step into and a
// DebuggerBreakpointFailure.
void DebugSession::step(StepKind kind)
{
    if (!theDebugger)
        return;
    m_host->setStatusDisplay(DebuggerHost::Running);
    try {
        const auto mode = m_displayMode;
        if (kind == StepInto) {
            if (!theDebugger->stepInto(mode)) {
                warn(QStringLiteral("can't step into"));
                m_host->setStatusDisplay(DebuggerHost::Stopped);
            }
        } else if (kind == StepOver) {
            theDebugger->stepOver(mode);
        } else {
            theDebugger->stepOut(mode);
        }
    } catch (const DebuggerBreakpointFailure &e) {
        warn(e.message());
        m_host->setStatusDisplay(DebuggerHost::Stopped);
    }
}

// Blocks its caller until the stepping ends, but handles events meanwhile, so the user can clear
// the flag through setAutoStepping or end the session. Failures go to the status bar instead of a
// box.
void DebugSession::autoStep(bool (*wanted)())
{
    if (!theDebugger)
        return;
    m_autoStepping = true;
    // Clears the flag on every way out, including an exception that is not caught here, so
    // isAutoStepping cannot stay true after the loop.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_autoStepping};
    // The conditions are checked between steps, so switching auto step off takes effect once the
    // current step has stopped.
    while (m_autoStepping && wanted() && isDebugging()) {
        // The wait below depends on this: the host hands Running to setRunState, and the stop
        // event later changes it. Without it the wait would end at once and the next step would
        // begin too early.
        m_host->setStatusDisplay(DebuggerHost::Running);
        try {
            if (!theDebugger->stepInto(m_displayMode)) {
                m_host->showStatusError(QStringLiteral("Can't step into"));
                m_host->setStatusDisplay(DebuggerHost::Stopped);
                break;
            }
        } catch (const DebuggerBreakpointFailure &e) {
            m_host->showStatusError(e.message());
            m_host->setStatusDisplay(DebuggerHost::Stopped);
            break;
        }
        // The target's stop arrives as an event: each round sleeps on the event queue until an
        // event comes (the overload with a time limit drops WaitForMoreEvents and spins).
        while (m_runState == DebuggerHost::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Works by placing a breakpoint on the caret's line and then running; if it cannot be placed, the
// program is not started.
void DebugSession::runToCursor()
{
    VeskCodeEdit *edit = m_host->runControlEditor();
    if (!edit || !theDebugger)
        return;
    try {
        theDebugger->setLineBreakpoint(edit->debugMode(), QString(), edit->debugPath().path(),
                                       edit->caret().line + 1, true, false, 0, 0);
        m_host->setStatusDisplay(DebuggerHost::Running);
        theDebugger->go();
    } catch (const DebuggerBreakpointFailure &e) {
        warn(e.message());
        m_host->setStatusDisplay(DebuggerHost::Stopped);
    }
}

void DebugSession::setNextStatement()
{
    VeskCodeEdit *edit = m_host->runControlEditor();
    if (!edit || !theDebugger)
        return;
    // A successful move changes where the program stands, so frame 0 is selected again to show the
    // new location; on failure the selection stays.
    if (theDebugger->setNextStatement(edit->debugMode(), 0, edit->debugPath().path(),
                                      edit->caret().line + 1))
        m_host->selectFrame(0);
}

// The state is stored before the signal, so slots that read runState or isDebugging see the new
// value. Setting the same state again signals nothing.
void DebugSession::setRunState(DebuggerHost::RunState state)
{
    const bool changed = state != m_runState;
    m_runState = state;
    if (changed)
        emit runStateChanged();
}

// The frame is kept as a plain pointer that the session does not own, so whoever replaces the
// frames must call this again, with null when none is left. Null is stored without a signal; a
// repeated index with a frame signals again.
void DebugSession::setSelectedFrame(int index, Frame *frame)
{
    m_frameIndex = index;
    m_frame = frame;
    if (frame)
        emit frameSelected(index);
}

ObjectFileInterface *DebugSession::currentExecutable() const
{
    return m_host->currentExecutable();
}

// ---- source files, the executable and the actions

const SourceFileMap &DebugSession::sourceFileMap() const
{
    // A const getter can create the map because the member is mutable; the setters below call it
    // for this effect and ignore its result.
    if (!m_sources.fileMap)
        m_sources.fileMap = std::make_unique<SourceFileMap>();
    return *m_sources.fileMap;
}

QStringList DebugSession::sourceFileMapRows() const
{
    // Reading the rows does not create the map.
    return m_sources.fileMap ? m_sources.fileMap->toStringList() : QStringList();
}

// Assigns into the existing map object, so references given out by sourceFileMap stay valid and
// show the new entries.
void DebugSession::setSourceFileMap(const SourceFileMap &map)
{
    sourceFileMap();
    *m_sources.fileMap = map;
}

void DebugSession::setSourceFileMapRows(const QStringList &rows)
{
    sourceFileMap();
    m_sources.fileMap->setFromStringList(rows);
}

void DebugSession::mapSourceFile(const Path &file, const Path &found, bool deriveRoots)
{
    sourceFileMap();
    m_sources.fileMap->insert(file, found, deriveRoots);
}

// Only one file's lines are held; a second file replaces the first.
void DebugSession::setSourceLines(const Path &file, const QStringList &lines)
{
    m_sources.lineCache = lines;
    m_sources.lineCachePath = file;
}

void DebugSession::forgetSourceLines()
{
    // The empty path is what marks the cache as unused, since hasSourceLinesOf refuses an empty
    // file.
    m_sources.lineCachePath = Path();
    m_sources.lineCache.clear();
}

// Destroys the executable held before, so pointers obtained from executable() end here; null just
// drops it.
void DebugSession::setExecutable(std::unique_ptr<ObjectFileInterface> executable)
{
    m_executable = std::move(executable);
}

// The QPointer turns null when its action is deleted, so the next call searches again instead of
// returning a dangling pointer. A search that finds nothing is likewise repeated at the next call.
QAction *DebugSession::debugAction(const char *name, QAction *(*find)(const char *name))
{
    QPointer<QAction> &action = m_debugActions[QByteArray(name)];
    if (!action)
        action = find(name);
    return action;
}
