#include "ide/mainwindow/DebugSession.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "debuginfo/ObjectFileInterface.h"
#include "foundation/HException.h"
#include "ide/windows/base/DebugWindowsInterface.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/DebugWindowsInterface.h"
#include "ide/windows/base/SourceFileMap.h"
#include "ui/dialogs/VeskMessageBox.h"

namespace {

SymbolicDebuggerInterface::debugMode sessionMode(int mode)
{
    return SymbolicDebuggerInterface::debugMode(mode);
}

} // namespace

DebugSession::DebugSession(VeskWindow &window) : m_window(window)
{
    setDebugSessionInterface(this);
    // The display windows hear the main window's announcements through the session.
    connect(&window, &VeskWindow::startingDebugger, this, &DebugSessionInterface::startingDebugger);
    connect(&window, &VeskWindow::stoppingDebugger, this, &DebugSessionInterface::stoppingDebugger);
    connect(&window, &VeskWindow::invalidateDisplayWindows, this, &DebugSessionInterface::invalidateDisplayWindows);
}

DebugSession::~DebugSession()
{
    if (debugSessionInterface() == this)
        setDebugSessionInterface(nullptr);
}

int DebugSession::placeBreakpoints()
{
    BreakpointWindowInterface *breakpoints = breakpointWindowInterface();
    return breakpoints ? breakpoints->setAllBreakpoints() : 0;
}

SourceFileMap &DebugSession::sourceFileMap()
{
    if (!m_sources.fileMap)
        m_sources.fileMap = std::make_unique<SourceFileMap>();
    return *m_sources.fileMap;
}

void DebugSession::start(const DebugStart &start)
{
    try {
        ProjectElement *element =
            start.element == DebugStart::ActiveProject ? m_window.activeProject() : m_window.selectedElement();
        switch (start.command) {
        case DebugStart::Debug:
            m_window.startDebugging(element, m_window.buildConfiguration(), start.reset, start.download,
                                    start.stepInto);
            break;
        case DebugStart::WithoutDebugging:
            m_window.startWithoutDebugging(element, m_window.buildConfiguration());
            break;
        case DebugStart::Verify:
            m_window.verifyDownload(element, m_window.buildConfiguration());
            break;
        }
    } catch (const HException &e) {
        m_window.displayError(QString::fromStdString(e.message()));
    } catch (const DebuggerBreakpointFailure &e) {
        m_window.displayError(e.message());
    }
}

void DebugSession::reselectFrame()
{
    if (isDebugging())
        m_window.updateCallStackCombo(m_frameIndex);
}

void DebugSession::selectFrame(int index)
{
    if (isDebugging())
        m_window.updateCallStackCombo(index);
}

void DebugSession::showNewFrames()
{
    if (!isDebugging())
        return;
    if (CallStackWindowInterface *calls = callStackWindowInterface()) {
        calls->updateCallStack();
        calls->invalidateAutos();
    }
    m_window.updateCallStackCombo(0);
}

bool DebugSession::isTargetConnected() const
{
    return m_window.isTargetConnected();
}

bool DebugSession::showsMachineInstructions() const
{
    return m_window.debugMode() != SymbolicDebuggerInterface::SourceMode;
}

void DebugSession::go()
{
    m_window.setStatusDisplay(DebuggerHost::Running);
    if (theDebugger)
        theDebugger->go();
}

void DebugSession::step(StepKind kind)
{
    if (!theDebugger)
        return;
    m_window.setStatusDisplay(DebuggerHost::Running);
    try {
        const auto mode = m_window.debugMode();
        if (kind == StepInto) {
            if (!theDebugger->stepInto(mode)) {
                askWindowQuestion(&m_window, WindowQuestion::Warning, QStringLiteral("Warning"),
                                  QStringLiteral("can't step into"), VeskMessageBox::Ok | VeskMessageBox::Default);
                m_window.setStatusDisplay(DebuggerHost::Stopped);
            }
        } else if (kind == StepOver) {
            theDebugger->stepOver(mode);
        } else {
            theDebugger->stepOut(mode);
        }
    } catch (const DebuggerBreakpointFailure &e) {
        askWindowQuestion(&m_window, WindowQuestion::Warning, QStringLiteral("Warning"), e.message(),
                          VeskMessageBox::Ok | VeskMessageBox::Default);
        m_window.setStatusDisplay(DebuggerHost::Stopped);
    }
}

VeskCodeEdit *DebugSession::runControlEditor() const
{
    QWidget *window = m_window.activeDocumentWindow(false);
    return qobject_cast<VeskCodeEdit *>(window);
}

void DebugSession::runToCursor()
{
    VeskCodeEdit *edit = runControlEditor();
    if (!edit || !theDebugger)
        return;
    try {
        theDebugger->setLineBreakpoint(sessionMode(edit->debugMode()), QString(), edit->debugPath().path(),
                                       edit->caret().line + 1, true, false, 0, 0);
        m_window.setStatusDisplay(DebuggerHost::Running);
        theDebugger->go();
    } catch (const DebuggerBreakpointFailure &e) {
        askWindowQuestion(&m_window, WindowQuestion::Warning, QStringLiteral("Warning"), e.message(),
                          VeskMessageBox::Ok | VeskMessageBox::Default);
        m_window.setStatusDisplay(DebuggerHost::Stopped);
    }
}

void DebugSession::setNextStatement()
{
    VeskCodeEdit *edit = runControlEditor();
    if (!edit || !theDebugger)
        return;
    if (theDebugger->setNextStatement(sessionMode(edit->debugMode()), 0, edit->debugPath().path(),
                                      edit->caret().line + 1))
        m_window.updateCallStackCombo(0);
}

void DebugSession::setRunState(DebuggerHost::RunState state)
{
    const bool changed = state != m_runState;
    m_runState = state;
    if (changed)
        emit runStateChanged();
}

void DebugSession::setSelectedFrame(int index, Frame *frame)
{
    m_frameIndex = index;
    m_frame = frame;
    if (frame)
        emit frameSelected(index);
}

ObjectFileInterface *DebugSession::currentExecutable() const
{
    return m_window.currentExecutable();
}
