#pragma once

#include "tools/quellin/QuellinPipe.h"

#include <cstdint>

class QuellinImpl2;

// The request loop of the simulator server: one command byte, its operands, a reply that starts
// with the state byte (1 stopped, 0 running). While the simulator runs, the loop steps it and looks
// at the pipe between batches of steps. A reply that cannot be written ends its request at once.
class QuellinServer
{
public:
    // program: the name that prefixes the server's messages.
    QuellinServer(QuellinImpl2 &simulator, QuellinPipe &pipe, const char *program = "quellin")
        : m_sim(simulator), m_pipe(pipe), m_program(program)
    {
    }

    // Serves until "Quit" (0) or a failed read (1); the exit code.
    int serve();

    // Steps a debug comms transfer may wait for the target before the rest of it is given up.
    static constexpr std::uint32_t debugCommsStepLimit = 20000000;
    void setDebugCommsStepLimit(std::uint32_t steps) { m_debugCommsStepLimit = steps; }
    // Steps run between two looks at the pipe while running: a request waits some 0.1 ms at most,
    // and the look costs the run little.
    static constexpr int stepsPerPeek = 1000;
    void setStepsPerPeek(int steps) { m_stepsPerPeek = steps; }

    struct Command
    {
        std::uint8_t code;
        const char *name;
        bool (QuellinServer::*handler)();
    };
    static const Command commands[];
    static const Command *findCommand(std::uint8_t code);

private:
    // False when the reply could not be written: the request ends there.
    bool writeState();
    // One step of a run: starts a stopped simulator (with the state byte as its reply), steps and
    // stops on a breakpoint.
    void runStep();
    // The step of a debug comms wait: no breakpoint checks, no running flag.
    void waitStep() { stepCore(); }
    void stepCore();

    bool reset();
    bool writeWord();
    bool readWord();
    bool writeHalfword();
    bool readHalfword();
    bool writeBlock();
    bool readBlock();
    bool erase();
    bool eraseAll();
    bool writeRegister();
    bool readRegister();
    bool readCoprocessorRegister();
    bool writeCoprocessorRegister();
    bool addBreakpoint();
    bool removeBreakpoint();
    bool removeTemporaryBreakpoints();
    bool hitBreakpoint();
    bool setVectorCatch();
    bool getVectorCatch();
    bool getVectorCatchCause();
    bool go();
    bool raiseInterrupt();
    bool stop();
    bool status();
    bool writeDebugComms();
    bool readDebugComms();
    bool getOption();
    bool setOption();
    bool getExecutionCountSize();
    bool getExecutionCounts();
    bool resetStatistics();
    bool getTraceLength();
    bool getTrace();
    bool stopAndRemoveBreakpoints();
    bool quit();

    QuellinImpl2 &m_sim;
    QuellinPipe &m_pipe;
    const char *m_program;
    bool m_quit = false;
    std::uint32_t m_debugCommsStepLimit = debugCommsStepLimit;
    int m_stepsPerPeek = stepsPerPeek;
};
