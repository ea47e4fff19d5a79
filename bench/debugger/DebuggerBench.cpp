// A step over a source line and a full refresh after a stop (the frames with their functions and
// locations, each frame's variables, the registers), 50 frames of recursion deep, on the simulator
// target. Each figure is printed beside the goal of 5 ms as a ratio.
#include "DebuggerTestSupport.h"

#include "ide/windows/base/VariableListBuilder.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {

using debuggertest::Session;

constexpr double goalMs = 5.0;

class CountingBuilder : public VariableListBuilder
{
public:
    void addValue(const QString &, const QString &, const ExpressionType &, const QString &,
                  std::unique_ptr<VarInfo>) override
    {
        ++values;
    }
    int beginStruct(const QString &, const QString &, const ExpressionType &, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        return 0;
    }
    void endStruct(int) override {}
    int beginArray(const QString &, const QString &, const ExpressionType &, const QString &,
                   std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        return 0;
    }
    void endArray(int) override {}
    int values = 0;
};

int line(const char *marker)
{
    return debuggertest::markedLineIn(QStringLiteral(DEBUGGER_TEST_SOURCES "/deep.c"), marker);
}

// What the windows ask after a stop: every frame's function and location, its parameters and
// locals, and frame 0's registers.
int refresh(Session &s)
{
    s.debugger.refreshFrames();
    CountingBuilder variables;
    for (int i = 0; i < s.debugger.numberOfFrames(); ++i) {
        Frame *f = s.debugger.frame(i);
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
        QString program, document, function;
        int l = 0;
        std::uint32_t pc = 0;
        s.debugger.disassembleAtFrame(mode, f, program, document, function, l, pc);
        s.debugger.parameters(f, &variables);
        s.debugger.locals(f, &variables);
    }
    for (const QString &group : s.debugger.registerGroupNames())
        s.debugger.registerGroup(s.debugger.frame(0), group, &variables);
    return variables.values;
}

void report(const char *what, double ms)
{
    std::printf("%s: %.3f ms, goal %.0f ms, ratio %.2f\n", what, ms, goalMs, ms / goalMs);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    Session s("m3_deep");
    const QString source = QStringLiteral(DEBUGGER_TEST_SOURCES "/deep.c");
    std::uint32_t bottom = 0;
    if (!s.debugger.firstAddressOfLine(SymbolicDebuggerInterface::SourceMode, source, line("BOTTOM"), bottom)) {
        std::fprintf(stderr, "debugger_bench: no code for the bottom line\n");
        return 1;
    }
    auto bp = s.target.createBreakpoint(bottom, 1, 0, 0xFFFFFFFFu, 0, BreakpointFlag::Execute, false);
    s.target.addBreakpoint(bp.release());
    s.debugger.startAt(s.file->entryPoint(), false);
    if (!s.waitForStop() || s.pc() != bottom) {
        std::fprintf(stderr, "debugger_bench: the program did not stop at the bottom of the recursion\n");
        return 1;
    }
    s.target.breakpointSet().removeAll(false);
    std::printf("stopped %d frames deep\n", s.debugger.numberOfFrames());

    // (a) Step over the bottom line; the next statement is set back for the next round.
    constexpr int rounds = 40;
    QElapsedTimer timer;
    qint64 stepNs = 0;
    for (int i = 0; i < rounds; ++i) {
        s.debugger.setNextStatement(SymbolicDebuggerInterface::SourceMode, 0, source, line("BOTTOM"));
        timer.start();
        s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode);
        const bool stopped = s.waitForStop();
        stepNs += timer.nsecsElapsed();
        if (!stopped || s.line() != line("NEXT")) {
            std::fprintf(stderr, "debugger_bench: the step did not reach the next line\n");
            return 1;
        }
    }
    report("step over a source line (50-frame stack)", double(stepNs) / rounds / 1e6);

    // (b) The full refresh after a stop.
    int values = 0;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        values = refresh(s);
    const double refreshMs = double(timer.nsecsElapsed()) / rounds / 1e6;
    std::printf("refresh: %d frames, %d values\n", s.debugger.numberOfFrames(), values);
    report("full refresh after a stop (all frames, their variables, the registers)", refreshMs);
    return 0;
}
