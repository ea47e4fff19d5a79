/*
 * Ties the main window to the debug target, the debugger and the source editors. The constructor
 * installs hosts, a target connector and callbacks that lead back to this window, and the
 * destructor takes them away again. Connecting and disconnecting run through
 * connectTargetInterface: it ends the running session, detaches the old target, wires the new
 * one's signals and connects it. m_target stays set after a disconnect, so a target that is known
 * is not yet one that is connected. State changes reach the memory and register windows through
 * refreshDisplayWindows.
 */
#include "ide/windows/targets/KestrunWindow.h"

#include "build/BuildSystem.h"
#include "debugger/core/DebuggerHost.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/LoadFileFactory.h"
#include "editors/diff/VerifyDiffDialog.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "ide/mainwindow/DebugSessionWindowHost.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/ProductIdentity.h"
#include "ide/app/Splash.h"
#include "ide/base/MainWindowServices.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/mainwindow/DebugActionRules.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowCodeEditHost.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/QuickWatchDialog.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "ide/windows/debug/VariablesWindow.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "ide/windows/targets/TargetSessionControls.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/JavaScriptConsoleWindow.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "target/ARMChannelMemoryInterface.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimerEvent>

#include <functional>

namespace {

// The targets window's road to the connection this window keeps.
class KestrunTargetConnector : public QObject, public TargetConnector
{
public:
    // The window is the QObject parent and deletes the connector, but only after the window's own
    // destructor has run; that is why the destructor has to clear the registration itself.
    explicit KestrunTargetConnector(KestrunWindow *window) : QObject(window), m_window(window)
    {
        // The window's destructor takes it away again.
        setTargetConnector(this);
    }
    void connectTargetInterface(TargetInterface *target) override
    {
        // Both ways pass true for ask, so a user who refuses to stop debugging keeps the present
        // connection. A null target means disconnect only.
        if (target)
            m_window->connectTargetInterface(target, true, m_window->activeProject(), m_window->buildConfiguration());
        else
            m_window->connectTargetInterface(nullptr, true, nullptr, QString());
    }
    TargetInterface *connectedTargetInterface() const override { return m_window->connectedTarget(); }
    void targetMemoryChanged() override
    {
        // The change may have overwritten the downloaded program, so it is not enough to have the
        // windows read memory again: the result of the load dependency check is dropped too.
        m_window->emit_invalidateDisplayWindows();
        m_window->invalidateLoadDependencyChecking();
    }
    void downloadLoadFile(TargetInterface *target, const QString &file, const char *format) override
    {
        // Memory no longer holds the program the last debug start downloaded.
        m_window->invalidateLoadDependencyChecking();
        // The file is opened by itself, with no project and an empty configuration.
        m_window->downloadLoadFile(target, m_window->openLoadFile(Path(file), format, nullptr, QString()), file);
    }
    void verifyLoadFile(TargetInterface *target, const QString &file, const char *format) override
    {
        m_window->verifyLoadFile(target, m_window->openLoadFile(Path(file), format, nullptr, QString()), file, true);
    }

private:
    KestrunWindow *m_window;
};

} // namespace

// What the debugger asks of the IDE: the connected target, the run state, the I/O server, errors in
// the window's own way and source files found by the window's rules.
class KestrunDebuggerHost : public DebuggerHost
{
public:
    // The window owns this host, so the reference stays valid for the host's whole life.
    explicit KestrunDebuggerHost(KestrunWindow &window) : m_window(window) {}

    TargetInterface *currentTargetInterface() const override { return m_window.connectedTarget(); }
    RunState runState() const override { return m_window.runState(); }
    TargetIOServer *targetIOServer() const override { return m_window.targetIOServer(); }
    void displayError(const QString &message) override { m_window.displayError(message); }
    void warning(const QString &caption, const QString &text) override
    {
        askWindowQuestion(&m_window, WindowQuestion::Warning, caption, text,
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
    }
    QString findDebugSourceFile(const QString &path) override { return m_window.findDebugSourceFile(Path(path)).path(); }
    QString sourceLine(const QString &file, int line) override { return m_window.sourceLine(Path(file), line); }
    bool disassemblyShowLabels() const override
    {
        return buildsupport::envOn(EnvironmentSetting::DebuggerDisassemblyShowLabels, true);
    }
    bool disassemblyShowSource() const override
    {
        return buildsupport::envOn(EnvironmentSetting::DebuggerDisassemblyShowSource, true);
    }

private:
    KestrunWindow &m_window;
};

// What the source editors ask of the IDE: the main window's answers, with the debugger's.
class KestrunEditorHost : public VeskWindowCodeEditHost
{
public:
    explicit KestrunEditorHost(KestrunWindow &window) : VeskWindowCodeEditHost(&window), m_window(window) {}

    int runState() const override { return m_window.runState(); }
    QList<int> buildErrorLines(const Path &path) const override { return m_window.buildErrorLines(path); }
    void addWatch(const QString &path, int line, const QString &expression) override
    {
        addToWatchWindow(expression, [&](WatchWindow *w) { w->addWatch(path, line, expression); });
    }
    void addNamedWatch(const QString &name, const QString &expression) override
    {
        addToWatchWindow(expression, [&](WatchWindow *w) { w->addWatch(name, expression); });
    }
    void removeWatch(const QString &path, int line, const QString &expression) override
    {
        // Removing never brings the watch window to the front, unlike adding while debugging.
        if (WatchWindow *watch = uiHost()->currentWatchWindow())
            watch->removeWatch(path, line, expression);
    }
    void locateMemory(const QString &address, const QString &size) override
    {
        MemoryWindow *memory = uiHost()->currentMemoryWindow();
        if (!memory)
            return;
        // The expressions are set before the window is shown, and it is shown whether or not a
        // session runs.
        memory->setExpressions(address, size);
        m_window.showWindow(memory, true);
    }
    void quickWatch(QWidget *parent, const QString &path, int line, const QString &expression) override
    {
        // Without a parent the main window takes its place. exec returns only when the dialog is
        // closed, so the dialog can live on the stack.
        QuickWatchDialog dialog(parent ? parent : &m_window, path, line);
        dialog.setExpression(expression);
        dialog.exec();
    }
    bool runScript(const QString &text) override { return VeskScriptSystem::instance().runScript(text, true); }

private:
    // A watch of an expression on the current watch window, shown while debugging.
    template <typename Add>
    void addToWatchWindow(const QString &expression, Add add)
    {
        WatchWindow *watch = uiHost()->currentWatchWindow();
        // Without a watch window, or with an empty expression, the request is dropped silently.
        if (!watch || expression.isEmpty())
            return;
        add(watch);
        // Outside a session the watch is added all the same, but the window is not brought
        // forward.
        if (m_window.debugSession()->isDebugging())
            m_window.showWindow(watch, true);
    }

    KestrunWindow &m_window;
};

// The hosts are built before the body runs and only keep a reference to the window here. The body
// then makes the terminal before anything can connect a target, since the I/O server made on the
// first connection needs it.
KestrunWindow::KestrunWindow()
    : m_debuggerHost(std::make_unique<KestrunDebuggerHost>(*this)),
      m_editorHost(std::make_unique<KestrunEditorHost>(*this))
{
    // Both setters get bare pointers; ownership stays with the two members, so the destructor must
    // withdraw the pointers before the members go.
    setDebuggerHost(m_debuggerHost.get());
    setVeskCodeEditHost(m_editorHost.get());
    installSessionHost();
    // A selected frame (each stop selects frame 0) is what the watch, memory, variable and register
    // windows show.
    connect(this, &VeskWindow::invalidateDisplayWindows, this, &KestrunWindow::refreshDisplayWindows);
    // $(VeskDir), $(TargetsDir) and the others name this installation's folders.
    setDirectoryMacros(installDir());

    auto *show = new VeskAction(QStringLiteral("Debug I/O Terminal"), QIcon(*iconDebugIOTerminal()),
                                QStringLiteral("&Debug I/O Terminal"), QKeySequence(QStringLiteral("Ctrl+Alt+D")),
                                this, "ShowDebugIOTerminal");
    splashMessage(QStringLiteral("Creating Debug I/O Window..."));
    m_terminalWindow = new TargetIOServerWindow(this);
    m_terminalWindow->setWindowIcon(QIcon(*iconDebugIOTerminal()));
    splashAddPixmap(m_terminalWindow->windowIcon().pixmap(QSize(16, 16)));
    dockWindow(m_terminalWindow, 3, false, true, false);
    GUIBuilder::registerObject(m_terminalWindow, QStringLiteral("Debug I/O Terminal"));
    auto *focus = new WindowAction(this, m_terminalWindow);
    focus->focusOn(show);
    // In no menu of the configuration: its key works as the window's own.
    addAction(show);
    connect(this, &VeskWindow::stoppingDebugger, m_terminalWindow->terminal(), &TargetIOServerTerminal::stopWaiting);
    auto *controls = new TargetSessionControls(this);
    controls->setCounterPane(activityPane());
    controls->setTargetPane(runStatePane());
    connect(controls, &TargetSessionControls::interruptsChanged, this, &KestrunWindow::refreshDisplayWindows);

    // The result needs no variable: the connector registers itself and belongs to the window as
    // its child.
    new KestrunTargetConnector(this);
    // Told which target to follow after each successful connection and given null on each
    // disconnect; its signal is what ends a connection that breaks by itself.
    m_watch = new TargetConnectionWatch(this);
    connect(m_watch, &TargetConnectionWatch::connectionLost, this, &KestrunWindow::connectionLost);

    // The readers' notes on what they skipped go to the target log.
    setDebugInfoMessageSink([this](std::string_view text) {
        // The log is looked up for each text and not captured, so a text that comes while there is
        // no log is dropped. One text may hold several lines: "a\n\nb\n" becomes the two messages
        // "a" and "b".
        if (BuildLog *log = targetBuildLog())
            for (const QString &line : QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\n')))
                if (!line.isEmpty())
                    log->addMessage(line);
    });
    ARMChannelMemoryInterface::setEraseAllConfirmation([] {
        return currentTarget()->confirm(QStringLiteral("Erase All"),
                                        QStringLiteral("All erasable memory will be erased.<p>Are you sure you want to continue?"));
    });
}

// Withdraws what the constructor installed while the members it points to still exist; they are
// destroyed only after this body. The callbacks must go as well, since the message sink captures
// the window.
KestrunWindow::~KestrunWindow()
{
    // The session outlives this part of the window: its host is the base window's again.
    debugSession()->setHost(std::make_unique<DebugSessionWindowHost>(*this));
    // The targets window may go with the main window's children, after this part of it.
    disconnect(m_selectionWatch);
    // The targets window outlives this part of the window.
    setTargetConnector(nullptr);
    ARMChannelMemoryInterface::setEraseAllConfirmation({});
    setDebugInfoMessageSink({});
    // Cleared only when it is still this window's host, so a host that was installed later is left
    // in place. The debugger host below follows the same rule.
    if (veskCodeEditHost() == m_editorHost.get())
        setVeskCodeEditHost(nullptr);
    if (debuggerHost() == m_debuggerHost.get())
        setDebuggerHost(nullptr);
}

QWidget *KestrunWindow::createTargetLog()
{
    // targetBuildLog casts the target log back to BuildLog. With another kind of widget here the
    // cast would give null, and the messages for the log would be dropped without notice.
    return new BuildLog(this, "#Target_Log");
}

void KestrunWindow::setStatusDisplay(DebuggerHost::RunState state)
{
    // A stop selects frame 0, which refreshes the display windows; leaving the stop empties the memory
    // and register windows once, the others keep their values until the next stop or the session ends.
    VeskWindow::setStatusDisplay(state);
    // The controls are looked up on each call and may be absent, in which case only the base
    // class's display changes.
    if (TargetSessionControls *controls = TargetSessionControls::of(this))
        controls->setRunState(int(state), debugSession()->isAutoStepping());
    // m_shownStopped is true only if the last refresh ran while stopped. Going from stopped to
    // running refreshes once, and that refresh sets the flag to false when runState already gives
    // the new state; a further change to another state that is not stopped then does nothing here.
    if (state != DebuggerHost::Stopped && m_shownStopped)
        refreshDisplayWindows();
}

void KestrunWindow::refreshDisplayWindows()
{
    // Hidden windows catch up when they are shown.
    m_shownStopped = runState() == DebuggerHost::Stopped;
    // The shown windows in the tree's order; a hidden widget's children are hidden too, so the walk
    // leaves its subtree out.
    QList<QWidget *> shown;
    // A std::function, because the lambda has to call itself by name to go down the tree. The
    // windows are collected first and refreshed afterwards, so a refresh that changes child
    // widgets cannot disturb the walk.
    const std::function<void(const QObject *)> collect = [&](const QObject *parent) {
        for (QObject *child : parent->children()) {
            if (!child->isWidgetType() || !static_cast<QWidget *>(child)->isVisible())
                continue;
            auto *widget = static_cast<QWidget *>(child);
            if (qobject_cast<MemoryWindow *>(widget) || qobject_cast<RegistersWindow *>(widget))
                shown << widget;
            // Goes on below a window that was found too, as one display window may contain
            // another.
            collect(widget);
        }
    };
    collect(this);
    for (QWidget *window : std::as_const(shown)) {
        // The display windows follow the session's announcement themselves.
        // The memory window evaluates its boxes again only with Auto Evaluate on, so a moved range stays.
        if (auto *memory = qobject_cast<MemoryWindow *>(window))
            memory->invalidate();
        else if (auto *registers = qobject_cast<RegistersWindow *>(window))
            registers->refresh();
    }
}

BuildLog *KestrunWindow::targetBuildLog() const
{
    return qobject_cast<BuildLog *>(targetLog());
}

QList<int> KestrunWindow::buildErrorLines(const Path &path) const
{
    QList<int> lines;
    auto *log = dynamic_cast<BuildLog *>(buildLog());
    DiagnosticData d;
    if (!log || !log->firstResult(d))
        return lines;
    // firstResult has already filled d, so the test for a next result comes after the body; a
    // plain while loop would skip the first result.
    do {
        // Lines below 1 name no place in the source and are left out. The comparison of levels
        // relies on the enumeration rising with severity, so a level above Error counts as well.
        if (d.path == path && d.line >= 1 && d.level >= DiagnosticData::Error)
            lines << d.line;
    } while (log->nextResult(d));
    return lines;
}

// ---- target connection

std::uint32_t KestrunWindow::capabilityWord() const
{
    // The last target answers even after it was disconnected. Only while there has been none does
    // the selection in the targets window count, and with neither the word is 0, no capability at
    // all.
    if (m_target)
        return m_target->capabilities();
    return targetWindow ? targetWindow->selectedCapabilities() : 0;
}

bool KestrunWindow::isTargetConnected() const
{
    // A target that was disconnected or failed to connect is still in m_target, so the pointer
    // alone does not prove a connection.
    return m_target && m_target->isConnected();
}

bool KestrunWindow::isTargetSelected() const
{
    return targetWindow && !targetWindow->selectedTargetName().isEmpty();
}

// This and the next five queries work out the abilities anew on each call, so they follow a change
// of target, connection or selection without being told of it.
bool KestrunWindow::targetCanDebug() const { return abilities().debug; }
bool KestrunWindow::targetCanAttach() const { return abilities().attach; }
bool KestrunWindow::targetCanRun() const { return abilities().run; }
bool KestrunWindow::targetCanLoad() const { return abilities().load; }
bool KestrunWindow::targetCanVerify() const { return abilities().verify; }
bool KestrunWindow::targetCanAccessMemory() const { return abilities().accessMemory; }

TargetAbilities KestrunWindow::abilities() const
{
    return TargetAbilities::fromCapabilities(capabilityWord(), isTargetConnected(), isTargetSelected());
}

// With a null target this only disconnects. The ask flag decides two things: whether the user may
// refuse to end a running session, and whether a failed connection is reported through
// showTargetError or only added to the target log. Either way HException does not leave the parts
// that end the session and connect the target.
void KestrunWindow::connectTargetInterface(TargetInterface *target, bool ask, ProjectElement *project,
                                           const QString &configuration)
{
    // Made once, on the first call, and kept for all later targets; making the connections inside
    // this block keeps them from being doubled by the next call.
    if (!m_server) {
        m_server = new TargetIOServer(this, m_terminalWindow->terminal());
        connect(m_server, &TargetIOServer::errorOccurred, this, &KestrunWindow::targetErrorOccurred);
        connect(m_server, &TargetIOServer::debugBreakOccurred, this, &KestrunWindow::targetDebugBreakOccurred);
        connect(m_server, &TargetIOServer::exitOccurred, this, &KestrunWindow::targetExitOccurred);
        connect(m_server, &TargetIOServer::outputUpdated, this, &KestrunWindow::debugTerminalOutputUpdated);
        connect(m_server, &TargetIOServer::inputRequested, this, &KestrunWindow::debugTerminalInputRequested);
    }
    // Scripts of the console ran against the target that goes now.
    if (auto *console = findChild<JavaScriptConsoleWindow *>())
        console->deleteContext();
    invalidateLoadDependencyChecking();
    if (m_target) {
        try {
            if (ask) {
                // A refusal leaves the old target connected and the new one untouched. The script
                // context and the load dependency state are gone by then.
                if (!queryStopDebugging())
                    return;
            } else if (debugSession()->isDebugging()) {
                endDebugging();
            }
        } catch (const HException &) {
            // the session ends with the connection all the same
        }
        // The member keeps naming the last target until another one is connected.
        disconnectTargetInterface();
    }
    if (target) {
        // Set before the attempt, so that the cleanup after a failure finds the target and can
        // undo its signal connections.
        m_target = target;
        try {
            // The signals are wired before the target connects, so that progress, errors and
            // messages sent during the attempt are already seen.
            connect(target, &TargetInterface::progress, this, &VeskWindow::displayProgress);
            connect(target, &TargetInterface::error, this, &KestrunWindow::showTargetError);
            // Without a debugger the target can still be connected. The string form of connect is
            // checked only at run time, so the signature must be spelled exactly as the signal and
            // the slot declare it.
            if (theDebugger) {
                // The debugger of the ARM targets follows the target's state by its slot of that name.
                QObject::connect(target, SIGNAL(stateChanged(TargetInterface::TargetState)), theDebugger,
                                 SLOT(targetStateChanged(TargetInterface::TargetState)));
                connect(target, &TargetInterface::commRXReady, theDebugger, &SymbolicDebuggerInterface::targetCommRXReady);
            }
            // The log is the context object of these lambdas. Qt drops the connections when the
            // log is destroyed, and disconnectTargetInterface can remove them by naming the log as
            // receiver. The two signals called message differ only in their parameters, hence
            // qOverload.
            if (BuildLog *log = targetBuildLog()) {
                connect(target, qOverload<const QString &>(&TargetInterface::message), log,
                        [log](const QString &text) { log->addMessage(text); });
                connect(target, qOverload<const QString &, int>(&TargetInterface::message), log,
                        [log](const QString &text, int level) { log->addMessage(text, level); });
                connect(target, &TargetInterface::beginGroup, log,
                        [log](const QString &text, int level) { log->beginGroup(text, level); });
                connect(target, &TargetInterface::endGroup, log, [log](const QString &text) { log->endGroup(text); });
            }
            target->bindToProject(project, configuration);
            target->connect();
            m_capabilities = target->capabilities();
            if (TargetSessionControls *controls = TargetSessionControls::of(this)) {
                controls->targetConnected(target);
            }
            // Reached only when connect has not thrown, so a target that failed is not watched.
            m_watch->watch(target);
            showMessage(QStringLiteral("Connected target interface \"%1\"").arg(target->objectName()));
        } catch (const HException &e) {
            // Kept, not connected: the target pane names it, the targets window offers it again.
            disconnectTargetInterface();
            // The log keeps what the status bar shows only until the next message.
            const QString text = QString::fromStdString(e.message());
            if (ask)
                showTargetError(text);
            else if (BuildLog *log = targetBuildLog())
                log->addError(text);
        }
    }
    // Runs after success, failure and a plain disconnect alike, so that the tree, the pane and the
    // status show the outcome. Only a refused stop returns earlier and changes none of them.
    if (targetWindow) {
        targetWindow->ensureTargetInterfaceVisible(m_target);
        targetWindow->refresh();
    }
    showTargetPane();
    refreshStatusDisplay();
}

// Undoes what connectTargetInterface set up, and also serves a target whose connection failed
// halfway: that one is not told to disconnect, but its signals are removed all the same. m_target
// is left set on purpose for the callers that go on naming it.
void KestrunWindow::disconnectTargetInterface()
{
    if (!m_target)
        return;
    if (m_target->isConnected()) {
        // Keeps the target's own signals from reaching the debugger, the log and this window while
        // it disconnects. The blocker ends with this block.
        const QSignalBlocker blocker(m_target);
        m_target->disconnect();
        showMessage(QStringLiteral("Disconnected target interface \"%1\"").arg(m_target->objectName()));
    }
    // The window, the debugger and the log are the three receivers wired on connecting, and each
    // has to be removed. If the log were left out, connecting the same target a second time would
    // log each message twice.
    QObject::disconnect(m_target, nullptr, this, nullptr);
    if (theDebugger)
        QObject::disconnect(m_target, nullptr, theDebugger, nullptr);
    if (QWidget *log = targetLog())
        QObject::disconnect(m_target, nullptr, log, nullptr);
    m_watch->watch(nullptr);
    if (TargetSessionControls *controls = TargetSessionControls::of(this))
        controls->targetDisconnected();
    if (activityPane())
        activityPane()->hide();
}

void KestrunWindow::createActions()
{
    VeskWindow::createActions();
    // Unconnected, the pane names the target a start connects: the one selected.
    disconnect(m_selectionWatch);
    // The handle from an earlier call was disconnected just above, so a repeated call does not
    // leave two connections behind; on the first call the handle is empty and disconnecting it
    // does nothing. Without a targets window no connection is made.
    if (targetWindow)
        m_selectionWatch = connect(targetWindow->tree(), &QTreeWidget::currentItemChanged, this,
                                   [this] { showTargetPane(); });
    showTargetPane();
}

// The first match wins: the connected target, then the selected one, then the last one used, and "
// Disconnected " if there is none of these. The connected target must come first, because another
// one can be selected while it runs.
void KestrunWindow::showTargetPane()
{
    if (!runStatePane())
        return;
    QString text = QStringLiteral(" Disconnected ");
    if (isTargetConnected()) {
        // What the target is while connected, then its name.
        const QString description = m_target->description();
        // A description "CPU" and a name "Sim" give " CPU on Sim "; without a description the text
        // is " Sim ".
        text = description.isEmpty()
            ? QLatin1Char(' ') + m_target->objectName() + QLatin1Char(' ')
            : QLatin1Char(' ') + description + QStringLiteral(" on ") + m_target->objectName() + QLatin1Char(' ');
    } else if (const QString selected = targetWindow ? targetWindow->selectedTargetName() : QString(); !selected.isEmpty()) {
        text = QLatin1Char(' ') + selected + QLatin1Char(' ');
    } else if (m_target) {
        text = QLatin1Char(' ') + m_target->objectName() + QLatin1Char(' ');
    }
    runStatePane()->setSegmentText(1, text);
}

void KestrunWindow::connectionLost(const QString &message)
{
    // Passes false for ask: the connection is already gone, so there is no choice to offer the
    // user, and a running session is ended without a question.
    connectTargetInterface(nullptr, false, nullptr, QString());
    showTargetLog();
    // Added after the disconnect and directly to the log, as the target's own signals no longer
    // lead there.
    if (BuildLog *log = targetBuildLog())
        log->addError(message);
}

void KestrunWindow::saveSettings()
{
    VeskWindow::saveSettings();
    if (targetWindow)
        targetWindow->save();
}

void KestrunWindow::timerEvent(QTimerEvent *event)
{
    VeskWindow::timerEvent(event);
    // The event's timer id is not looked at, so each timer event of the window updates the
    // counter, but only while a target is connected and the pane exists.
    if (!activityPane() || !m_target || !m_target->isConnected())
        return;
    if (TargetSessionControls *controls = TargetSessionControls::of(this))
        controls->updateCounterPane();
}
