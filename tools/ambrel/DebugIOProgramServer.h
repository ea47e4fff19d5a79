#pragma once

#include "tools/ambrel/LoaderArgParse.h"

#include "debugger/core/DebuggerHost.h"

#include <QObject>

#include <functional>

class ARMDebugger;

// What ambrel's debugger asks of the program around it: the Loader's target, the served program's
// I/O server, and errors on standard error.
class AmbrelDebuggerHost : public DebuggerHost
{
public:
    explicit AmbrelDebuggerHost(Loader &loader) : m_loader(loader) {}

    TargetInterface *currentTargetInterface() const override;
    TargetIOServer *targetIOServer() const override { return m_server; }
    // While a program is served, an error ends the serving (the handler's); otherwise it goes to
    // standard error.
    void displayError(const QString &message) override;
    void warning(const QString &caption, const QString &text) override;

    void setServer(TargetIOServer *server) { m_server = server; }
    void setErrorHandler(std::function<void(const QString &)> handler) { m_errorHandler = std::move(handler); }

private:
    Loader &m_loader;
    TargetIOServer *m_server = nullptr;
    std::function<void(const QString &)> m_errorHandler;
};

// "-serve": runs the loaded program under the debugger and serves its debug input and output on
// the console until it exits; at the end of piped input the program reads end of file. Ctrl-C (or
// a hang-up or termination request) ends the program with 128 + the signal's number. A run that
// cannot go on (an error of the target or of a request, a stop on a fault or a breakpoint) fails
// with its message: nothing is left waiting.
class DebugIOProgramServer : public QObject, public ProgramServer
{
    Q_OBJECT

public:
    DebugIOProgramServer(ARMDebugger &debugger, AmbrelDebuggerHost &host) : m_debugger(debugger), m_host(host) {}

    int serve(LoaderArgParse &frontEnd, LoadFileInterface *program, std::uint32_t entryPoint,
              const QStringList &arguments) override;

private:
    ARMDebugger &m_debugger;
    AmbrelDebuggerHost &m_host;
};
