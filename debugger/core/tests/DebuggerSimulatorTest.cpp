// The debugger on the simulator target with programs built by the cross tool chain: the debug I/O
// transport chosen from the program's symbols, served requests, breakpoints and backtraces.
#include "DebuggerTestSupport.h"

#include "debugger/core/EvaluationContext.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace debuggertest;

TEST(SimulatorDebugIO, TransportFollowsTheProgramsSymbols)
{
    // Expected addresses are looked up by symbol name. The row with the polled transport has to
    // give the address of dbgCntrlWord_mempoll, while the parameter block is at dbgCommWord for
    // both memory transports.
    const struct
    {
        const char *program;
        int mode;
        const char *controlWord;
    } cases[] = {
        {"m3_bkpt", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"m3_mempoll", ARMDebugger::PolledIO, "dbgCntrlWord_mempoll"},
        {"m3_both", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"arm9_bkpt", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"arm7_dcc", ARMDebugger::CommsChannelIO, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        Session s(c.program);
        EXPECT_EQ(s.debugger.debugIOMode(), c.mode);
        // The comms channel row names no control word, so only its mode is compared.
        if (c.controlWord) {
            EXPECT_EQ(s.debugger.controlWordAddress(), s.symbol(c.controlWord));
            EXPECT_EQ(s.debugger.parameterBlockAddress(), s.symbol("dbgCommWord"));
        }
    }
}

TEST(SimulatorDebugIO, PrintfOfTheProgramReachesTheTerminalInEveryTransport)
{
    // Limits the loop to one program when the variable is set. Unset or empty, it lets all of them
    // run; a name that is not in the list skips them all.
    const QByteArray only = qgetenv("DEBUGGER_TEST_PROGRAM");
    for (const char *program : {"m3_bkpt", "m3_mempoll", "arm9_bkpt", "arm9_thumb", "arm7_dcc"}) {
        if (!only.isEmpty() && only != program)
            continue;
        SCOPED_TRACE(program);
        Session s(program);
        s.debugger.startAt(s.file->entryPoint(), false);
        // The program ends with the exit request, which the host answers by stopping the target.
        EXPECT_TRUE(s.spinUntil([&] { return s.exitCode >= 0; }));
        // The whole text is compared, so a lost, doubled or reordered request shows up. The second
        // line is printed near the program's end, so its presence means that requests were served
        // over the full run.
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\ndone 31\n"));
        EXPECT_EQ(s.exitCode, 0);
    }
}

TEST(SimulatorBreakpoints, AUserBreakpointStopsOnItsLineWithTheCallersBelow)
{
    for (const char *program : {"m3_bkpt", "arm9_bkpt", "arm9_thumb"}) {
        SCOPED_TRACE(program);
        Session s(program);
        s.breakAt("LEAF_BODY");
        s.debugger.startAt(s.file->entryPoint(), false);
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.line(), markedLine("LEAF_BODY"));
        // Only the first line has been printed at this point. It shows that a request was served
        // and the target resumed before the user breakpoint stopped it, and that the program has
        // not run on to its end.
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\n"));
        // A lower bound, since start-up code may add frames below main. Only the first three names
        // are compared for the same reason.
        ASSERT_GE(s.debugger.numberOfFrames(), 3);
        QStringList functions;
        for (int i = 0; i < s.debugger.numberOfFrames(); ++i) {
            // All of these are declared anew in each pass, so nothing that the call left in them
            // for one frame can influence the next.
            SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
            QString p, d, function;
            int line = 0;
            std::uint32_t pc = 0;
            s.debugger.disassembleAtFrame(mode, s.debugger.frame(i), p, d, function, line, pc);
            functions << function;
        }
        // The names carry the return type, innermost frame first, so a plain "leaf" would not
        // match.
        EXPECT_EQ(functions.mid(0, 3),
                  (QStringList{QStringLiteral("int leaf"), QStringLiteral("int middle"), QStringLiteral("int main")}));
    }
}


namespace {

// Gives the name with its return type, as "int main". The index counts from the innermost frame,
// 0, and has to be below the debugger's number of frames.
QString frameFunction(Session &s, int index)
{
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
    QString p, d, function;
    int line = 0;
    std::uint32_t pc = 0;
    s.debugger.disassembleAtFrame(mode, s.debugger.frame(index), p, d, function, line, pc);
    return function;
}

// Runs to the marked line and leaves the debugger's last location mode at source.
void runTo(Session &s, const char *marker)
{
    // The breakpoint has to be set before the start, or the program could run past the line. A
    // failed assertion in here only leaves this helper; the calling test carries on with its next
    // statement.
    s.breakAt(marker);
    s.debugger.startAt(s.file->entryPoint(), false);
    ASSERT_TRUE(s.waitForStop());
    // Removed so that the steps that follow are stopped by the stepping itself and not by this
    // breakpoint.
    s.target.breakpointSet().removeAll(false);
    ASSERT_EQ(s.line(), markedLine(marker));
}

const char *const steppingPrograms[] = {"m3_bkpt", "arm9_bkpt", "arm9_thumb"};

} // namespace

TEST(SimulatorStepping, StepOverRunsToTheNextLineOverCalls)
{
    for (const char *program : steppingPrograms) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "MAIN_FIRST");
        // Each step starts where the one before it stopped, so the order of the markers is the
        // order of the lines in main and none can be left out.
        const struct
        {
            const char *to;
        } steps[] = {{"MAIN_CALL"}, {"MAIN_RECURSE"}, {"MAIN_SVC"}, {"MAIN_DONE"}};
        for (const auto &step : steps) {
            SCOPED_TRACE(step.to);
            ASSERT_TRUE(s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode));
            ASSERT_TRUE(s.waitForStop());
            EXPECT_EQ(s.line(), markedLine(step.to));
            // The line alone would not show everything: a step over a call must also end in main's
            // own frame and not in a deeper one.
            EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int main"));
        }
        // The calls ran: leaf added 6 and then 1.
        EXPECT_EQ(s.target.readUint32(s.symbol("counter")), 7u);
        // The stop is on the MAIN_DONE line before it has run, so the second line of output is
        // still missing.
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\n"));
    }
}

TEST(SimulatorStepping, StepIntoEntersTheCalleeAndStepOutReturnsToTheCaller)
{
    for (const char *program : steppingPrograms) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "MAIN_CALL");
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int middle"));
        // The step ends on the very first instruction of the callee, ahead of its prologue. The
        // caller's frame must be found even there, where the callee has not yet set up its own
        // stack frame.
        EXPECT_EQ(s.pc(), s.symbol("middle"));
        ASSERT_GE(s.debugger.numberOfFrames(), 2);
        EXPECT_EQ(frameFunction(s, 1), QStringLiteral("int main"));
        // Into middle's body and on into leaf.
        ASSERT_TRUE(s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int leaf"));
        ASSERT_TRUE(s.debugger.stepOut(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int middle"));
        // Stepping out returns into the middle of the line that made the call, so the marker is
        // the same as before the step into it. The counter of 6 shows that leaf ran to its end on
        // the way out and was not just unwound.
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        EXPECT_EQ(s.target.readUint32(s.symbol("counter")), 6u);
        ASSERT_TRUE(s.debugger.stepOut(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int main"));
        EXPECT_EQ(s.line(), markedLine("MAIN_CALL"));
    }
}

TEST(SimulatorStepping, InDisassemblyAStepIsOneInstruction)
{
    Session s("m3_bkpt");
    runTo(s, "MAIN_FIRST");
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::DisassemblyMode;
    QString program, document, function;
    int line = 0;
    std::uint32_t pc = s.pc();
    // Asks for the location as disassembly before the steps, because the helper above left the
    // debugger at source. The mode is passed as a variable and checked afterwards, as the call
    // could answer with another one.
    s.debugger.disassembleRange(mode, pc, program, document, function, line);
    ASSERT_EQ(mode, SymbolicDebuggerInterface::DisassemblyMode);
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t h = s.target.readUint16(pc);
        // The first halfword tells the length of a Thumb instruction: with the top five bits at
        // 0xE800 or above it has a second halfword. 0xB580 masks to 0xB000 and takes 2 bytes,
        // 0xF000 stays 0xF000 and takes 4.
        const std::uint32_t size = (h & 0xF800u) >= 0xE800u ? 4 : 2;
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::DisassemblyMode));
        ASSERT_TRUE(s.waitForStop());
        // Adding the size is only right for instructions that do not branch, so the three from
        // MAIN_FIRST on must run straight ahead.
        EXPECT_EQ(s.pc(), pc + size);
        pc = s.pc();
    }
}

namespace {

struct GdbFrame
{
    std::uint32_t pc = 0;
    std::uint32_t sp = 0;
    QString function;
};

// The backtrace gdb gives at the first stop on a source line of the program under qemu.
std::vector<GdbFrame> gdbBacktrace(const QString &elf, const QString &machine, int line, QString *log)
{
    // The directory and the script in it are deleted on return, so it has to live until gdb has
    // finished.
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("commands.gdb")));
    script.open(QIODevice::WriteOnly);
    QTextStream out(&script);
    // Without the first two settings gdb could wait for a key or an answer that nobody gives in a
    // batch run.
    out << "set pagination off\nset confirm off\nset debuginfod enabled off\nset remotetimeout 30\n";
    // gdb starts the emulator itself and talks to it through a pipe, so no port is needed. The -S
    // option holds the processor until gdb continues it, which gives time to set the breakpoint,
    // and the timeout ends an emulator that gets stuck.
    out << "target remote | exec timeout 60 " DEBUGGER_QEMU " " << machine
        << " -nographic -monitor none -serial none -S -gdb stdio -kernel " << elf << "\n";
    out << "hbreak program.c:" << line << "\ncontinue\n";
    // Asks for eight levels without knowing how many there are; the parser below drops the
    // surplus. The doubled backslash leaves \n in the script, where gdb's echo turns it into a
    // line break, so each marker stands on a line of its own.
    for (int i = 0; i < 8; ++i)
        out << "frame " << i << "\necho @@@frame\\n\np/x $pc\np/x $sp\ninfo symbol $pc\n";
    out << "echo @@@end\\n\nkill\nquit\n";
    // Closing writes out the text still buffered in the stream. gdb opens the file by its name and
    // would otherwise find it incomplete.
    script.close();
    QProcess gdb;
    gdb.start(QStringLiteral(DEBUGGER_GDB), {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-x"),
                                             script.fileName(), elf});
    gdb.waitForFinished(60000);
    // Only standard output is parsed. The errors are added to the log, which the caller shows when
    // there are too few frames.
    const QString text = QString::fromLocal8Bit(gdb.readAllStandardOutput());
    *log = text + QString::fromLocal8Bit(gdb.readAllStandardError());
    std::vector<GdbFrame> frames;
    const QStringList blocks = text.split(QStringLiteral("@@@frame\n"));
    // Matches gdb's numbered results, such as "$3 = 0x8124". The multi-line option is needed
    // because one block holds several lines, and ^ and $ have to apply to each.
    static const QRegularExpression value(QStringLiteral("^\\$\\d+ = 0x([0-9a-f]+)$"),
                                          QRegularExpression::MultilineOption);
    // Starts at 1, since block 0 is the output before the first marker. In each block the first
    // match is the PC and the second the stack pointer, in the order the script prints them. A
    // block without both ends the list.
    for (int i = 1; i < blocks.size(); ++i) {
        QRegularExpressionMatchIterator it = value.globalMatch(blocks[i]);
        if (!it.hasNext())
            break;
        GdbFrame f;
        f.pc = it.next().captured(1).toUInt(nullptr, 16);
        if (!it.hasNext())
            break;
        f.sp = it.next().captured(1).toUInt(nullptr, 16);
        // "info symbol" answers with a line like "main + 12 in section .text", of which the first
        // word is taken. If no such line comes, the name stays empty.
        const QStringList lines = blocks[i].split(QLatin1Char('\n'));
        for (const QString &l : lines)
            if (l.contains(QStringLiteral(" in section ")))
                f.function = l.section(QLatin1Char(' '), 0, 0);
        // "frame N" on a level that does not exist leaves the last frame selected.
        if (!frames.empty() && frames.back().pc == f.pc && frames.back().sp == f.sp)
            break;
        frames.push_back(f);
    }
    return frames;
}

} // namespace

TEST(SimulatorFrames, BacktraceEqualsGdbsOnTheEmulatedBoard)
{
    const struct
    {
        const char *program;
        const char *machine;
    } cases[] = {
        {"m3_noio", "-M lm3s6965evb"},
        {"arm9_noio", "-M versatilepb -cpu arm926"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        QString log;
        const std::vector<GdbFrame> expected =
            gdbBacktrace(programPath(c.program), QLatin1String(c.machine), markedLine("RECURSE_BOTTOM"), &log);
        // The recursion is four calls deep at this line and main lies below it, which makes five.
        // Fewer means that gdb or the emulator did not get there, so the log is printed.
        ASSERT_GE(expected.size(), 5u) << log.toStdString();
        Session s(c.program);
        s.breakAt("RECURSE_BOTTOM");
        s.debugger.startAt(s.file->entryPoint(), false);
        ASSERT_TRUE(s.waitForStop());
        // Both strings serve only the failure message: PC and stack pointer of each frame side by
        // side, in hexadecimal.
        QString ours, theirs;
        for (int i = 0; i < s.debugger.numberOfFrames(); ++i)
            ours += QStringLiteral(" %1/%2").arg(s.debugger.frame(i)->registers->currentRegister(15), 0, 16)
                        .arg(s.debugger.frame(i)->registers->currentRegister(13), 0, 16);
        for (const GdbFrame &f : expected)
            theirs += QStringLiteral(" %1/%2 %3").arg(f.pc, 0, 16).arg(f.sp, 0, 16).arg(f.function);
        // gdb ends its backtrace at main; ours goes on to the start-up code when that has frame
        // information (the C start-up of the Cortex-M3 program).
        ASSERT_EQ(std::size_t(s.debugger.numberOfFrames()), expected.size() + (s.cortexM3 ? 1 : 0))
            << ours.toStdString() << "\n" << theirs.toStdString();
        EXPECT_EQ(expected.back().function, QStringLiteral("main"));
        // Runs over gdb's frames only, so the additional start-up frame of the Cortex-M3 program
        // is counted above but not compared.
        for (int i = 0; i < int(expected.size()); ++i) {
            SCOPED_TRACE(i);
            // With a return address of 0x8124, our caller frame shows 0x8122 in Thumb state and
            // 0x8120 in ARM state, so 2 or 4 is added back. Frame 0 is the real stop and needs no
            // correction.
            const ARMRegisters &r = *s.debugger.frame(i)->registers;
            // A caller's PC lies inside its call instruction, gdb shows the return address.
            const std::uint32_t pc = r.currentRegister(15) + (i == 0 ? 0 : r.isThumb() ? 2 : 4);
            EXPECT_EQ(pc, expected[std::size_t(i)].pc);
            EXPECT_EQ(r.currentRegister(13), expected[std::size_t(i)].sp);
            // The lookup uses the uncorrected PC. When a call is the last instruction of a
            // function, the return address already belongs to whatever follows, while an address
            // inside the call still finds the caller.
            const ElfSymbol *symbol = s.file->elfImage().findSymbolAt(r.currentRegister(15));
            ASSERT_TRUE(symbol);
            EXPECT_EQ(symbol->name, expected[std::size_t(i)].function);
        }
    }
}

TEST(SimulatorStepping, StepOutOfAnExceptionHandlerStopsAtItsReturnAddress)
{
    for (const char *program : {"m3_bkpt", "arm9_bkpt"}) {
        SCOPED_TRACE(program);
        Session s(program);
        const char *handler = s.cortexM3 ? "svc_handler" : "swi_handler";
        // Placed on the handler's entry address and not on a source line, so the stop comes before
        // the handler has run an instruction and the exception's own register save is all there is
        // to unwind.
        auto bp = s.target.createBreakpoint(s.symbol(handler), 1, 0, 0xFFFFFFFFu, 0, BreakpointFlag::Execute, false);
        // The smart pointer lets go of the breakpoint here, and this test does not delete it
        // afterwards.
        s.target.addBreakpoint(bp.release());
        s.debugger.startAt(s.file->entryPoint(), false);
        ASSERT_TRUE(s.waitForStop());
        ASSERT_EQ(s.pc(), s.symbol(handler));
        // Only the step itself may stop the target from here on.
        s.target.breakpointSet().removeAll(false);
        ASSERT_GE(s.debugger.numberOfFrames(), 2);
        Frame *caller = s.debugger.frame(1);
        EXPECT_EQ(frameFunction(s, 1), QStringLiteral("int main"));
        ASSERT_TRUE(caller->hasReturnAddress);
        // The instruction after the SVC in main.
        std::uint32_t svcLine = 0;
        ASSERT_TRUE(s.debugger.firstAddressOfLine(SymbolicDebuggerInterface::SourceMode, sourcePath(),
                                                  markedLine("MAIN_SVC"), svcLine));
        // Copied before the step, so that the comparison afterwards does not depend on a frame
        // that describes the earlier stop.
        const std::uint32_t returnAddress = caller->returnAddress;
        // A sanity check on the unwound value. The SVC lies at or after the first address of its
        // line, so the instruction behind it has to lie above that address.
        EXPECT_GT(returnAddress, svcLine);
        ASSERT_TRUE(s.debugger.stepOut(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.pc(), returnAddress);
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int main"));
    }
}

TEST(SimulatorListing, MixedListingHoldsWholeSourceLinesWithTheirInstructions)
{
    Session s("m3_bkpt");
    runTo(s, "MAIN_CALL");
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::MixedMode;
    QString program, document, function;
    int line = 0;
    // Turns the PC into a place in a listing: the document to ask for and the line in it. Both are
    // used below, the document to fetch the text and the line to find the stop again.
    ASSERT_TRUE(s.debugger.disassembleRange(mode, s.pc(), program, document, function, line));
    ASSERT_EQ(mode, SymbolicDebuggerInterface::MixedMode);
    QStringList text;
    ASSERT_TRUE(s.debugger.disassemble(SymbolicDebuggerInterface::MixedMode, 0, document, text));
    QFile source(sourcePath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QStringList sourceLines = QString::fromLatin1(source.readAll()).split(QLatin1Char('\n'));
    // Marked lines count from 1 and the list from 0.
    const QString longLine = sourceLines[markedLine("LONG_LINE") - 1];
    // Makes sure that the sample is long enough for the next check to mean something: a listing
    // that cuts long lines would not contain it whole.
    ASSERT_GT(longLine.size(), 700);
    EXPECT_TRUE(text.contains(longLine));
    // Source lines and instruction lines, nothing else: every source line appears once, in order.
    int next = 0;
    for (const QString &l : text) {
        // A no-break space in front marks an instruction line. Every other line has to be the next
        // source line, so one that is left out or put in the wrong place shifts the comparison.
        if (l.startsWith(QChar(0xA0)))
            continue;
        // Keeps the index inside the source when the listing holds more plain lines than the file.
        ASSERT_LT(next, sourceLines.size());
        EXPECT_EQ(l, sourceLines[next]);
        ++next;
    }
    // The stop's line in the listing is an instruction line at the PC under the MAIN_CALL line.
    ASSERT_GT(line, 0);
    EXPECT_TRUE(text[line - 1].startsWith(QChar(0xA0)));
    int above = line - 1;
    while (above > 0 && text[above - 1].startsWith(QChar(0xA0)))
        --above;
    EXPECT_TRUE(text[above - 1].contains(QStringLiteral("/* MAIN_CALL */")));
    // The way back: the line found from the PC has to lead to the same PC again.
    EXPECT_EQ(s.debugger.addressOfLine(SymbolicDebuggerInterface::MixedMode, 0, document, line), s.pc());
}

namespace {

// "name = value" per reported line, members indented.
class ValueBuilder : public VariableLineReceiver
{
public:
    // As the variable windows answer: pointers on one line, arrays and structures expanded.
    int pointerExpansion(const QString &, const QString &, std::uint32_t, int &) override { return 0; }
    int arrayExpansion(const QString &, const QString &, int &) override { return 2; }
    int structExpansion(const QString &, const QString &) override { return 1; }
    void addValue(const QString &name, const QString &, const ExpressionType &value, const QString &type,
                  std::unique_ptr<VarInfo>) override
    {
        // The name is indented by two spaces for each open structure or array, so a member of a
        // top-level structure starts with two.
        lines << QString(depth * 2, QLatin1Char(' ')) + name + QStringLiteral(" = ") + text(value) +
                     QStringLiteral(" : ") + type;
    }
    int beginStruct(const QString &name, const QString &, const ExpressionType &, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        // The depth is raised after its use, so the opening line keeps the outer indentation and
        // only the members move in. Closing lowers it again without adding a line.
        lines << QString(depth++ * 2, QLatin1Char(' ')) + name + QStringLiteral(" {");
        return 0;
    }
    void endStruct(int) override { --depth; }
    int beginArray(const QString &name, const QString &e, const ExpressionType &v, const QString &t,
                   std::unique_ptr<VarInfo> i, std::uint32_t s) override
    {
        // Arrays are noted exactly like structures. The variable's information is held by a unique
        // pointer and has to be moved on.
        return beginStruct(name, e, v, t, std::move(i), s);
    }
    void endArray(int) override { --depth; }
    static QString text(const ExpressionType &value)
    {
        // Anything but a string is printed as an unsigned number, so a negative value would not
        // appear with a minus sign. The values in these tests are zero or positive.
        return value.kind() == ExpressionType::String ? value.text() : QString::number(value.toUnsigned());
    }
    QStringList lines;
    int depth = 0;
};

} // namespace

TEST(SimulatorExpressions, ValuesOfEachFrameAndOfASourcePosition)
{
    for (const char *program : {"m3_bkpt", "arm9_bkpt"}) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "RECURSE_BOTTOM");
        // n in each recursion frame: 0, 1, 2, 3.
        for (int i = 0; i < 4; ++i) {
            // A new builder for each frame, because the lines add up over calls. The same
            // expression gives a different value only through the frame in the context.
            ValueBuilder b;
            EvaluationContext context;
            context.frame = s.debugger.frame(i);
            ASSERT_TRUE(s.debugger.evaluate(context, QStringLiteral("n"), QStringLiteral("n"), &b));
            EXPECT_EQ(b.lines, QStringList{QStringLiteral("n = %1 : int").arg(i)});
        }
        ValueBuilder sum;
        EvaluationContext top;
        top.frame = s.debugger.frame(0);
        ASSERT_TRUE(s.debugger.evaluate(top, QStringLiteral("sum"), QStringLiteral("global_value + 2"), &sum));
        ASSERT_EQ(sum.lines.size(), 1);
        // global_value is still 5 here, which gives 7. The type of the sum is left open by
        // comparing only the beginning of the line.
        EXPECT_TRUE(sum.lines[0].startsWith(QStringLiteral("sum = 7 : "))) << sum.lines[0].toStdString();
        EXPECT_FALSE(s.debugger.evaluate(top, QStringLiteral("empty"), QString(), &sum));
        // Parameters of frame 1 and the address of a global.
        ValueBuilder parameters;
        s.debugger.parameters(s.debugger.frame(1), &parameters);
        EXPECT_EQ(parameters.lines, QStringList{QStringLiteral("n = 1 : int")});
        ExpressionType address;
        ASSERT_TRUE(s.debugger.evaluateAddress(top, QStringLiteral("counter"), address));
        // The address form yields where the variable is and not its content, so it has to equal
        // the symbol's value.
        EXPECT_EQ(address.toUnsigned(), s.symbol("counter"));
        // An assignment through a frame reaches target memory.
        s.debugger.assignValue(top, QStringLiteral("global_value"), ExpressionType(std::int64_t(11), 4));
        EXPECT_EQ(s.target.readUint32(s.symbol("global_value")), 11u);
        // Read-only, an address expression with side effects writes nothing; the ordinary evaluation does.
        const std::uint32_t before = s.target.readUint32(s.symbol("global_value"));
        // Both texts would change the variable, which holds 11 from the assignment above: to 12 or
        // to 40.
        for (const char *text : {"global_value++", "global_value = 40"}) {
            SCOPED_TRACE(text);
            ExpressionType value;
            // The call may refuse such a text with a parser exception or return normally. Either
            // is accepted, since what counts is that the memory stays the same.
            try {
                s.debugger.evaluateAddressReadOnly(top, QLatin1String(text), value);
            } catch (const ParserException &) {
            }
            EXPECT_EQ(s.target.readUint32(s.symbol("global_value")), before);
        }
        // The counterpart to the loop: the same assignment does reach memory in the ordinary form.
        // Without it, the unchanged value above could also mean that the assignment never works in
        // an address expression.
        ASSERT_TRUE(s.debugger.evaluateAddress(top, QStringLiteral("global_value = 40"), address));
        EXPECT_EQ(s.target.readUint32(s.symbol("global_value")), 40u);
    }
}

TEST(SimulatorBreakpoints, LineExpressionAndDataBreakpointsOfTheDebugger)
{
    Session s("m3_bkpt");
    // A line breakpoint through the debugger, then a data breakpoint on counter that fires on its write.
    DebuggerBreakpoint *line = s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(),
                                                           sourcePath(), markedLine("MIDDLE_CALL"), false, false, 0, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(s.target.breakpointSet().count(), 1);
    EXPECT_THROW(s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sourcePath(), 1,
                                              false, false, 0, 0),
                 DebuggerBreakpointFailure);
    s.debugger.startAt(s.file->entryPoint(), false);
    ASSERT_TRUE(s.waitForStop());
    EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));

    EvaluationContext scope;
    scope.frame = s.debugger.frame(0);
    // Goes in as 0 and comes back as the size found for the expression, 4 bytes for counter.
    std::uint32_t length = 0;
    DebuggerBreakpoint *data = s.debugger.setExpressionBreakpoint(scope, QStringLiteral("counter"), length, 0, true,
                                                                   0, 0, 0, false, false);
    ASSERT_TRUE(data);
    EXPECT_EQ(length, 4u);
    // The debugger returns the general breakpoint type. The cast gives access to the range and
    // fails the test if another kind was made.
    auto *ranged = dynamic_cast<ARMRangedBreakpoint *>(data);
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->start(), s.symbol("counter"));
    // The mask covers two flags and the result must be the write flag alone, so this checks that
    // writing is set and also that executing is not.
    EXPECT_EQ(ranged->flags & (BreakpointFlag::DataWrite | BreakpointFlag::Execute), BreakpointFlag::DataWrite);
    // A register expression names no location; an unequal comparison is refused before parsing.
    EXPECT_EQ(s.debugger.setExpressionBreakpoint(scope, QStringLiteral("@r0"), length, 0, true, 0, 0, 0, false, false),
              nullptr);
    EXPECT_THROW(s.debugger.setDataBreakpoint(scope, QStringLiteral("%%%"), length, 0xFFFFFFFF, 0, false, 1, 0, 2, 0),
                 DebuggerBreakpointFailure);
    // main is code: with auto-detect an execute breakpoint of length 1.
    length = 0;
    auto *onMain = dynamic_cast<ARMRangedBreakpoint *>(s.debugger.setExpressionBreakpoint(
        scope, QStringLiteral("main"), length, 0, true, 1, 0, 0, false, false));
    ASSERT_TRUE(onMain);
    EXPECT_EQ(onMain->length(), 1u);
    EXPECT_TRUE(onMain->flags & BreakpointFlag::Execute);

    // The line breakpoint and the one on main are still set, but both places have been passed, so
    // the next stop should be the write to counter in leaf.
    s.debugger.go();
    ASSERT_TRUE(s.waitForStop());
    EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int leaf"));
    // The variable already holds the new value, so the data breakpoint stops after the write and
    // not before it.
    EXPECT_EQ(s.target.readUint32(s.symbol("counter")), 6u);

    // Besides the empty breakpoint set, the debugger has to report no program file and no frames
    // after this call.
    s.debugger.removeAllBreakpoints();
    EXPECT_EQ(s.target.breakpointSet().count(), 0);
    EXPECT_EQ(s.debugger.programFile(), nullptr);
    EXPECT_EQ(s.debugger.numberOfFrames(), 0);
}
