#include "tools/ambrel/DebugIOProgramServer.h"

#include "tools/ambrel/TextTargetIOServerTerminal.h"
#include "tools/common/ErrorReporter.h"

#include "debugger/core/ARMDebugger.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray programName()
{
    if (const ErrorReporter *reporter = ErrorReporter::instance())
        return QByteArray::fromStdString(reporter->programName());
    return QCoreApplication::applicationName().toLocal8Bit();
}

void complain(const char *text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", programName().constData(), text);
    std::fflush(stderr);
}

// The signals that end a served program, carried from the handler into the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    if (write(signalPipe[1], &byte, 1) < 0) {
        // nothing more can be done inside a handler
    }
}

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Longest sleep while the served program waits for input; it asks again after each.
constexpr int inputWaitMs = 100;

class SignalWatch
{
public:
    SignalWatch()
    {
        if (signalPipe[0] < 0 && pipe(signalPipe) == 0) {
            fcntl(signalPipe[0], F_SETFD, FD_CLOEXEC);
            fcntl(signalPipe[1], F_SETFD, FD_CLOEXEC);
            fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        }
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(endingSignals); ++i)
            sigaction(endingSignals[i], &action, &m_saved[i]);
        notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    }
    ~SignalWatch()
    {
        notifier.reset();
        for (std::size_t i = 0; i < std::size(endingSignals); ++i)
            sigaction(endingSignals[i], &m_saved[i], nullptr);
    }
    int fd() const { return signalPipe[0]; }
    int take()
    {
        unsigned char byte = 0;
        return read(signalPipe[0], &byte, 1) == 1 ? byte : 0;
    }
    std::unique_ptr<QSocketNotifier> notifier;

private:
    struct sigaction m_saved[std::size(endingSignals)] {};
};

} // namespace

TargetInterface *AmbrelDebuggerHost::currentTargetInterface() const
{
    return m_loader.hasTarget() ? m_loader.target() : nullptr;
}

void AmbrelDebuggerHost::displayError(const QString &message)
{
    if (m_errorHandler)
        m_errorHandler(message);
    else
        complain(message.toLocal8Bit().constData());
}

void AmbrelDebuggerHost::warning(const QString &caption, const QString &text)
{
    complain((caption + QStringLiteral(": ") + text).toLocal8Bit().constData());
}

namespace {

// The exceptions a debugging session catches unless told otherwise (the faults): a program that
// takes one stops there rather than spin in its handler.
void catchFaults(ARMDebugger &debugger)
{
    for (int set = 0; set < debugger.exceptionSetNames().size(); ++set) {
        if (!debugger.exceptionSetAvailable(set))
            continue;
        for (const auto &[name, caught] : debugger.exceptionSet(set))
            if (caught)
                debugger.setExceptionBreak(name, true);
    }
}

QString hexAddress(std::uint32_t address)
{
    return QStringLiteral("0x%1").arg(address, 8, 16, QLatin1Char('0'));
}

} // namespace

int DebugIOProgramServer::serve(LoaderArgParse &frontEnd, LoadFileInterface *program, std::uint32_t entryPoint,
                                const QStringList &arguments)
{
    TargetInterface *target = frontEnd.loader.target();
    auto *arm = qobject_cast<ARMTargetInterface *>(target);
    TextTargetIOServerTerminal terminal(arguments);
    m_host.setServer(terminal.server());
    m_host.setRunState(DebuggerHost::Running);

    int code = 0;
    bool ended = false;
    QString failure;
    // Ends the run: the simulator runs inside the debugger's calls, so the target is stopped as well
    // as the event loop, and the debugger neither polls nor resumes the program any more.
    auto end = [&](int exitCode, const char *why) {
        if (ended)
            return;
        ended = true;
        code = exitCode;
        if (why)
            complain(why);
        m_host.setRunState(DebuggerHost::Idle);
        m_debugger.pollTimer()->stop();
        if (arm)
            arm->stop(false);
        QCoreApplication::quit();
    };
    auto fail = [&](const QString &message) {
        if (!ended)
            failure = message;
        end(1, nullptr);
    };
    m_host.setErrorHandler(fail);

    struct Restore
    {
        AmbrelDebuggerHost &host;
        ARMDebugger &debugger;
        std::vector<QMetaObject::Connection> connections;
        ~Restore()
        {
            for (const QMetaObject::Connection &c : connections)
                QObject::disconnect(c);
            debugger.pollTimer()->stop();
            host.setErrorHandler(nullptr);
            host.setServer(nullptr);
            host.setRunState(DebuggerHost::Running);
        }
    } restore{m_host, m_debugger, {}};

    // On an ADIv5 target this also turns halting debug on.
    m_debugger.setUpDebugComms(frontEnd.loader.loadFilePath(), program);
    catchFaults(m_debugger);

    SignalWatch endings;
    QObject::connect(endings.notifier.get(), &QSocketNotifier::activated, &terminal, [&] {
        if (const int number = endings.take())
            end(128 + number, "the program was interrupted");
    });
    QObject::connect(terminal.server(), &TargetIOServer::exitOccurred, &terminal,
                     [&](int exitCode) { end(exitCode, nullptr); });
    QObject::connect(terminal.server(), &TargetIOServer::inputRequested, &terminal, [&] {
        // The program asks again as soon as it is told there is no input: wait for some here rather
        // than let the simulator spin through the retries. A signal ends the wait at once.
        if (!ended)
            terminal.waitForInput(inputWaitMs, endings.fd());
    });
    QObject::connect(&terminal, &TextTargetIOServerTerminal::outputClosed, &terminal, [&] { end(1, nullptr); });
    // A stop that the debugger does not resume from: nothing here would ever resume it.
    QObject::connect(&m_debugger, &SymbolicDebuggerInterface::onBreakpoint, &terminal, [&] {
        const std::uint32_t pc = arm ? arm->registers()->currentRegister(ARMRegisterNumber::PC) : 0;
        const QString exception = m_debugger.stoppedExceptionName();
        fail(exception.isEmpty()
                 ? QStringLiteral("The program stopped at %1").arg(hexAddress(pc))
                 : QStringLiteral("The program stopped on the %1 exception at %2").arg(exception, hexAddress(pc)));
    });
    // a reader of the output that has gone ends the program through outputClosed
    std::signal(SIGPIPE, SIG_IGN);
    restore.connections.push_back(QObject::connect(target, &TargetInterface::stateChanged, &m_debugger,
                                                   &ARMDebugger::targetStateChanged));
    restore.connections.push_back(
        QObject::connect(target, &TargetInterface::commRXReady, &m_debugger, &ARMDebugger::targetCommRXReady));
    try {
        m_debugger.startAt(entryPoint, false);
    } catch (const HException &e) {
        fail(QString::fromStdString(e.message()));
    }
    if (!ended)
        QCoreApplication::exec();
    if (!failure.isEmpty())
        throw HException(failure.toStdString());
    return code;
}
