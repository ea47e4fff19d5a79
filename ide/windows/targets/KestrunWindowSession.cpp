// The debugging main window's debug sessions: starting, restarting and stopping them, running and
// verifying a program, the questions asked on the way, and what the program reports meanwhile.
#include "ide/windows/targets/KestrunWindow.h"

#include "build/BuildSystem.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/DebugSession.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ide/windows/targets/TargetSessionControls.h"
#include "ide/windows/tools/BuildLog.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

using buildsupport::envOn;
using buildsupport::envSetting;

bool KestrunWindow::isOutOfDate(ProjectElement *project, const QString &configuration)
{
    // A build that runs no command answers whether one would have run.
    return theBuildSystem && theBuildSystem->build(project, configuration, nullptr, BuildNoCommands | BuildQuiet, true, false)
        == BuildResultBuilt;
}

QString KestrunWindow::buildResultText(ProjectElement *project, const QString &configuration)
{
    return buildResultInformation(project, configuration);
}

QString KestrunWindow::buildResultInformation(ProjectElement *project, const QString &configuration)
{
    if (!project || project->type() != ProjectElement::Project || !theProjectSystem || !theBuildSystem
        || theProjectSystem->getProjectType(project) != QLatin1String("Executable"))
        return QString();
    return executableInformation(theBuildSystem->outputFile(project, configuration, true));
}

QString KestrunWindow::executableInformation(const QString &)
{
    return QString();
}

bool KestrunWindow::buildBeforeDebugging(ProjectElement *project, const QString &configuration)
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
        const int answer = askWindowQuestion(this, question);
        if (answer == VeskMessageBox::No)
            return true;
        if (answer != VeskMessageBox::Yes)
            return false;
    }
    return build(project == activeProject() ? 7 : 16);
}

bool KestrunWindow::checkTargetProcessor(ProjectElement *project, const QString &configuration)
{
    if (!envOn(EnvironmentSetting::TargetEnableProcessorCheck, true) || !m_target || !theProjectSystem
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
    if (m_target->matchesProcessor(processor))
        return true;
    return askWindowQuestion(this, WindowQuestion::Warning, QString::fromUtf8(productShortName()),
                             QStringLiteral("The target processor defined in the project (%1) is not the\nsame as the "
                                            "processor attached to the target interface (%2).\n\nDo you want to "
                                            "continue and download anyway?")
                                 .arg(processor, m_target->description()),
                             VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
        == VeskMessageBox::Yes;
}

void KestrunWindow::startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                                   bool stepInto)
{
    if (!project || !theBuildSystem)
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    if (load && output.isEmpty())
        throw HException("No executable to load");
    if (!saveAll() || !buildBeforeDebugging(project, configuration))
        return;
    TargetInterface *target = targetWindow ? targetWindow->selectedTarget() : nullptr;
    if (!target)
        throw HException("No target interface is selected");
    if (target != m_target || !target->isConnected() || target->project() != project
        || target->configuration() != configuration)
        connectTargetInterface(target, true, project, configuration);
    if (!isTargetConnected() || !checkTargetProcessor(project, configuration))
        return;
    if (BuildLog *log = targetBuildLog())
        log->clear();
    switchWorkspaceForDebug(2);
    try {
        if (reset || load)
            target->reset(true, load);
        else
            target->attach();
        const Path executable(output);
        // The time the file has now is the one a download made from it stands for.
        const FileStamp current{executable, FileStamp::modificationTime(executable), QString()};
        if (load) {
            if (envOn(EnvironmentSetting::TargetEnableLoadAvoidance, false) && m_lastLoaded.matches(executable, QString())) {
                load = false;
            } else {
                invalidateLoadDependencyChecking();
                if (envOn(EnvironmentSetting::DebuggingShowTargetLogOnLoad, true))
                    showTargetLog();
            }
        }
        std::shared_ptr<LoadFileInterface> image;
        if (!output.isEmpty()) {
            const QByteArray type = loadFileType(executable, project, configuration).toLatin1();
            openLoadFile(executable, type.constData(), project, configuration);
            image = m_image;
            emit usingLoadFile(image.get());
        }
        bool downloaded = false;
        if (load && image) {
            // A download whose verify found differences leaves memory that no stamp stands for.
            downloaded = downloadLoadFile(target, image.get(), output);
            // Reset again over the program now in memory: a Cortex-M takes its stack pointer from
            // the image's vector table, as after power-on.
            target->reset(true, false);
        }
        if (theDebugger)
            theDebugger->setProjectOptions(project, configuration);
        m_program = image;
        m_programPath = image ? executable : Path();
        if (theDebugger)
            theDebugger->setUpDebugComms(m_programPath, image.get());
        if (downloaded)
            m_lastLoaded = current;
        if (TargetSessionControls *controls = TargetSessionControls::of(this))
            controls->restartCounter();
        beginDebugging(project);
        prepareProgramRun(project, configuration);
        if (envOn(EnvironmentSetting::DebuggingHideTargetLogOnSuccessfulLoad, false))
            hideWindow(outputWindow());
        if (reset || load) {
            if (envOn(EnvironmentSetting::ClearDebugTerminalOnRun, true))
                m_terminalWindow->clear();
            m_entryPoint = image ? image->entryPoint() : 0;
            if (theDebugger)
                theDebugger->startAt(m_entryPoint, stepInto);
        } else if (theDebugger) {
            theDebugger->startPolling();
        }
    } catch (const HException &) {
        debugStopClicked();
        throw;
    }
}

void KestrunWindow::prepareProgramRun(ProjectElement *project, const QString &configuration)
{
    // The program's relative file names and host commands start from the project's working
    // directory; the IDE's own working directory stays as it is.
    QString folder =
        theBuildSystem->expandedPropertyValue(project, QStringLiteral("debug_working_directory"), configuration);
    if (!folder.isEmpty() && QFileInfo(folder).isRelative())
        folder = QDir(ProjectSystem::getProjectDirectory(project)).absoluteFilePath(folder);
    m_server->setFileFolder(folder);
    const QString arguments =
        theBuildSystem->expandedPropertyValue(project, QStringLiteral("debug_command_arguments"), configuration);
    m_server->closeAllFiles(arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void KestrunWindow::startWithoutDebugging(ProjectElement *project, const QString &configuration)
{
    if (!project || !theBuildSystem || !targetWindow)
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    if (output.isEmpty())
        throw HException("No executable to load");
    if (!saveAll() || !buildBeforeDebugging(project, configuration))
        return;
    TargetInterface *target = targetWindow->selectedTarget();
    if (!target)
        throw HException("No target interface is selected");
    connectTargetInterface(target, true, project, configuration);
    if (!isTargetConnected() || !checkTargetProcessor(project, configuration))
        return;
    if (BuildLog *log = targetBuildLog())
        log->clear();
    if (envOn(EnvironmentSetting::DebuggingShowTargetLogOnLoad, true))
        showTargetLog();
    target->reset(true, true);
    const Path executable(output);
    const QByteArray type = loadFileType(executable, project, configuration).toLatin1();
    LoadFileInterface *image = openLoadFile(executable, type.constData(), project, configuration);
    emit usingLoadFile(image);
    // Memory no longer holds what the last debug start downloaded, if it differed.
    invalidateLoadDependencyChecking();
    downloadLoadFile(target, image, output);
    prepareProgramRun(project, configuration);
    if (envOn(EnvironmentSetting::ClearDebugTerminalOnRun, true))
        m_terminalWindow->clear();
    if (envOn(EnvironmentSetting::DebuggingHideTargetLogOnSuccessfulLoad, false))
        hideWindow(outputWindow());
    target->goFrom(image->entryPoint());
}

void KestrunWindow::verifyDownload(ProjectElement *project, const QString &configuration)
{
    if (!project || !theBuildSystem)
        return;
    const QString output = theBuildSystem->outputFile(project, configuration, true);
    if (output.isEmpty())
        throw HException("No executable to load");
    const Path executable(output);
    const QByteArray type = loadFileType(executable, project, configuration).toLatin1();
    LoadFileInterface *image = openLoadFile(executable, type.constData(), project, configuration);
    if (!m_target || !m_target->isConnected())
        return;
    m_target->bindToProject(project, configuration);
    // Memory that differs from the image must be loaded again at the next start.
    if (!verifyLoadFile(m_target, image, output, true))
        invalidateLoadDependencyChecking();
}

void KestrunWindow::debugStopClicked()
{
    if (theDebugger && m_target && m_target->isConnected() && runState() == DebuggerHost::Running)
        theDebugger->stop();
    endDebugging();
    if (theDebugger)
        theDebugger->setUpDebugComms(Path(), nullptr);
    m_program.reset();
    if (m_target && envOn(EnvironmentSetting::TargetAutoDisconnect, false))
        connectTargetInterface(nullptr, false, nullptr, QString());
}

void KestrunWindow::debugRestartClicked()
{
    if (!theDebugger || !m_target)
        return;
    if (runState() == DebuggerHost::Stopped)
        setStatusDisplay(DebuggerHost::Running);
    else
        theDebugger->stop();
    if (envOn(EnvironmentSetting::DebuggerRestartResetsTarget, true)) {
        m_target->reset(true, false);
        // A reset takes the core out of debug, where a Cortex-M's debug I/O needs it.
        theDebugger->setUpDebugComms(m_program ? m_programPath : Path(), m_program.get());
    }
    theDebugger->startAt(m_entryPoint, false);
}

bool KestrunWindow::queryCloseSolution(const QString &caption)
{
    if (!queryStopDebugging())
        return false;
    connectTargetInterface(nullptr, false, nullptr, QString());
    return VeskWindow::queryCloseSolution(caption);
}

// ---- what the program reports

void KestrunWindow::targetErrorOccurred(const char *message)
{
    // The debugger resumes the program once the request is served: the stop comes after that.
    QMetaObject::invokeMethod(
        this,
        [this, text = QString::fromLocal8Bit(message)] {
            if (!debugSession()->isDebugging())
                return;
            if (theDebugger)
                theDebugger->stop();
            showError(text);
            askWindowQuestion(this, WindowQuestion::Critical, QString::fromUtf8(productName()),
                              QStringLiteral("Target error: %1").arg(text), VeskMessageBox::Ok | VeskMessageBox::Default);
        },
        Qt::QueuedConnection);
}

void KestrunWindow::targetDebugBreakOccurred()
{
    // Asked while the request is served: the debugger reports the stop once it has served it.
    if (theDebugger && debugSession()->isDebugging())
        theDebugger->stop();
}

void KestrunWindow::targetExitOccurred(int code)
{
    // The program has ended: its output stays in the terminal, the session ends.
    const QString text = QStringLiteral("The program exited with code %1").arg(code);
    if (BuildLog *log = targetBuildLog())
        log->addMessage(text);
    showNote(text);
    for (const QString &line : m_terminalWindow->terminal()->outputSoFar().split(QLatin1Char('\n')))
        logEvent(QStringLiteral("output ") + line);
    logEvent(QStringLiteral("exit %1").arg(code));
    if (!debugSession()->isDebugging())
        return;
    if (auto *arm = qobject_cast<ARMTargetInterface *>(m_target.data()))
        arm->stop(false);
    // The session ends once the stop has been handled; what the program printed stays in view.
    QMetaObject::invokeMethod(
        this,
        [this] {
            debugStopClicked();
            showWindow(m_terminalWindow, true);
        },
        Qt::QueuedConnection);
}

void KestrunWindow::showTargetError(const QString &text)
{
    if (BuildLog *log = targetBuildLog())
        log->addError(text);
    displayError(text);
}

void KestrunWindow::logTargetError(const QString &text)
{
    showTargetLog();
    if (BuildLog *log = targetBuildLog())
        log->addError(text);
}

namespace {

// "Environment/Show Debug Terminal": what the terminal does when the program asks for input and
// when it writes.
enum class TerminalReaction { Nothing, Show, Focus };

TerminalReaction terminalReaction(bool input)
{
    EnvironmentPropertyValue *setting = envSetting(EnvironmentSetting::ShowDebugTerminal);
    const QString mode = setting ? setting->valueText() : QStringLiteral("Focus on Input, Show on Output");
    if (mode == QLatin1String("Focus on Input and Output"))
        return TerminalReaction::Focus;
    if (mode == QLatin1String("Focus on Input, Show on Output"))
        return input ? TerminalReaction::Focus : TerminalReaction::Show;
    if (mode == QLatin1String("Show on Input and Output"))
        return TerminalReaction::Show;
    return TerminalReaction::Nothing;
}

} // namespace

void KestrunWindow::reactOnTerminal(bool input)
{
    switch (terminalReaction(input)) {
    case TerminalReaction::Focus:
        focusWindow(m_terminalWindow);
        break;
    case TerminalReaction::Show:
        showWindow(m_terminalWindow, true);
        break;
    case TerminalReaction::Nothing:
        break;
    }
}

void KestrunWindow::debugTerminalOutputUpdated()
{
    reactOnTerminal(false);
}

void KestrunWindow::debugTerminalInputRequested()
{
    reactOnTerminal(true);
    // The program asks again once something is typed, the terminal is cleared or the session ends.
    m_terminalWindow->terminal()->waitForInput();
}
