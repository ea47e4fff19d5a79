/*
 * Runs typed script lines in a console and prints what they give. A finished line arrives in
 * inputReady, is queued, and runLine evaluates it on the GUI thread in a context kept between
 * lines. While it runs, the context's keepRunning processes events, so key presses, a stop,
 * deleteContext or even the window's destruction can happen in the middle of evaluate. m_running
 * tells those handlers to put off what would pull the context from under the evaluation.
 */
#include "ide/windows/tools/JavaScriptConsoleWindow.h"

#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "script/ESContext.h"
#include "target/TargetScriptHost.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>

#include <chrono>

// The console's context: it lets the toolkit process events every few milliseconds while a line
// runs, and stops the line when asked.
class JavaScriptConsoleWindow::Context : public ESContext
{
public:
    using Clock = std::chrono::steady_clock;

    bool keepRunning() override
    {
        // The clock is read only on every 256th call, as a reading for each one would slow scripts
        // down.
        if (--m_countdown == 0) {
            m_countdown = Stride;
            const Clock::time_point now = Clock::now();
            if (now >= m_nextEvents) {
                VeskScriptSystem::instance().hooks()->processEvents();
                // Counted from the end of the event processing, so that slow handlers do not make
                // the next round due at once.
                m_nextEvents = Clock::now() + std::chrono::milliseconds(VeskScriptSystem::EventIntervalMs);
            }
        }
        // Tested on every call and after the events, because it is those events that bring the
        // stop.
        return !m_stop;
    }

    // The context outlives a line, so a stop meant for the last one must be cleared or the next
    // would end at once.
    void begin()
    {
        m_stop = false;
        m_nextEvents = Clock::now() + std::chrono::milliseconds(VeskScriptSystem::EventIntervalMs);
    }
    void stop() { m_stop = true; }

private:
    static constexpr unsigned Stride = 256;
    unsigned m_countdown = Stride;
    bool m_stop = false;
    Clock::time_point m_nextEvents;
};

JavaScriptConsoleWindow::JavaScriptConsoleWindow(QWidget *parent) : ConsoleWidget(parent)
{
    setObjectName(QStringLiteral("$ide_javascript_console_window"));
    setWindowTitle(QStringLiteral("JavaScript Console"));
    setJavaScriptConsole(this);
    connect(this, &ConsoleWidget::inputReady, this, &JavaScriptConsoleWindow::inputReady);
    if (QAction *stop = actionNamed("JavaScriptStopScript"))
        connect(stop, &QAction::triggered, this, &JavaScriptConsoleWindow::stopScript);
    // Closing the IDE ends a line that runs on; the event loop could not end before it.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &JavaScriptConsoleWindow::stopScript);
    append(QString::fromUtf8(productShortName()) + QStringLiteral(" JavaScript interpreter, version 1.0.0\n"));
    append(QStringLiteral("Type a statement and press Return to run it; Escape stops a line that runs on.\n\n"));
    startInput(QStringLiteral(">"));
}

JavaScriptConsoleWindow::~JavaScriptConsoleWindow()
{
    // Unregisters only itself; another console may have taken its place since.
    if (javaScriptConsole() == this)
        setJavaScriptConsole(nullptr);
    if (m_running && m_context) {
        // The line's evaluation is still on the stack below: it ends at its next instruction
        // and deletes the context itself.
        m_context->stop();
        (void)m_context.release();
    }
}

void JavaScriptConsoleWindow::echo(const QString &text)
{
    if (!isInputActive()) {
        append(text);
        return;
    }
    // The prompt line is remade after the text, so that typing does not write over it.
    const QString typed = inputString();
    const int cursor = inputCursor();
    // Empties the prompt line, so the text takes its place; the prompt, what was typed and the
    // cursor then come back below it.
    setLastLineText(QString());
    append(text);
    startInput(prompt());
    setInputString(typed, cursor);
}

// A running line still uses the context, so the deletion waits for the end of runLine. The next
// line makes a new context, without the variables of earlier ones.
void JavaScriptConsoleWindow::deleteContext()
{
    if (m_running)
        m_deleteAfterRun = true;
    else
        m_context.reset();
}

void JavaScriptConsoleWindow::stopScript()
{
    if (m_running && m_context)
        m_context->stop();
}

void JavaScriptConsoleWindow::inputReady(const QString &line)
{
    m_running = true; // from now on: no other line starts before this one ends
    // The line is captured by value, since the caller's string may be gone when the call runs.
    // Being bound to this object, the queued call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this, line] { runLine(line); }, Qt::QueuedConnection);
}

void JavaScriptConsoleWindow::runLine(const QString &line)
{
    VeskScriptSystem &system = VeskScriptSystem::instance();
    if (!m_context) {
        m_context = std::make_unique<Context>();
        ESContext::create(nullptr, m_context.get());
        system.hooks()->initScriptContext(m_context.get(), system);
    }
    Context *context = m_context.get();
    // Events processed during evaluate can delete this window. The guard tells so afterwards, and
    // the local context pointer stays usable because the destructor releases the context instead
    // of deleting it.
    QPointer<JavaScriptConsoleWindow> self(this);
    m_running = true;
    context->begin();
    system.hooks()->setScriptActionsRunning(true);
    QString output;
    // Every failure caught here becomes output text. An exception that got past would leave
    // m_running set and the console without a prompt.
    try {
        const ESCompletion completion = context->evaluate(line);
        // An undefined result prints nothing; "1 + 2" prints 3.
        if (completion.type == ESCompletion::Throw)
            output = scriptExceptionText(context, completion) + QLatin1Char('\n');
        else if (completion.value.tag != TagUndefined)
            output = context->toString(completion.value) + QLatin1Char('\n');
    } catch (const HException &e) {
        output = QString::fromStdString(e.message()) + QLatin1Char('\n');
    } catch (const ESFatalError &e) {
        output = e.message + QLatin1Char('\n');
    } catch (const std::exception &e) {
        output = QString::fromLocal8Bit(e.what()) + QLatin1Char('\n');
    }
    system.hooks()->setScriptActionsRunning(false);
    // Up to here only locals and the script system are used; from here on members are touched, so
    // this test must come first. The destructor gave up the context, so it is deleted here.
    if (!self) { // the window went while the line ran
        delete context;
        return;
    }
    m_running = false;
    // The deletion that deleteContext put off; evaluate has returned and output no longer depends
    // on the context.
    if (m_deleteAfterRun) {
        m_deleteAfterRun = false;
        m_context.reset();
    }
    append(output);
    startInput(QStringLiteral(">"));
}

void JavaScriptConsoleWindow::keyPressEvent(QKeyEvent *event)
{
    // Reaches the window during a line through keepRunning's event processing. With no line
    // running, Escape goes to the console widget as usual.
    if (m_running && event->key() == Qt::Key_Escape) {
        stopScript();
        event->accept();
        return;
    }
    ConsoleWidget::keyPressEvent(event);
}

// Built anew on each call, because the history part depends on what has been entered so far.
VeskPopupMenu *JavaScriptConsoleWindow::contextMenu()
{
    auto *menu = new VeskPopupMenu(this);
    addContextMenuItems(menu);
    if (!historyIsEmpty()) {
        menu->insertSeparator();
        addHistoryMenu(menu);
    }
    menu->clearAccelerators();
    return menu;
}

void JavaScriptConsoleWindow::contextMenuEvent(QContextMenuEvent *event)
{
    execOnce(contextMenu(), event->globalPos());
}
