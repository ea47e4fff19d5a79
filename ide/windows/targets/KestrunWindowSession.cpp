// The debugging main window's debug sessions: starting, restarting and stopping them, running and
// verifying a program, the questions asked on the way, and what the program reports meanwhile.
#include "ide/windows/targets/KestrunWindow.h"

#include "build/BuildSystem.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/DebugSessionWindowHost.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ide/windows/targets/TargetSessionControls.h"
#include "ide/windows/tools/BuildLog.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QMetaObject>

using buildsupport::envSetting;

// The debug session's host in this window: the base window's answers, the targets window's selection,
// the connection, the I/O server and terminal, the target log and the program images.
class KestrunSessionHost : public DebugSessionWindowHost
{
public:
    explicit KestrunSessionHost(KestrunWindow &window) : DebugSessionWindowHost(window), m_kestrun(window) {}

    void clearTargetLog() override
    {
        if (BuildLog *log = m_kestrun.targetBuildLog())
            log->clear();
    }
    bool hasTargetSelection() const override { return targetWindow; }
    TargetInterface *selectedTarget() const override { return targetWindow ? targetWindow->selectedTarget() : nullptr; }
    TargetInterface *connectedTarget() const override { return m_kestrun.m_target; }
    void connectTarget(TargetInterface *target, bool ask, ProjectElement *project, const QString &configuration) override
    {
        m_kestrun.connectTargetInterface(target, ask, project, configuration);
    }
    TargetIOServer *targetIOServer() const override { return m_kestrun.m_server; }
    void clearDebugTerminal() override { m_kestrun.m_terminalWindow->clear(); }
    void restartCycleCounter() override
    {
        if (TargetSessionControls *controls = TargetSessionControls::of(&m_kestrun))
            controls->restartCounter();
    }
    QString loadFileType(const Path &path, ProjectElement *project, const QString &configuration) override
    {
        return m_kestrun.loadFileType(path, project, configuration);
    }
    std::shared_ptr<LoadFileInterface> openLoadFile(const Path &path, const QString &type, ProjectElement *project,
                                                    const QString &configuration) override
    {
        m_kestrun.openLoadFile(path, type.toLatin1().constData(), project, configuration);
        return m_kestrun.m_image;
    }
    void usingLoadFile(LoadFileInterface *image) override { emit m_kestrun.usingLoadFile(image); }
    bool downloadLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name) override
    {
        return m_kestrun.downloadLoadFile(target, image, name);
    }
    bool verifyLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name,
                        bool reportSuccess) override
    {
        return m_kestrun.verifyLoadFile(target, image, name, reportSuccess);
    }

private:
    KestrunWindow &m_kestrun;
};

void KestrunWindow::installSessionHost()
{
    debugSession()->setHost(std::make_unique<KestrunSessionHost>(*this));
}

bool KestrunWindow::isOutOfDate(ProjectElement *project, const QString &configuration)
{
    return DebugSession::isOutOfDate(project, configuration);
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
    return debugSession()->buildBeforeDebugging(project, configuration);
}

bool KestrunWindow::checkTargetProcessor(ProjectElement *project, const QString &configuration)
{
    return debugSession()->checkTargetProcessor(project, configuration);
}

void KestrunWindow::startDebugging(ProjectElement *project, const QString &configuration, bool reset, bool load,
                                   bool stepInto)
{
    debugSession()->startDebugging(project, configuration, reset, load, stepInto);
}

void KestrunWindow::startWithoutDebugging(ProjectElement *project, const QString &configuration)
{
    debugSession()->startWithoutDebugging(project, configuration);
}

void KestrunWindow::verifyDownload(ProjectElement *project, const QString &configuration)
{
    debugSession()->verifyDownload(project, configuration);
}

void KestrunWindow::debugStopClicked()
{
    debugSession()->stop();
}

void KestrunWindow::debugRestartClicked()
{
    debugSession()->restart();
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
