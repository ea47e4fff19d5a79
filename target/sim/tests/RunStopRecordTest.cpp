// Where the simulator target stops, and with which registers, on the debugger's side-by-side
// programs: at an execute breakpoint, after a number of single instructions, on a stop requested by
// another thread while the program spins in its closing loop, and at a data watchpoint. The stops
// are held in data/stops/<program>.txt; KESTRUN_RECORD_STOPS=1 writes them afresh from the core
// under test instead of comparing (do that only on a core known to be right).
#include "RunTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using runtest::Session;

namespace {

struct SideProgram
{
    const char *name;
    bool cortexM3;
    const char *breakpoints[2]; // functions
    const char *watched;        // a variable the program writes
};

const SideProgram sidePrograms[] = {
    {"side_arm7_O0", false, {"leaf", "long_line"}, "counter"},
    {"side_arm7thumb_O0", false, {"leaf", "long_line"}, "counter"},
    {"side_m3_O0", true, {"leaf", "long_line"}, "counter"},
    {"side_arm7_O2", false, {"leaf", "recurse"}, "sink"},
    {"side_arm7thumb_O2", false, {"leaf", "recurse"}, "sink"},
    {"side_m3_O2", true, {"leaf", "recurse"}, "sink"},
};

// One stop: the scenario, its number in it, the instructions executed (-1: not deterministic) and
// r0-r15 and the status register.
struct Stop
{
    QString scenario;
    int index = 0;
    qint64 count = -1;
    std::vector<std::uint32_t> registers;

    QString line() const
    {
        QString text = QStringLiteral("%1 %2 %3").arg(scenario).arg(index).arg(count);
        for (std::uint32_t r : registers)
            text += QStringLiteral(" %1").arg(r, 8, 16, QLatin1Char('0'));
        return text;
    }
};

struct SideSession : Session
{
    explicit SideSession(const SideProgram &p)
        : Session(p.cortexM3 ? runtest::boardLibrary("Generic_CortexM3") : QStringLiteral(DEBUGGER_SIDE_BOARD),
                  p.cortexM3 ? "v7M" : "v4T", p.cortexM3 ? "Cortex-M3" : "ARM7TDMI", p.cortexM3 ? "ADIv5" : "ARM7TDI")
    {
        connect();
        const QString elf = QStringLiteral(SIDE_PROGRAMS "/") + QLatin1String(p.name) + QStringLiteral(".elf");
        download(elf);
        target.reset(true, false);
        // As the debugger starts a program: unknown registers 0, the PC on the entry point.
        for (int n = 0; n <= 12; ++n)
            target.registers()->setCurrentRegister(n, 0);
        const std::uint32_t entry = image->entryPoint();
        if (entry & 1)
            target.registers()->setThumb(true);
        target.registers()->setCurrentRegister(15, entry & ~1u);
    }
    Stop stop(const char *scenario, int index, bool counted = true)
    {
        return {QLatin1String(scenario), index, counted ? qint64(target.executionCount()) : -1, registers()};
    }
};

// Stops that must recur; a run the watchdog had to end is a failure of its own.
std::vector<Stop> recordStops(const SideProgram &p, QStringList *failures)
{
    std::vector<Stop> stops;

    {
        SideSession s(p);
        for (const char *function : p.breakpoints)
            s.breakAt(s.symbol(function));
        for (int i = 0; i < 3; ++i) {
            if (!s.go())
                *failures << QStringLiteral("breakpoint run %1 did not stop").arg(i);
            stops.push_back(s.stop("breakpoint", i));
        }
    }
    {
        SideSession s(p);
        int done = 0;
        for (int n : {1, 2, 17, 250, 1000, 3000}) {
            for (; done < n; ++done)
                s.target.step();
            stops.push_back(s.stop("steps", n));
        }
    }
    {
        SideSession s(p);
        s.breakAt(s.symbol(p.watched), BreakpointFlag::DataWrite, 4);
        for (int i = 0; i < 3; ++i) {
            if (!s.go())
                *failures << QStringLiteral("watchpoint run %1 did not stop").arg(i);
            stops.push_back(s.stop("watchpoint", i));
        }
    }
    {
        // The program ends in a branch to itself, long before the request comes.
        SideSession s(p);
        std::thread requester([&s] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            s.target.stop(false);
        });
        const bool stopped = s.go(20000);
        requester.join();
        if (!stopped)
            *failures << QStringLiteral("the requested stop did not end the run");
        const std::uint32_t pc = s.reg(15);
        const bool thumb = p.cortexM3 || (s.reg(16) & 0x20);
        const std::uint32_t code = s.word(pc & ~3u) >> (thumb ? 8 * (pc & 2) : 0);
        const bool selfBranch = thumb ? ((code & 0xFFFF) == 0xE7FE || code == 0xBFFEF7FF) : code == 0xEAFFFFFE;
        if (!selfBranch)
            *failures << QStringLiteral("the requested stop is not in the closing loop: pc %1").arg(pc, 0, 16);
        stops.push_back(s.stop("request", 0, false));
    }
    return stops;
}

QString fixturePath(const SideProgram &p)
{
    return QStringLiteral(STOP_FIXTURES "/") + QLatin1String(p.name) + QStringLiteral(".txt");
}

class RecordedStops : public ::testing::TestWithParam<SideProgram>
{
};

TEST_P(RecordedStops, EveryStopComesAtTheRecordedInstructionWithTheRecordedRegisters)
{
    const SideProgram &p = GetParam();
    QStringList failures;
    std::vector<Stop> stops;
    try {
        stops = recordStops(p, &failures);
    } catch (const HException &e) {
        FAIL() << e.message();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    QStringList lines;
    for (const Stop &s : stops)
        lines << s.line();

    QFile file(fixturePath(p));
    if (qEnvironmentVariableIntValue("KESTRUN_RECORD_STOPS")) {
        QDir().mkpath(QStringLiteral(STOP_FIXTURES));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&file) << "# scenario number instructions r0-r15 status\n" << lines.join(QLatin1Char('\n')) << '\n';
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << "no recorded stops in " << file.fileName().toStdString() << " (KESTRUN_RECORD_STOPS=1 records them)";
    QStringList recorded;
    for (const QString &line : QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('#')))
            recorded << line;
    ASSERT_EQ(recorded.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), recorded[i].toStdString()) << "stop " << i;
}

INSTANTIATE_TEST_SUITE_P(SidePrograms, RecordedStops, ::testing::ValuesIn(sidePrograms),
                         [](const ::testing::TestParamInfo<SideProgram> &info) {
                             return std::string(info.param.name);
                         });

// The trace switched on at a stop part way holds what the trace of a run with it on from the start
// holds for the same instructions.
TEST(TraceSwitch, TraceSwitchedOnAtAStopEqualsTheEndOfATraceOnFromTheStart)
{
    for (const SideProgram &p : {sidePrograms[0], sidePrograms[1], sidePrograms[2]}) {
        SCOPED_TRACE(p.name);
        runtest::reportingFailures([&] {
            SideSession reference(p);
            reference.target.setTraceWrap(true);
            reference.target.setTraceEnabled(true);
            reference.target.clearTrace();
            reference.breakAt(reference.symbol("long_line"));
            ASSERT_TRUE(reference.go());
            const std::vector<std::uint32_t> full = reference.target.trace();

            SideSession s(p);
            s.target.setTraceEnabled(false);
            s.breakAt(s.symbol("recurse"));
            ASSERT_TRUE(s.go());
            s.target.breakpointSet().removeAll(false);
            s.target.setTraceWrap(true);
            s.target.clearTrace();
            s.target.setTraceEnabled(true);
            s.breakAt(s.symbol("long_line"));
            ASSERT_TRUE(s.go());
            const std::vector<std::uint32_t> part = s.target.trace();
            EXPECT_EQ(s.registers(), reference.registers());
            ASSERT_FALSE(part.empty());
            ASSERT_LE(part.size(), full.size());
            EXPECT_EQ(part, std::vector<std::uint32_t>(full.end() - std::ptrdiff_t(part.size()), full.end()));
            EXPECT_EQ(s.target.executionCount(), reference.target.executionCount());
        });
    }
}

} // namespace
