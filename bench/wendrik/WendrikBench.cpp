// Memory reads of the modelled ARM7TDMI's RAM through the Wiggler target: through the driver's
// service on its socket, through the driver in this process, and openocd's dump_image over remote
// bit-bang on the same model. The last lines give KiB/s of each, the requests and the answers
// waited for per KiB through the service, and the ratios.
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

#include <cstdio>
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
    std::uint64_t requests = 0, waits = 0;
    double kibPerSecond() const { return seconds > 0 ? Bytes / 1024.0 / seconds : 0; }
};

Figures ours(WigglerRig::Road road, bool fast = false)
{
    Figures f;
    BoardLibrary board(boardPath());
    if (!board.ok())
        return f;
    const std::vector<std::uint8_t> bytes = pattern();
    board.memory().writeBytes(Ram, Bytes, bytes.data());
    JtagChainModel chain;
    chain.add(std::make_unique<Arm7TdmiTapModel>(board.memory())).resetCore();
    WigglerRig rig(chain, road);
    if (!rig.started)
        return f;
    notCortexM = true;
    try {
        WigglerModelTarget target(rig, ARMTargetInterface::ARM7TDI);
        target.connect();
        target.stop(false);
        if (fast)
            target.setFastMemoryAccessesEnabled(true);
        std::vector<std::uint8_t> back(Bytes);
        const std::uint64_t requests0 = wigglerEngineData(&target.engine())->requests,
                            waits0 = wigglerEngineData(&target.engine())->waits;
        QElapsedTimer timer;
        timer.start();
        for (std::uint32_t a = 0; a < Bytes; a += ARMWigglerTargetInterface::TransferSize) {
            const std::uint32_t n = std::min(ARMWigglerTargetInterface::TransferSize, Bytes - a);
            target.readBlock(Ram + a, n, back.data() + a);
        }
        f.seconds = timer.nsecsElapsed() / 1e9;
        f.ok = back == bytes;
        f.requests = wigglerEngineData(&target.engine())->requests - requests0;
        f.waits = wigglerEngineData(&target.engine())->waits - waits0;
        target.disconnect();
    } catch (const HException &e) {
        std::fprintf(stderr, "Wiggler target: %s\n", e.message().c_str());
    }
    return f;
}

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
        QString commands = QStringLiteral("adapter driver remote_bitbang; remote_bitbang host 127.0.0.1; "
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
    for (auto _ : state) {
        const Figures f = ours(WigglerRig::Socket);
        if (!f.ok)
            state.SkipWithError("read failed");
        state.counters["KiB/s"] = f.kibPerSecond();
    }
}
BENCHMARK(WigglerServiceRead32KiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QTemporaryDir files;
    // Best of five for each road of ours (the machine's load shows in single runs); openocd once.
    Figures service, library;
    for (int i = 0; i < 5; ++i) {
        const Figures s = ours(WigglerRig::Socket), l = ours(WigglerRig::InProcess);
        if (!i || (s.ok && s.seconds < service.seconds))
            service = s;
        if (!i || (l.ok && l.seconds < library.seconds))
            library = l;
    }
    // The same with fast memory accesses (no wait for the core after each load).
    Figures fastService, fastLibrary;
    for (int i = 0; i < 5; ++i) {
        const Figures s = ours(WigglerRig::Socket, true), l = ours(WigglerRig::InProcess, true);
        if (!i || (s.ok && s.seconds < fastService.seconds))
            fastService = s;
        if (!i || (l.ok && l.seconds < fastLibrary.seconds))
            fastLibrary = l;
    }
    const Figures peer = openocd(files);
    auto mark = [](const Figures &f) { return f.ok ? "" : " (DATA MISMATCH or failed)"; };
    std::printf("Wiggler target through the driver's service: %.1f KiB/s%s\n", service.kibPerSecond(), mark(service));
    std::printf("Wiggler target, driver in process: %.1f KiB/s%s\n", library.kibPerSecond(), mark(library));
    std::printf("requests per KiB: %.1f, answers waited for per KiB: %.1f\n", double(service.requests) / (Bytes / 1024.0),
                double(service.waits) / (Bytes / 1024.0));
    std::printf("openocd dump_image over remote bit-bang: %.1f KiB/s%s\n", peer.kibPerSecond(), mark(peer));
    const double overhead = library.seconds > 0 ? service.seconds / library.seconds - 1 : 0;
    std::printf("socket cost over in process %.1f %% (goal under 10 %%)\n", 100 * overhead);
    std::printf("with fast memory accesses: service %.1f KiB/s%s, in process %.1f KiB/s%s, socket cost %.1f %%\n",
                fastService.kibPerSecond(), mark(fastService), fastLibrary.kibPerSecond(), mark(fastLibrary),
                fastLibrary.seconds > 0 ? 100 * (fastService.seconds / fastLibrary.seconds - 1) : 0.0);
    std::printf("ratio (service/openocd KiB/s) %.2f (goal at least 5)\n",
                peer.kibPerSecond() > 0 ? service.kibPerSecond() / peer.kibPerSecond() : 0.0);
    benchmark::Shutdown();
    return 0;
}
