// Memory reads of the modelled ARM7TDMI's RAM through the Wiggler target: through the driver's
// service on its socket, through the driver in this process, and openocd's dump_image over remote
// bit-bang on the same model. The last lines give KiB/s of each (least, median and most of several
// rounds, in each the two roads taking turns block by block), the requests and the answers waited
// for per KiB through the service, and the ratios. WENDRIK_BENCH_ROUNDS sets the rounds;
// WENDRIK_BENCH_TRACE prints the times of each round.
//
// The program keeps to the processor it starts on (WENDRIK_BENCH_PIN=0 lets it roam): on a
// shared virtual machine processors differ in speed from moment to moment, and unpinned the two
// roads' working threads land on different ones. On one processor the socket's cost is all of
// its own work, none of it hidden by a second processor.
#include "target/jtag/parallel/tests/WigglerBench.h"

#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/Process.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <vector>

namespace {

constexpr std::uint32_t Ram = 0x40000000;
constexpr std::uint32_t Bytes = 32 * 1024;

QString boardPath()
{
    return BoardLibrary::pathIn(QStringLiteral(KESTRUN_STAGE_DIR "/targets"), QStringLiteral("Generic_ARM7TDMI"));
}

std::vector<std::uint8_t> pattern()
{
    std::vector<std::uint8_t> b(Bytes);
    for (std::uint32_t i = 0; i < Bytes; ++i)
        b[i] = std::uint8_t(i * 131 + (i >> 9));
    return b;
}

struct Figures
{
    double seconds = 0;
    bool ok = false;
    double kibPerSecond() const { return seconds > 0 ? Bytes / 1024.0 / seconds : 0; }
};

// One road of ours: a board, its modelled ARM7TDMI and the Wiggler target connected and halted
// through a rig, kept for a run of reads.
class Road
{
public:
    Road(WigglerRig::Road road, bool fast) : m_board(boardPath()), m_bytes(pattern())
    {
        if (!m_board.ok())
            return;
        m_board.memory().writeBytes(Ram, Bytes, m_bytes.data());
        m_chain.add(std::make_unique<Arm7TdmiTapModel>(m_board.memory())).resetCore();
        m_rig = std::make_unique<WigglerRig>(m_chain, road);
        if (!m_rig->started)
            return;
        notCortexM = true;
        try {
            m_target = std::make_unique<WigglerModelTarget>(*m_rig, ARMTargetInterface::ARM7TDI);
            m_target->connect();
            m_target->stop(false);
            if (fast)
                m_target->setFastMemoryAccessesEnabled(true);
        } catch (const HException &e) {
            std::fprintf(stderr, "Wiggler target: %s\n", e.message().c_str());
            m_target.reset();
        }
    }
    ~Road()
    {
        if (m_target && m_target->isConnected())
            m_target->disconnect();
    }
    // The block of the 32 KiB at offset (at most a maximum-sized block, as a debugger reads them),
    // read and timed.
    Figures read(std::uint32_t offset, std::uint32_t n)
    {
        Figures f;
        if (!m_target)
            return f;
        std::vector<std::uint8_t> back(n);
        try {
            QElapsedTimer timer;
            timer.start();
            m_target->readBlock(Ram + offset, n, back.data());
            f.seconds = timer.nsecsElapsed() / 1e9;
            f.ok = std::equal(back.begin(), back.end(), m_bytes.begin() + offset);
        } catch (const HException &e) {
            std::fprintf(stderr, "Wiggler target: %s\n", e.message().c_str());
        }
        return f;
    }
    // The 32 KiB read once.
    Figures read()
    {
        Figures all;
        all.ok = true;
        for (std::uint32_t a = 0; a < Bytes; a += ARMWigglerTargetInterface::TransferSize) {
            const Figures f = read(a, std::min(ARMWigglerTargetInterface::TransferSize, Bytes - a));
            all.seconds += f.seconds;
            all.ok = all.ok && f.ok;
        }
        return all;
    }
    std::uint64_t requests() const { return m_target ? wigglerEngineData(&m_target->engine())->requests : 0; }
    std::uint64_t waits() const { return m_target ? wigglerEngineData(&m_target->engine())->waits : 0; }

private:
    BoardLibrary m_board;
    std::vector<std::uint8_t> m_bytes;
    JtagChainModel m_chain;
    std::unique_ptr<WigglerRig> m_rig;
    std::unique_ptr<WigglerModelTarget> m_target;
};

// openocd: the time of a run with the dump less that of one without.
Figures openocd(const QTemporaryDir &files)
{
    auto run = [&](bool dump, bool *matched) {
        BoardLibrary board(boardPath());
        if (!board.ok())
            return 0.0;
        const std::vector<std::uint8_t> bytes = pattern();
        board.memory().writeBytes(Ram, Bytes, bytes.data());
        JtagChainModel chain;
        chain.add(std::make_unique<Arm7TdmiTapModel>(board.memory())).resetCore();
        RemoteBitbangServer server(chain);
        if (!server.start())
            return 0.0;
        QString commands = QStringLiteral("gdb_port disabled; tcl_port disabled; telnet_port disabled; adapter driver remote_bitbang; remote_bitbang host 127.0.0.1; "
                                          "remote_bitbang port %1; transport select jtag; adapter speed 1000; "
                                          "jtag newtap arm7 cpu -irlen 4 -expected-id 0x3f0f0f0f; "
                                          "target create arm7.core arm7tdmi -chain-position arm7.cpu; init; halt; ")
                               .arg(server.port());
        const QString back = files.filePath(QStringLiteral("back.bin"));
        if (dump)
            commands += QStringLiteral("dump_image %1 0x%2 %3; ").arg(back).arg(Ram, 0, 16).arg(Bytes);
        commands += QStringLiteral("shutdown");
        QStringList out, err;
        RunOptions options;
        options.stdoutLines = &out;
        options.stderrLines = &err;
        QElapsedTimer timer;
        timer.start();
        runProcess({QStringLiteral("openocd"), QStringLiteral("-c"), commands}, options);
        const double seconds = timer.nsecsElapsed() / 1e9;
        server.stop();
        if (matched) {
            QFile f(back);
            *matched = f.open(QIODevice::ReadOnly)
                       && f.readAll() == QByteArray(reinterpret_cast<const char *>(bytes.data()), int(Bytes));
        }
        return seconds;
    };
    Figures f;
    const double base = run(false, nullptr);
    const double all = run(true, &f.ok);
    f.seconds = all > base ? all - base : 0;
    return f;
}

void WigglerServiceRead32KiB(benchmark::State &state)
{
    Road road(WigglerRig::Socket, false);
    for (auto _ : state) {
        const Figures f = road.read();
        if (!f.ok)
            state.SkipWithError("read failed");
        state.counters["KiB/s"] = f.kibPerSecond();
    }
}
BENCHMARK(WigglerServiceRead32KiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Least, median and most of a run of figures.
struct Spread
{
    double least = 0, median = 0, most = 0;
};

Spread spread(std::vector<double> v)
{
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.least = v.front();
    s.most = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

// Rounds of both roads: in each, the two take turns block by block (which goes first
// alternating) reading the 32 KiB a few times, so a change in the machine's load falls on both
// alike. Each road's KiB/s and the socket's cost over in process per round, in per cent, and the
// cost of each block over its partner's (a burst of load on the host then spoils a pair or two,
// not a round).
constexpr int ReadsPerRound = 4;

struct Comparison
{
    std::vector<double> service, library, cost, pairCost;
    double requestsPerKiB = 0, waitsPerKiB = 0;
    bool ok = true;
};

Comparison compare(int rounds, bool fast)
{
    Comparison c;
    Road socket(WigglerRig::Socket, fast), inProcess(WigglerRig::InProcess, fast);
    const std::uint64_t requests = socket.requests(), waits = socket.waits();
    unsigned turn = 0;
    for (int i = 0; i < rounds; ++i) {
        double s = 0, l = 0;
        for (int k = 0; k < ReadsPerRound; ++k)
            for (std::uint32_t a = 0; a < Bytes; a += ARMWigglerTargetInterface::TransferSize) {
                const std::uint32_t n = std::min(ARMWigglerTargetInterface::TransferSize, Bytes - a);
                const bool socketFirst = turn++ % 2 == 0;
                const Figures x = (socketFirst ? socket : inProcess).read(a, n);
                const Figures y = (socketFirst ? inProcess : socket).read(a, n);
                c.ok = c.ok && x.ok && y.ok;
                const double ss = socketFirst ? x.seconds : y.seconds, ls = socketFirst ? y.seconds : x.seconds;
                c.pairCost.push_back(ls > 0 ? 100 * (ss / ls - 1) : 0);
                s += ss;
                l += ls;
            }
        const double kib = ReadsPerRound * Bytes / 1024.0;
        c.service.push_back(s > 0 ? kib / s : 0);
        c.library.push_back(l > 0 ? kib / l : 0);
        c.cost.push_back(l > 0 ? 100 * (s / l - 1) : 0);
        if (qEnvironmentVariableIsSet("WENDRIK_BENCH_TRACE"))
            std::fprintf(stderr, "round %d: service %.1f ms, in process %.1f ms\n", i, s * 1e3, l * 1e3);
    }
    const double kib = double(rounds) * ReadsPerRound * Bytes / 1024.0;
    c.requestsPerKiB = double(socket.requests() - requests) / kib;
    c.waitsPerKiB = double(socket.waits() - waits) / kib;
    return c;
}

void printSpread(const char *what, const std::vector<double> &v, const char *unit)
{
    const Spread s = spread(v);
    std::printf("%s: %.1f %s median (least %.1f, most %.1f)\n", what, s.median, unit, s.least, s.most);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QTemporaryDir files;
    int pinned = -1;
    if (qEnvironmentVariable("WENDRIK_BENCH_PIN") != QLatin1String("0")) {
        const int cpu = sched_getcpu();
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (cpu >= 0 && sched_setaffinity(0, sizeof set, &set) == 0)
            pinned = cpu;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("WENDRIK_BENCH_ROUNDS") ?: 9);
    const Comparison normal = compare(rounds, false);
    // The same with fast memory accesses (no wait for the core after each load).
    const Comparison fast = compare(rounds, true);
    const Figures peer = openocd(files);
    auto mark = [](bool ok) { return ok ? "" : " (DATA MISMATCH or failed)"; };
    std::printf("%d rounds of %d reads of %u KiB on each road%s, ", rounds, ReadsPerRound, Bytes / 1024,
                mark(normal.ok && fast.ok));
    if (pinned >= 0)
        std::printf("all on processor %d\n", pinned);
    else
        std::printf("on any processor\n");
    printSpread("Wiggler target through the driver's service", normal.service, "KiB/s");
    printSpread("Wiggler target, driver in process", normal.library, "KiB/s");
    std::printf("requests per KiB: %.1f, answers waited for per KiB: %.2f\n", normal.requestsPerKiB, normal.waitsPerKiB);
    std::printf("openocd dump_image over remote bit-bang (one run): %.1f KiB/s%s\n", peer.kibPerSecond(), mark(peer.ok));
    printSpread("socket cost over in process per round", normal.cost, "%");
    printSpread("socket cost over in process per block", normal.pairCost, "%");
    std::printf("socket cost over in process %.1f %% (goal under 10 %%)\n", spread(normal.pairCost).median);
    printSpread("with fast memory accesses: service", fast.service, "KiB/s");
    printSpread("with fast memory accesses: in process", fast.library, "KiB/s");
    printSpread("with fast memory accesses: socket cost per round", fast.cost, "%");
    printSpread("with fast memory accesses: socket cost per block", fast.pairCost, "%");
    const double peerRate = peer.kibPerSecond();
    std::printf("ratio (service/openocd KiB/s) %.2f median, %.2f least (goal at least 5)\n",
                peerRate > 0 ? spread(normal.service).median / peerRate : 0.0,
                peerRate > 0 ? spread(normal.service).least / peerRate : 0.0);
    benchmark::Shutdown();
    return 0;
}
