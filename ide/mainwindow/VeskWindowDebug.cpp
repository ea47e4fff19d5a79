// The main window's side of debugging: the start and run-control commands, the enabling of the
// debug actions, the display modes, the run-state display and the reactions to the debugger, the
// data and margin tips and the debug messages.
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/base/EventLog.h"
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
#include "ide/mainwindow/BuildManager.h"
#include "ide/mainwindow/DebugActionRules.h"
#include "ide/mainwindow/TextVariableView.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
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
#include <QFile>

using namespace buildsupport;

namespace {

void enable(QAction *action, bool on)
{
    // Null is accepted because callers pass table members and lookup results straight in, without
    // testing them first.
    if (action)
        action->setEnabled(on);
}

// One of the Debug menu's start commands on the active project or the selected element, through the
// window's start operations. A failed start stops there: its text is shown and the IDE stays usable.
void runStartCommand(VeskWindow &window, const DebugStart &start)
{
    // Two failure types end in the window's error display; any other exception passes through to
    // the caller. HException carries a std::string that is read as UTF-8, while the breakpoint
    // failure's message is handed on as it is.
    try {
        ProjectElement *element =
            start.element == DebugStart::ActiveProject ? window.activeProject() : window.selectedElement();
        switch (start.command) {
        case DebugStart::Debug:
            // The three flags are read for Debug alone. The commands for the other two cases
            // therefore leave them out of their DebugStart.
            window.startDebugging(element, window.buildConfiguration(), start.reset, start.download, start.stepInto);
            break;
        case DebugStart::WithoutDebugging:
            window.startWithoutDebugging(element, window.buildConfiguration());
            break;
        case DebugStart::Verify:
            window.verifyDownload(element, window.buildConfiguration());
            break;
        }
    } catch (const HException &e) {
        window.displayError(QString::fromStdString(e.message()));
    } catch (const DebuggerBreakpointFailure &e) {
        window.displayError(e.message());
    }
}

} // namespace

void logEvent(const QString &line)
{
    logIdeEvent(line);
}

// ---- target queries and the start commands

void VeskWindow::startDebugging(ProjectElement *, const QString &, bool, bool, bool) {}
void VeskWindow::startWithoutDebugging(ProjectElement *, const QString &) {}
void VeskWindow::verifyDownload(ProjectElement *, const QString &) {}

// The start commands: the active project or the selected element started as the command says.
void VeskWindow::debugStartActiveClicked()
{
    // The flags stand for reset, download and stepInto, in that order, so a plain start resets and
    // downloads but does not step into.
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::Debug, true, true, false});
}
void VeskWindow::debugStepIntoActiveClicked()
{
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::Debug, true, true, true});
}
void VeskWindow::debugResetActiveClicked()
{
    // Reset without download: the session starts from a reset with no new download of the program.
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::Debug, true, false, false});
}
void VeskWindow::debugAttachActiveClicked()
{
    // Attach clears all three flags: no reset, no download and no step, unlike the other Debug
    // starts.
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::Debug, false, false, false});
}
void VeskWindow::debugExecuteActiveClicked()
{
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::WithoutDebugging});
}
void VeskWindow::debugVerifyActiveClicked()
{
    runStartCommand(*this, {DebugStart::ActiveProject, DebugStart::Verify});
}
void VeskWindow::debugStartSelectedClicked()
{
    // The commands for the selected element use the same flags as their active-project
    // counterparts. A change to one set most likely belongs in the other too.
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::Debug, true, true, false});
}
void VeskWindow::debugStepIntoSelectedClicked()
{
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::Debug, true, true, true});
}
void VeskWindow::debugResetSelectedClicked()
{
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::Debug, true, false, false});
}
void VeskWindow::debugAttachSelectedClicked()
{
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::Debug, false, false, false});
}
void VeskWindow::debugExecuteSelectedClicked()
{
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::WithoutDebugging});
}
void VeskWindow::debugVerifySelectedClicked()
{
    runStartCommand(*this, {DebugStart::SelectedElement, DebugStart::Verify});
}

void VeskWindow::debugStopClicked()
{
    endDebugging();
}

void VeskWindow::debugRestartClicked() {}

// Tells the caller whether it may go on. True means that no session was running or that the user
// agreed and debugStopClicked has already run; false means the user wants to keep the session, and
// nothing has been changed.
bool VeskWindow::queryStopDebugging()
{
    if (!d->m_debugSession->isDebugging())
        return true;
    WindowQuestion question;
    question.title = QStringLiteral("Stop Debugging?");
    question.text = QStringLiteral("This operation will stop the debugger.\n\nDo you want to stop the debugger?");
    // Yes is both the default button and the answer marked for a suppressed question, while Escape
    // counts as No. Dismissing the box with Escape therefore leaves the debugger running.
    question.buttons[0] = VeskMessageBox::Yes | VeskMessageBox::Default | VeskMessageBox::SuppressedAnswer;
    question.buttons[1] = VeskMessageBox::No | VeskMessageBox::Escape;
    question.setting = envSetting(EnvironmentSetting::BuildInhibitDebuggerStopDialog);
    if (askWindowQuestion(this, question) != VeskMessageBox::Yes)
        return false;
    debugStopClicked();
    return true;
}

// Brings the window into a session: listeners hear of the start first, then the display goes to
// Running, the breakpoints are placed and the initial breakpoint may be added. The state is read
// afresh at the end, because it may no longer be Running by then.
void VeskWindow::beginDebugging(ProjectElement *project)
{
    emit startingDebugger(project, buildConfiguration());
    setStatusDisplay(DebuggerHost::Running);
    breakpointsChanged();
    // The count decides below whether an initial breakpoint is wanted, so the user's breakpoints
    // have to be placed before the rule is looked at.
    const int set = d->m_debugSession->placeBreakpoints();
    EnvironmentPropertyValue *when = envSetting(EnvironmentSetting::DebuggerSetInitialBreakpoint);
    // Without the setting the rule is "Always". Under "Only With No Breakpoints Set", a count of 2
    // skips the initial breakpoint and a count of 0 asks for it. Any other text sets none.
    const QString rule = when ? when->valueText() : QStringLiteral("Always");
    if (theDebugger && (rule == QLatin1String("Always") || (rule == QLatin1String("Only With No Breakpoints Set") && set == 0))) {
        EnvironmentPropertyValue *initial = envSetting(EnvironmentSetting::DebuggerInitialBreakpoint);
        // Falls back to "main" when the setting is missing. A setting that is present but empty
        // turns the initial breakpoint off, whatever the rule says.
        const QString expression = initial ? initial->valueText() : QStringLiteral("main");
        if (!expression.isEmpty()) {
            // Without it the session simply goes on: a program without that symbol runs.
            try {
                std::uint32_t size = 0;
                theDebugger->setExpressionBreakpoint(EvaluationContext{nullptr, QString(), 0}, expression, size, 0,
                                                     true, 0, 0, 1, true, true);
            } catch (...) {
            }
        }
    }
    // The markers are cleared here because setStatusDisplay leaves them alone when the state is
    // Stopped.
    clearExecutionMarkers();
    setStatusDisplay(runState());
}

// Takes the window out of a session. The signal goes out before the state turns Idle, so directly
// connected listeners still run ahead of the display change; the session object is told last,
// through ended().
void VeskWindow::endDebugging()
{
    emit stoppingDebugger();
    setStatusDisplay(DebuggerHost::Idle);
    switchWorkspaceForDebug(1);
    // The loop works on its own copy of the list, because closing an editor may change the
    // window's list while the loop is still running.
    const QList<CodeEdit *> editors = codeEditors();
    for (CodeEdit *edit : editors) {
        auto *source = qobject_cast<VeskCodeEdit *>(edit);
        if (!source)
            continue;
        // Mixed and disassembly editors are closed, while source editors stay open and just lose
        // their breakpoint marks. Editors that are not VeskCodeEdit are left untouched.
        if (source->debugMode() == DebugModes::MixedMode || source->debugMode() == DebugModes::DisassemblyMode) {
            source->close(true);
        } else if (source->debugMode() == DebugModes::SourceMode) {
            source->clearBreakpointMarks();
            source->update();
        }
    }
    // Puts the mode actions back to source display, so that the next session does not start with a
    // disassembly mode ticked.
    if (actionTable) {
        if (actionTable->DebugSourceMode)
            actionTable->DebugSourceMode->setChecked(true);
        if (actionTable->DebugInterleavedMode)
            actionTable->DebugInterleavedMode->setChecked(false);
        if (actionTable->DebugAssemblyMode)
            actionTable->DebugAssemblyMode->setChecked(false);
    }
    d->m_debugSession->ended();
}

// Callers pass 1 when a session ends and 2 when one is entered. A request for the mode already in
// force does nothing, so the workspace is not set up again.
void VeskWindow::switchWorkspaceForDebug(int mode)
{
    if (d->m_workspaceMode != mode)
        setWorkspaceMode(mode);
}

// ---- run control

void VeskWindow::debugGoClicked()
{
    d->m_debugSession->go();
}

void VeskWindow::debugBreakClicked()
{
    // The debugger is asked to stop just when the program runs, but auto stepping is switched off
    // in any state, since a break may arrive between two steps while the program is stopped.
    if (runState() == DebuggerHost::Running && theDebugger)
        theDebugger->stop();
    d->m_debugSession->setAutoStepping(false);
    if (actionTable && actionTable->DebugAutoStep)
        actionTable->DebugAutoStep->setChecked(false);
}

void VeskWindow::debugStepIntoClicked() { d->m_debugSession->step(DebugSession::StepInto); }
void VeskWindow::debugStepOverClicked() { d->m_debugSession->step(DebugSession::StepOver); }
void VeskWindow::debugStepOutClicked() { d->m_debugSession->step(DebugSession::StepOut); }

void VeskWindow::debugAutoStepToggled(bool on)
{
    // Switching off needs no work here, because the test handed to the session below reads the
    // check mark itself.
    if (!on || !theDebugger)
        return;
    // The test looks at the action anew on every call rather than at a stored value. Once
    // debugBreakClicked or the user unticks the action, the answer turns false; it is also false
    // when the action is missing.
    d->m_debugSession->autoStep(
        [] { return actionTable && actionTable->DebugAutoStep && actionTable->DebugAutoStep->isChecked(); });
    setStatusDisplay(runState());
    updateDebugActions();
    updateGUI(nullptr);
}

void VeskWindow::debugRunToClicked()
{
    d->m_debugSession->runToCursor();
}

void VeskWindow::debugSetNextStatementClicked()
{
    d->m_debugSession->setNextStatement();
}

void VeskWindow::resetCard()
{
    // Changes the display from Stopped to Running; in the Idle, Building and Running states
    // nothing happens.
    if (runState() == DebuggerHost::Stopped)
        setStatusDisplay(DebuggerHost::Running);
}

void VeskWindow::newBreakpoint()
{
    if (LineBreakpoints *breakpoints = lineBreakpoints())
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
    in.state = runState();
    in.target.connected = isTargetConnected();
    in.target.selected = isTargetSelected();
    in.target.debug = targetCanDebug();
    in.target.attach = targetCanAttach();
    in.target.run = targetCanRun();
    in.target.load = targetCanLoad();
    in.target.accessMemory = targetCanAccessMemory();
    in.target.verify = targetCanVerify();
    // Without an open solution the projects are not asked for at all, and both answers are false.
    in.activeIsExecutable = in.solution && executable(activeProject());
    in.selectionIsExecutable = in.solution && executable(selectedElement());
    // The number of frames is asked for in the Stopped state alone; otherwise it counts as 0.
    in.frames = runState() == DebuggerHost::Stopped && theDebugger ? theDebugger->numberOfFrames() : 0;
    in.frameIndex = d->m_debugSession->currentFrameIndex();
    in.autoStepping = d->m_debugSession->isAutoStepping();
    in.debuggerHasTrace = theDebugger && theDebugger->hasTrace();
    in.debuggerHasCounts = theDebugger && theDebugger->hasExecutionCounts();
    const DebugActionStates states = debugActionStates(in);
    for (const auto &[name, on] : states.enabled)
        enable(d->m_debugSession->debugAction(name, actionNamed), on);
    Actions &a = *actionTable;
    if (a.DebugGo && a.DebugStartActive) {
        // F5 belongs to either Go or Start, and the other one's shortcut is emptied. Qt treats a
        // key shared by two enabled actions as ambiguous and would trigger neither.
        a.DebugGo->setAccel(states.f5OnGo ? QKeySequence(Qt::Key_F5) : QKeySequence());
        a.DebugStartActive->setAccel(states.f5OnGo ? QKeySequence() : QKeySequence(Qt::Key_F5));
    }
}

void VeskWindow::debugModeChanged()
{
    if (!actionTable)
        return;
    Actions &a = *actionTable;
    // Starting from the current mode means that with no action ticked the mode stays as it is, and
    // the comparison below ends the method.
    auto mode = d->m_debugSession->displayMode();
    if (a.DebugSourceMode && a.DebugSourceMode->isChecked())
        mode = SymbolicDebuggerInterface::SourceMode;
    else if (a.DebugInterleavedMode && a.DebugInterleavedMode->isChecked())
        mode = SymbolicDebuggerInterface::MixedMode;
    else if (a.DebugAssemblyMode && a.DebugAssemblyMode->isChecked())
        mode = SymbolicDebuggerInterface::DisassemblyMode;
    if (mode == d->m_debugSession->displayMode())
        return;
    d->m_debugSession->setDisplayMode(mode);
    // A new mode is stored even when no session runs, but the displays are rebuilt just during
    // one.
    if (d->m_debugSession->isDebugging()) {
        clearExecutionMarkers();
        setStatusDisplay(runState());
    }
}

void VeskWindow::debugToggleModeClicked()
{
    if (!actionTable)
        return;
    Actions &a = *actionTable;
    // Goes from source to interleaved, and from interleaved or assembly back to source. Assembly
    // is never chosen here.
    if (a.DebugSourceMode && !a.DebugSourceMode->isChecked())
        a.DebugSourceMode->setChecked(true);
    else if (a.DebugInterleavedMode)
        a.DebugInterleavedMode->setChecked(true);
}

// Rebuilds the debug displays for the unchanged state. Old markers go first, because the Stopped
// branch of setStatusDisplay does not clear them.
void VeskWindow::checkDebugDisplays()
{
    clearExecutionMarkers();
    setStatusDisplay(runState());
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
    setStatusDisplay(runState());
}

void VeskWindow::updateDebugState()
{
    // The combo box is emptied before the signal, and refilled from entry 0 after the listeners
    // have had their turn.
    if (d->m_callFrameCombo)
        d->m_callFrameCombo->clear();
    // The breakpoints and call-stack windows follow the session.
    emit d->m_debugSession->debugStateUpdated();
    updateCallStackCombo(0);
}

// The central point for a change of run state: nearly everything that shows or depends on the
// state is refreshed from here, so callers need not update actions, call stack or status pane
// themselves.
void VeskWindow::setStatusDisplay(DebuggerHost::RunState state)
{
    const bool solution = solutionIsOpen();
    // The session gets the new state before anything else, because updateDebugActions reads the
    // state through runState() and not from this parameter.
    d->m_debugSession->setRunState(state);
    // A build starts with the counts at zero. In other states the build display is refreshed if
    // the last build's counts add up to 0; with, say, 2 errors it is left as it stands.
    if (state == DebuggerHost::Building)
        setBuildErrorCounts(0, 0, 0);
    else if (d->m_buildManager && d->m_buildManager->lastCounts().total() == 0)
        d->showBuildState();
    updateDebugActions();
    if (actionTable) {
        Actions &a = *actionTable;
        for (DeferredVeskAction *action : buildActions(a))
            enable(action, solution && state != DebuggerHost::Building);
        for (QAction *action : {a.ProjectDependencies, a.ProjectBuildOrder, a.ProjectConfigurations,
                                a.ViewBatchBuildConfigurations})
            enable(action, solution && state != DebuggerHost::Building);
        // Cancel is the exact opposite of the build actions above: with a solution open, one side
        // or the other is enabled, and without one neither is.
        enable(a.BuildCancelBuild, solution && state == DebuggerHost::Building);
        for (QAction *action : {a.BreakpointDelete, a.BreakpointDeleteAll, a.BreakpointDisableAll,
                                a.BreakpointEnableAll, a.BreakpointToggle, a.BreakpointToggleEnable,
                                a.BreakpointGoToNext, a.BreakpointGoToPrev, a.BreakpointNew, a.BreakpointNewGroup,
                                a.BreakpointDisableGroup, a.BreakpointEnableGroup, a.SetExpressionBreakpoint})
            enable(action, solution);
    }
    // Stopped fills the call stack from frame 0; every other state has no current frame, so the
    // markers go and the combo box gets -1.
    if (state == DebuggerHost::Stopped) {
        updateDebugState();
    } else {
        clearExecutionMarkers();
        updateCallStackCombo(-1);
    }
    d->setStatusPaneForState(state);
    updateGUI(nullptr);
}

void VeskWindow::Private::setStatusPaneForState(DebuggerHost::RunState state)
{
    // During a build the pane keeps the text and icon it had.
    if (!m_runStatePane || state == DebuggerHost::Building)
        return;
    // Indexed by the state's value, so the order must follow DebuggerHost::RunState. "Building" is
    // not shown from here but keeps the later entries in place.
    static const char *const texts[] = {"Idle", "Building", "Running", "Stopped"};
    if (state == DebuggerHost::Running) {
        m_runStatePane->setSegmentIcon(0, QIcon(*iconStatusGreen()));
    } else if (state == DebuggerHost::Stopped) {
        // While auto stepping, the icon stays as it was, so it does not flip at every step; the
        // text and tool tip still change to "Stopped".
        if (!m_debugSession->isAutoStepping())
            m_runStatePane->setSegmentIcon(0, QIcon(*iconStoppedState()));
    } else if (state == DebuggerHost::Idle) {
        m_runStatePane->setSegmentIcon(0, QIcon(q->hasTarget() ? *iconYellowState() : *iconStatusGrey()));
    }
    m_runStatePane->setToolTip(QString::fromLatin1(texts[state]));
    m_runStatePane->setSegmentText(0, QString::fromLatin1(texts[state]));
}

void VeskWindow::breakpointHit()
{
    // Tested before the state is set, so the workspace is switched on entry to a session and not
    // again at each later hit.
    if (!d->m_debugSession->isDebugging())
        switchWorkspaceForDebug(2);
    setStatusDisplay(DebuggerHost::Stopped);
}

void VeskWindow::packageLoaded(const char *)
{
    if (!d->m_debugSession->isDebugging()) {
        setStatusDisplay(DebuggerHost::Running);
        switchWorkspaceForDebug(2);
    }
    // Runs for every package, also when a session is already under way, so that breakpoints can be
    // placed in newly loaded code.
    d->m_debugSession->placeBreakpoints();
    clearExecutionMarkers();
    setStatusDisplay(runState());
}

void VeskWindow::debugShowNextClicked()
{
    if (!theDebugger)
        return;
    // The frames are refreshed first, since the windows and the combo box that updateDebugState
    // brings up to date show them.
    theDebugger->refreshFrames();
    updateDebugState();
}

void VeskWindow::debugMessage(const char *text)
{
    // The log is made on the first message and kept by the session for later ones. A missing log
    // gives a null cast and so leads to a new one.
    auto *log = qobject_cast<ConsoleWidget *>(d->m_debugSession->messageLog());
    if (!log) {
        log = new ConsoleWidget(this);
        d->m_debugSession->setMessageLog(log);
        addPlainOutputLog(log, QStringLiteral("Debug Messages"));
    }
    // The bytes are taken to be in the system's local encoding.
    log->append(QString::fromLocal8Bit(text));
}

// ---- tips

namespace {

// A tip of plain text as the tool tip shows it: text the toolkit would take for rich text (a tag
// at its start) goes as rich text of its own, so that it still shows as written.
QString plainTip(const QString &text)
{
    // The pre-formatted mode keeps runs of spaces, such as the two that pad a data tip on both
    // sides, which rich text would otherwise collapse.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace

void VeskWindow::dataTipRequested(CodeEdit *edit, int line, const QString &text)
{
    if (!edit)
        return;
    if (!d->m_debugSession->isDebugging()) {
        // Not debugging: the signature of the one function of that name the source navigator knows.
        if (const SourceBrowserContainer *model = sourceNavigatorModel()) {
            // With no match or with several there is no tip, rather than an arbitrary choice.
            const QList<SourceBrowserMethod *> found = model->findMethods(text);
            if (found.size() == 1)
                edit->addTipText(plainTip(found.first()->text()));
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
    // The table of the extended data tip is for single numbers; structures and arrays list their
    // members on one line.
    const bool table = TextVariableView::anyExtendedTipEnabled() && value.valueType() == TextVariableView::Plain
        && value.value().isNumeric();
    // Both values go into one arg call, which fills the places in a single pass. Hovering "i%2"
    // with the value 1 gives "i%2 = 1"; two chained calls would take the expression's own %2 for a
    // place to fill.
    const QString tip = table
        ? TextVariableView::extendedTipTable(text, value.getFormattedValueString())
        : plainTip(QStringLiteral("  %1 = %2  ").arg(text, value.getSimpleValueString()));
    edit->addTipText(tip);
}

void VeskWindow::marginTipRequested(CodeEdit *edit, int line)
{
    auto *source = qobject_cast<VeskCodeEdit *>(edit);
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (!source || !breakpoints)
        return;
    // The editor's display mode goes along with the 1-based line, because a line number alone does
    // not tell which display it belongs to. An empty description means no tip.
    const QString description = breakpoints->breakpointDescription(source->path().path(), line + 1, source->debugMode());
    if (!description.isEmpty())
        edit->addTipText(plainTip(description));
}
