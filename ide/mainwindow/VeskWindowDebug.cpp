// The main window's side of debugging: the start and run-control commands, the enabling of the
// debug actions, the display modes, the run-state display and the reactions to the debugger, the
// data and margin tips and the debug messages.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"

#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debugger/base/DebuggerBreakpoint.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/HException.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/DebugActionRules.h"
#include "ide/mainwindow/TextVariableView.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/DebugWindowsInterface.h"
#include "ide/windows/base/VariableListBuilder.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "project/ProjectSystem.h"
#include "build/BuildSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/ConsoleWidget.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>

using namespace buildsupport;

namespace {

SymbolicDebuggerInterface::debugMode modeOf(int mode)
{
    return SymbolicDebuggerInterface::debugMode(mode);
}

void enable(QAction *action, bool on)
{
    if (action)
        action->setEnabled(on);
}

// Runs the debugger's stop reports while waiting: the target stops in the event loop. Each round
// sleeps until an event comes (the overload with a time limit drops WaitForMoreEvents and spins).
void waitWhileRunning(const int &state)
{
    while (state == 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

void VeskWindow::logEvent(const QString &line)
{
    static const QString file = qEnvironmentVariable("KESTRUN_EVENT_LOG");
    if (file.isEmpty())
        return;
    QFile log(file);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

// ---- target queries and the start commands

void VeskWindow::startDebugging(ProjectElement *, const QString &, bool, bool, bool) {}
void VeskWindow::startWithoutDebugging(ProjectElement *, const QString &) {}
void VeskWindow::verifyDownload(ProjectElement *, const QString &) {}

// The start commands stop a failed start at their boundary: its text is shown and the IDE stays
// usable.
template <typename Start> void guardedStart(VeskWindow &window, Start start)
{
    try {
        start();
    } catch (const HException &e) {
        window.displayError(QString::fromStdString(e.message()));
    } catch (const DebuggerBreakpointFailure &e) {
        window.displayError(e.message());
    }
}

void VeskWindow::debugStartActiveClicked()
{
    guardedStart(*this, [this] { startDebugging(activeProject(), buildConfiguration(), true, true, false); });
}
void VeskWindow::debugStepIntoActiveClicked()
{
    guardedStart(*this, [this] { startDebugging(activeProject(), buildConfiguration(), true, true, true); });
}
void VeskWindow::debugResetActiveClicked()
{
    guardedStart(*this, [this] { startDebugging(activeProject(), buildConfiguration(), true, false, false); });
}
void VeskWindow::debugAttachActiveClicked()
{
    guardedStart(*this, [this] { startDebugging(activeProject(), buildConfiguration(), false, false, false); });
}
void VeskWindow::debugExecuteActiveClicked()
{
    guardedStart(*this, [this] { startWithoutDebugging(activeProject(), buildConfiguration()); });
}
void VeskWindow::debugVerifyActiveClicked()
{
    guardedStart(*this, [this] { verifyDownload(activeProject(), buildConfiguration()); });
}
void VeskWindow::debugStartSelectedClicked()
{
    guardedStart(*this, [this] { startDebugging(selectedElement(), buildConfiguration(), true, true, false); });
}
void VeskWindow::debugStepIntoSelectedClicked()
{
    guardedStart(*this, [this] { startDebugging(selectedElement(), buildConfiguration(), true, true, true); });
}
void VeskWindow::debugResetSelectedClicked()
{
    guardedStart(*this, [this] { startDebugging(selectedElement(), buildConfiguration(), true, false, false); });
}
void VeskWindow::debugAttachSelectedClicked()
{
    guardedStart(*this, [this] { startDebugging(selectedElement(), buildConfiguration(), false, false, false); });
}
void VeskWindow::debugExecuteSelectedClicked()
{
    guardedStart(*this, [this] { startWithoutDebugging(selectedElement(), buildConfiguration()); });
}
void VeskWindow::debugVerifySelectedClicked()
{
    guardedStart(*this, [this] { verifyDownload(selectedElement(), buildConfiguration()); });
}

void VeskWindow::debugStopClicked()
{
    endDebugging();
}

void VeskWindow::debugRestartClicked() {}

bool VeskWindow::queryStopDebugging()
{
    if (m_runState != 2 && m_runState != 3)
        return true;
    EnvironmentPropertyValue *inhibit = envSetting(EnvironmentSetting::BuildInhibitDebuggerStopDialog);
    const int answer = inhibit && inhibit->boolValue()
        ? int(VeskMessageBox::Yes)
        : askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Stop Debugging?"),
                            QStringLiteral("This operation will stop the debugger.\n\nDo you want to stop the debugger?"),
                            VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape);
    if (answer != VeskMessageBox::Yes)
        return false;
    debugStopClicked();
    return true;
}

void VeskWindow::beginDebugging(ProjectElement *project)
{
    emit startingDebugger(project, buildConfiguration());
    setStatusDisplay(2);
    breakpointsChanged();
    BreakpointWindowInterface *breakpoints = breakpointWindowInterface();
    const int set = breakpoints ? breakpoints->setAllBreakpoints() : 0;
    EnvironmentPropertyValue *when = envSetting(EnvironmentSetting::DebuggerSetInitialBreakpoint);
    const QString rule = when ? when->valueText() : QStringLiteral("Always");
    if (theDebugger && (rule == QLatin1String("Always") || (rule == QLatin1String("Only With No Breakpoints Set") && set == 0))) {
        EnvironmentPropertyValue *initial = envSetting(EnvironmentSetting::DebuggerInitialBreakpoint);
        const QString expression = initial ? initial->valueText() : QStringLiteral("main");
        if (!expression.isEmpty()) {
            // The session goes on without it, but the user learns why the program did not stop.
            try {
                std::uint32_t size = 0;
                theDebugger->setExpressionBreakpoint(EvaluationContext{nullptr, QString(), 0}, expression, size, 0,
                                                     true, 0, 0, 1, true, true);
            } catch (const DebuggerBreakpointFailure &e) {
                showWarning(QStringLiteral("Initial breakpoint not set: ") + e.message());
            } catch (const HException &e) {
                showWarning(QStringLiteral("Initial breakpoint not set: ") + QString::fromStdString(e.message()));
            } catch (const ParserException &e) {
                showWarning(QStringLiteral("Initial breakpoint not set: ") + e.message());
            }
        }
    }
    clearExecutionMarkers();
    setStatusDisplay(m_runState);
}

void VeskWindow::endDebugging()
{
    emit stoppingDebugger();
    setStatusDisplay(0);
    switchWorkspaceForDebug(1);
    const QList<CodeEdit *> editors = codeEditors();
    for (CodeEdit *edit : editors) {
        auto *source = qobject_cast<VeskCodeEdit *>(edit);
        if (!source)
            continue;
        if (source->debugMode() == VeskCodeEdit::IntermixedMode || source->debugMode() == VeskCodeEdit::DisassemblyMode) {
            source->close(true);
        } else if (source->debugMode() == VeskCodeEdit::SourceMode) {
            source->clearBreakpointMarks();
            source->update();
        }
    }
    if (actionTable) {
        if (actionTable->DebugSourceMode)
            actionTable->DebugSourceMode->setChecked(true);
        if (actionTable->DebugInterleavedMode)
            actionTable->DebugInterleavedMode->setChecked(false);
        if (actionTable->DebugAssemblyMode)
            actionTable->DebugAssemblyMode->setChecked(false);
    }
    m_debugDisplayMode = 0;
    // The breakpoints window forgets its placed breakpoints without removing them: the debugger
    // takes every breakpoint out of the target here, so none stops the next session.
    if (BreakpointWindowInterface *breakpoints = breakpointWindowInterface())
        breakpoints->resetBreakpoints();
    if (theDebugger) {
        theDebugger->removeAllBreakpoints();
        theDebugger->endSession();
    }
    m_sourceLineCachePath = Path();
    m_sourceLineCache.clear();
    m_ignoreMissingSources = false;
    m_useSearchFileMap = true;
}

void VeskWindow::switchWorkspaceForDebug(int mode)
{
    if (m_workspaceMode != mode)
        setWorkspaceMode(mode);
}

// ---- run control

void VeskWindow::debugGoClicked()
{
    setStatusDisplay(2);
    if (theDebugger)
        theDebugger->go();
}

void VeskWindow::debugBreakClicked()
{
    if (m_runState == 2 && theDebugger)
        theDebugger->stop();
    m_autoStepping = false;
    if (actionTable && actionTable->DebugAutoStep)
        actionTable->DebugAutoStep->setChecked(false);
}

void VeskWindow::stepCommand(int kind)
{
    if (!theDebugger)
        return;
    setStatusDisplay(2);
    try {
        const auto mode = modeOf(m_debugDisplayMode);
        if (kind == 0) {
            if (!theDebugger->stepInto(mode)) {
                askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Warning"),
                                  QStringLiteral("can't step into"), VeskMessageBox::Ok | VeskMessageBox::Default);
                setStatusDisplay(3);
            }
        } else if (kind == 1) {
            theDebugger->stepOver(mode);
        } else {
            theDebugger->stepOut(mode);
        }
    } catch (const DebuggerBreakpointFailure &e) {
        askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Warning"), e.message(),
                          VeskMessageBox::Ok | VeskMessageBox::Default);
        setStatusDisplay(3);
    }
}

void VeskWindow::debugStepIntoClicked() { stepCommand(0); }
void VeskWindow::debugStepOverClicked() { stepCommand(1); }
void VeskWindow::debugStepOutClicked() { stepCommand(2); }

void VeskWindow::debugAutoStepToggled(bool on)
{
    if (!on || !theDebugger)
        return;
    m_autoStepping = true;
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_autoStepping};
    auto actionOn = [] { return actionTable && actionTable->DebugAutoStep && actionTable->DebugAutoStep->isChecked(); };
    while (m_autoStepping && actionOn() && (m_runState == 2 || m_runState == 3)) {
        setStatusDisplay(2);
        try {
            if (!theDebugger->stepInto(modeOf(m_debugDisplayMode))) {
                if (m_statusBar)
                    m_statusBar->error(QStringLiteral("Can't step into"));
                setStatusDisplay(3);
                break;
            }
        } catch (const DebuggerBreakpointFailure &e) {
            if (m_statusBar)
                m_statusBar->error(e.message());
            setStatusDisplay(3);
            break;
        }
        // The target's stop arrives as an event; sleep on the event queue until it does.
        waitWhileRunning(m_runState);
    }
    m_autoStepping = false;
    setStatusDisplay(m_runState);
    updateDebugActions();
    updateGUI(nullptr);
}

CodeEdit *VeskWindow::runControlEditor() const
{
    QWidget *window = activeDocumentWindow(false);
    return qobject_cast<VeskCodeEdit *>(window);
}

void VeskWindow::debugRunToClicked()
{
    auto *edit = qobject_cast<VeskCodeEdit *>(runControlEditor());
    if (!edit || !theDebugger)
        return;
    try {
        theDebugger->setLineBreakpoint(modeOf(edit->debugMode()), QString(), edit->debugPath().path(),
                                       edit->caret().line + 1, true, false, 0, 0);
        setStatusDisplay(2);
        theDebugger->go();
    } catch (const DebuggerBreakpointFailure &e) {
        askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Warning"), e.message(),
                          VeskMessageBox::Ok | VeskMessageBox::Default);
        setStatusDisplay(3);
    }
}

void VeskWindow::debugSetNextStatementClicked()
{
    auto *edit = qobject_cast<VeskCodeEdit *>(runControlEditor());
    if (!edit || !theDebugger)
        return;
    if (theDebugger->setNextStatement(modeOf(edit->debugMode()), 0, edit->debugPath().path(),
                                      edit->caret().line + 1))
        updateCallStackCombo(0);
}

void VeskWindow::resetCard()
{
    if (m_runState == 3)
        setStatusDisplay(2);
}

void VeskWindow::newBreakpoint()
{
    if (BreakpointWindowInterface *breakpoints = breakpointWindowInterface())
        breakpoints->newBreakpoint();
}

// ---- action state and display modes

void VeskWindow::updateDebugActions()
{
    if (!actionTable)
        return;
    auto executable = [this](ProjectElement *element) {
        return element && theBuildSystem && theBuildSystem->isExecutableProject(element, buildConfiguration());
    };
    DebugActionInputs in;
    in.solution = solutionIsOpen();
    in.state = m_runState;
    in.target.connected = isTargetConnected();
    in.target.selected = isTargetSelected();
    in.target.debug = targetCanDebug();
    in.target.attach = targetCanAttach();
    in.target.run = targetCanRun();
    in.target.load = targetCanLoad();
    in.target.accessMemory = targetCanAccessMemory();
    in.target.verify = targetCanVerify();
    in.activeIsExecutable = in.solution && executable(activeProject());
    in.selectionIsExecutable = in.solution && executable(selectedElement());
    in.frames = m_runState == 3 && theDebugger ? theDebugger->numberOfFrames() : 0;
    in.frameIndex = m_selectedFrameIndex;
    in.autoStepping = m_autoStepping;
    in.debuggerHasTrace = theDebugger && theDebugger->hasTrace();
    in.debuggerHasCounts = theDebugger && theDebugger->hasExecutionCounts();
    const DebugActionStates states = debugActionStates(in);
    for (const auto &[name, on] : states.enabled) {
        QPointer<QAction> &action = m_debugActions[QByteArray(name)];
        if (!action)
            action = actionNamed(name);
        enable(action, on);
    }
    Actions &a = *actionTable;
    if (a.DebugGo && a.DebugStartActive) {
        a.DebugGo->setAccel(states.f5OnGo ? QKeySequence(Qt::Key_F5) : QKeySequence());
        a.DebugStartActive->setAccel(states.f5OnGo ? QKeySequence() : QKeySequence(Qt::Key_F5));
    }
}

void VeskWindow::debugModeChanged()
{
    if (!actionTable)
        return;
    Actions &a = *actionTable;
    int mode = m_debugDisplayMode;
    if (a.DebugSourceMode && a.DebugSourceMode->isChecked())
        mode = 0;
    else if (a.DebugInterleavedMode && a.DebugInterleavedMode->isChecked())
        mode = 1;
    else if (a.DebugAssemblyMode && a.DebugAssemblyMode->isChecked())
        mode = 2;
    if (mode == m_debugDisplayMode)
        return;
    m_debugDisplayMode = mode;
    if (m_runState == 2 || m_runState == 3) {
        clearExecutionMarkers();
        setStatusDisplay(m_runState);
    }
}

void VeskWindow::debugToggleModeClicked()
{
    if (!actionTable)
        return;
    Actions &a = *actionTable;
    if (a.DebugSourceMode && !a.DebugSourceMode->isChecked())
        a.DebugSourceMode->setChecked(true);
    else if (a.DebugInterleavedMode)
        a.DebugInterleavedMode->setChecked(true);
}

void VeskWindow::checkDebugDisplays()
{
    clearExecutionMarkers();
    setStatusDisplay(m_runState);
}

void VeskWindow::breakpointsChanged()
{
    for (CodeEdit *edit : codeEditors()) {
        if (auto *source = qobject_cast<VeskCodeEdit *>(edit)) {
            source->clearBreakpointMarks();
            source->update();
        }
    }
}

// ---- run-state display and the debugger's reports

void VeskWindow::refreshStatusDisplay()
{
    setStatusDisplay(m_runState);
}

void VeskWindow::updateDebugState()
{
    if (BreakpointWindowInterface *breakpoints = breakpointWindowInterface())
        breakpoints->updateBreakpointStates();
    if (m_callFrameCombo)
        m_callFrameCombo->clear();
    if (CallStackWindowInterface *calls = callStackWindowInterface()) {
        calls->updateCallStack();
        calls->invalidateAutos();
    }
    updateCallStackCombo(0);
}

void VeskWindow::setStatusDisplay(int state)
{
    const bool solution = solutionIsOpen();
    m_runState = state;
    if (state == 1) {
        setBuildErrorCounts(0, 0, 0);
    } else if (m_buildPane && m_buildCounts[0] + m_buildCounts[1] + m_buildCounts[2] == 0) {
        m_buildPane->setSegmentIcon(0, QIcon(*iconStatusArrow()));
        m_buildPane->setSegmentText(0, QStringLiteral(" Built OK "));
    }
    updateDebugActions();
    if (actionTable) {
        Actions &a = *actionTable;
        for (DeferredVeskAction *action : buildActions(a))
            enable(action, solution && state != 1);
        for (QAction *action : {a.ProjectDependencies, a.ProjectBuildOrder, a.ProjectConfigurations,
                                a.ViewBatchBuildConfigurations})
            enable(action, solution && state != 1);
        enable(a.BuildCancelBuild, solution && state == 1);
        for (QAction *action : {a.BreakpointDelete, a.BreakpointDeleteAll, a.BreakpointDisableAll,
                                a.BreakpointEnableAll, a.BreakpointToggle, a.BreakpointToggleEnable,
                                a.BreakpointGoToNext, a.BreakpointGoToPrev, a.BreakpointNew, a.BreakpointNewGroup,
                                a.BreakpointDisableGroup, a.BreakpointEnableGroup, a.SetExpressionBreakpoint})
            enable(action, solution);
    }
    if (state == 3) {
        updateDebugState();
    } else {
        clearExecutionMarkers();
        updateCallStackCombo(-1);
    }
    setStatusPaneForState(state);
    updateGUI(nullptr);
}

void VeskWindow::setStatusPaneForState(int state)
{
    if (!m_runStatePane || state == 1)
        return;
    static const char *const texts[] = {"Idle", "Building", "Running", "Stopped"};
    if (state == 2) {
        m_runStatePane->setSegmentIcon(0, QIcon(*iconStatusGreen()));
        m_runningIndicatorOn = true;
    } else if (state == 3) {
        if (!m_autoStepping)
            m_runStatePane->setSegmentIcon(0, QIcon(*iconStoppedState()));
    } else if (state == 0) {
        m_runStatePane->setSegmentIcon(0, QIcon(hasTarget() ? *iconYellowState() : *iconStatusGrey()));
    }
    if (state >= 0 && state < 4) {
        m_runStatePane->setToolTip(QString::fromLatin1(texts[state]));
        m_runStatePane->setSegmentText(0, QString::fromLatin1(texts[state]));
    }
}

void VeskWindow::breakpointHit()
{
    if (m_runState != 2 && m_runState != 3)
        switchWorkspaceForDebug(2);
    setStatusDisplay(3);
}

void VeskWindow::packageLoaded(const char *)
{
    if (m_runState != 2 && m_runState != 3) {
        setStatusDisplay(2);
        switchWorkspaceForDebug(2);
    }
    if (BreakpointWindowInterface *breakpoints = breakpointWindowInterface())
        breakpoints->setAllBreakpoints();
    clearExecutionMarkers();
    setStatusDisplay(m_runState);
}

void VeskWindow::debugShowNextClicked()
{
    if (!theDebugger)
        return;
    theDebugger->refreshFrames();
    if (BreakpointWindowInterface *breakpoints = breakpointWindowInterface())
        breakpoints->updateBreakpointStates();
    if (m_callFrameCombo)
        m_callFrameCombo->clear();
    if (CallStackWindowInterface *calls = callStackWindowInterface()) {
        calls->updateCallStack();
        calls->invalidateAutos();
    }
    updateCallStackCombo(0);
}

void VeskWindow::debugMessage(const char *text)
{
    auto *log = qobject_cast<ConsoleWidget *>(m_debugMessages.data());
    if (!log) {
        log = new ConsoleWidget(this);
        m_debugMessages = log;
        addPlainOutputLog(log, QStringLiteral("Debug Messages"));
    }
    log->append(QString::fromLocal8Bit(text));
}

// ---- tips

void VeskWindow::dataTipRequested(CodeEdit *edit, int line, const QString &text)
{
    if (!edit)
        return;
    if (m_runState != 2 && m_runState != 3) {
        // Not debugging: the signature of the one function of that name the source navigator knows.
        if (const SourceBrowserContainer *model = sourceNavigatorModel()) {
            const QList<SourceBrowserMethod *> found = model->findMethods(text);
            if (found.size() == 1)
                edit->addTipText(found.first()->text().toHtmlEscaped());
        }
        return;
    }
    Frame *frame = currentFrame();
    if (!frame || !theDebugger)
        return;
    TextVariableView value;
    try {
        // A tip reads only: hovering "i++" must not change i.
        if (!theDebugger->evaluateReadOnly(EvaluationContext{frame, edit->path().path(), line + 1}, text, text, &value))
            return;
    } catch (const ParserException &) {
        return;
    } catch (const HException &) {
        return;
    }
    static const struct
    {
        EnvironmentSetting setting;
        TextVariableView::Mode mode;
    } modes[] = {{EnvironmentSetting::DebuggerExtendedDataTipDecimal, TextVariableView::Decimal},
                 {EnvironmentSetting::DebuggerExtendedDataTipHexadecimal, TextVariableView::Hexadecimal},
                 {EnvironmentSetting::DebuggerExtendedDataTipBinary, TextVariableView::Binary},
                 {EnvironmentSetting::DebuggerExtendedDataTipOctal, TextVariableView::Octal},
                 {EnvironmentSetting::DebuggerExtendedDataTipUnsignedDecimal, TextVariableView::UnsignedDecimal},
                 {EnvironmentSetting::DebuggerExtendedDataTipASCII, TextVariableView::ASCII}};
    QList<TextVariableView::Mode> shown;
    for (const auto &mode : modes) {
        EnvironmentPropertyValue *on = envSetting(mode.setting);
        if (on && on->boolValue())
            shown << mode.mode;
    }
    const QString rows = value.rows(shown, palette().color(QPalette::Link).name());
    // The tip is rich text: what the program's memory holds is shown, never interpreted.
    const QString tip = !rows.isEmpty()
        ? QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + text.toHtmlEscaped()
            + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                             "cellspacing=\"0\">")
            + rows + QStringLiteral("</table>")
        : QStringLiteral("  %1 = %2  ").arg(text.toHtmlEscaped(), value.valueText().toHtmlEscaped());
    edit->addTipText(tip);
}

void VeskWindow::marginTipRequested(CodeEdit *edit, int line)
{
    auto *source = qobject_cast<VeskCodeEdit *>(edit);
    BreakpointWindowInterface *breakpoints = breakpointWindowInterface();
    if (!source || !breakpoints)
        return;
    const QString description = breakpoints->breakpointDescription(source->path().path(), line + 1, source->debugMode());
    if (!description.isEmpty())
        edit->addTipText(description.toHtmlEscaped());
}
