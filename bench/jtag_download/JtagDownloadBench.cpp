// 256 KiB written and read back through the FT2232 adapter target (USB round trips cost 1 ms each)
// into a modelled Cortex-M3's RAM, four times 64 KiB, beside openocd's load_image and dump_image of
// the same bytes over remote bit-bang on the same model. The last lines give TCK cycles per KiB of
// both, their ratio, and our round trips.

#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "target/jtag/FTD2xxARMTargetInterface.h"
#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/tests/ModelFtdiDriver.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "../ChildRuns.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t Ram = 0x20000000;
constexpr std::uint32_t Piece = 64 * 1024; // the sample board's SRAM
constexpr int Pieces = 4;
constexpr double KiB = Pieces * Piece / 1024.0;

std::vector<std::uint8_t> pieceBytes(int n)
{
    std::vector<std::uint8_t> bytes(Piece);
    std::mt19937 random(1215 + n);
    for (auto &b : bytes)
        b = std::uint8_t(random());
    return bytes;
}

QString boardPath()
{
    return BoardLibrary::pathIn(QStringLiteral(KESTRUN_STAGE_DIR "/targets"), QStringLiteral("Generic_CortexM3"));
}

struct Figures
{
    std::uint64_t tck = 0;
    std::uint64_t roundTrips = 0;
    double seconds = 0;
    bool ok = false;
};

// Ours: the generic FT2232 target over the emulated FTDI library.
Figures ours()
{
    Figures f;
    BoardLibrary board(boardPath());
    if (!board.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(board.error()));
        return f;
    }
    JtagChainModel chain;
    chain.add(std::make_unique<CortexM3TapModel>(board.memory()));
    MpsseModel mpsse(chain);
    mpsse.setResetPins({0x0100, true}, {0x0200, true});
    QTemporaryDir usb;
    QDir().mkpath(usb.filePath("1-1"));
    for (auto [name, text] : {std::pair{"idVendor", "0403"}, std::pair{"idProduct", "6010"}}) {
        QFile file(usb.filePath(QStringLiteral("1-1/") + QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    setUsbDeviceRoot(usb.path());
    ModelFtdiDriver driver({{0x04036010, "FT01A", "Dual RS232 A", &mpsse}});
    GenericFT2232TargetInterface target(nullptr);
    target.setProperty("outputValue", "0x0308");
    target.setProperty("outputDirection", "0x030B");
    target.setProperty("trstMask", "0x0100");
    target.setDebugInterfaceType(ARMTargetInterface::ADIv5);
    try {
        target.connect();
        mpsse.setLatency(std::chrono::milliseconds(1));
        const std::uint64_t tck0 = mpsse.tckCycles(), trips0 = mpsse.roundTrips();
        QElapsedTimer timer;
        timer.start();
        f.ok = true;
        std::vector<std::uint8_t> back(Piece);
        for (int n = 0; n < Pieces; ++n) {
            const std::vector<std::uint8_t> bytes = pieceBytes(n);
            target.writeBlock(Ram, Piece, bytes.data());
            target.readBlock(Ram, Piece, back.data());
            f.ok = f.ok && back == bytes;
        }
        f.seconds = timer.nsecsElapsed() / 1e9;
        f.tck = mpsse.tckCycles() - tck0;
        f.roundTrips = mpsse.roundTrips() - trips0;
        target.disconnect();
    } catch (const HException &e) {
        std::fprintf(stderr, "FT2232 target: %s\n", e.message().c_str());
        f.ok = false;
    }
    setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
    return f;
}

// openocd over remote bit-bang: the cycles of a run with the transfers less those of one without.
Figures openocd(const QTemporaryDir &files)
{
    auto run = [&](bool transfers, bool *matched) -> std::uint64_t {
        BoardLibrary board(boardPath());
        if (!board.ok())
            return 0;
        JtagChainModel chain;
        chain.add(std::make_unique<CortexM3TapModel>(board.memory()));
        RemoteBitbangServer server(chain);
        if (!server.start())
            return 0;
        QString commands = QStringLiteral("gdb_port disabled; tcl_port disabled; telnet_port disabled; adapter driver remote_bitbang; remote_bitbang host 127.0.0.1; "
                                          "remote_bitbang port %1; transport select jtag; adapter speed 1000; "
                                          "jtag newtap cm3 dap -irlen 4 -expected-id 0x3ba00477; "
                                          "dap create cm3.dapx -chain-position cm3.dap; "
                                          "target create cm3.cpu cortex_m -dap cm3.dapx; init; halt; ")
                               .arg(server.port());
        for (int n = 0; transfers && n < Pieces; ++n)
            commands += QStringLiteral("load_image %1 0x20000000 bin; dump_image %2 0x20000000 %3; ")
                            .arg(files.filePath(QStringLiteral("piece%1.bin").arg(n)),
                                 files.filePath(QStringLiteral("back%1.bin").arg(n)))
                            .arg(Piece);
        commands += QStringLiteral("shutdown");
        runProcess({"openocd", "-c", commands.toStdString()});
        server.stop();
        std::lock_guard<std::recursive_mutex> lock(chain.mutex());
        if (matched) {
            *matched = true;
            for (int n = 0; n < Pieces; ++n) {
                QFile back(files.filePath(QStringLiteral("back%1.bin").arg(n)));
                const std::vector<std::uint8_t> bytes = pieceBytes(n);
                *matched = *matched && back.open(QIODevice::ReadOnly) &&
                           back.readAll() == QByteArray(reinterpret_cast<const char *>(bytes.data()), int(Piece));
            }
        }
        return chain.clocks();
    };
    Figures f;
    const std::uint64_t base = run(false, nullptr);
    QElapsedTimer timer;
    timer.start();
    const std::uint64_t all = run(true, &f.ok);
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.tck = all > base ? all - base : 0;
    return f;
}

void FT2232Download256KiB(benchmark::State &state)
{
    for (auto _ : state) {
        const Figures f = ours();
        if (!f.ok)
            state.SkipWithError("transfer failed");
        state.counters["TCK/KiB"] = double(f.tck) / KiB;
        state.counters["round trips"] = double(f.roundTrips);
    }
}
BENCHMARK(FT2232Download256KiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QTemporaryDir files;
    for (int n = 0; n < Pieces; ++n) {
        QFile piece(files.filePath(QStringLiteral("piece%1.bin").arg(n)));
        const std::vector<std::uint8_t> bytes = pieceBytes(n);
        if (piece.open(QIODevice::WriteOnly))
            piece.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    }
    const Figures a = ours();
    const Figures b = openocd(files);
    std::printf("FT2232 target, 256 KiB down and back: %.0f TCK/KiB, %llu round trips (%.1f per KiB), %.2f s "
                "with 1 ms a round trip%s\n",
                double(a.tck) / KiB, static_cast<unsigned long long>(a.roundTrips), double(a.roundTrips) / KiB,
                a.seconds, a.ok ? "" : " (DATA MISMATCH)");
    std::printf("openocd load_image/dump_image over remote bit-bang: %.0f TCK/KiB, %.2f s%s\n", double(b.tck) / KiB,
                b.seconds, b.ok ? "" : " (DATA MISMATCH or openocd failed)");
    std::printf("ratio (ours/openocd TCK cycles) %.2f (goal at most 1.50)\n",
                b.tck ? double(a.tck) / double(b.tck) : 0.0);
    benchmark::Shutdown();
    return 0;
}
