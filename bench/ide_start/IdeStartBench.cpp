// F5 on the built sample (Hello, "Cortex-M3 Debug") until the IDE shows the stop at main, beside
// gdb-multiarch's file, load, break main and continue: on the simulator beside qemu-system-arm, and
// through the generic FT2232 target over the modelled board (1 ms a USB round trip) beside openocd
// over remote bit-bang on the same model (its own ports off, so that runs beside it do not collide),
// the sample linked to run from RAM. Each side's runs in turns
// with the peer's (--pairs N, 9 by default), printed as medians with the pairs' ratios.
#include "bench/IdeBench.h"
#include "editors/codeedit/CodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/debug/TargetWindow.h"
#include "target/TargetInterface.h"
#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/tests/ModelFtdiDriver.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"
#include "tools/testsupport/CopyTree.h"
#include "ui/widgets/VeskAction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

QString boardPath()
{
    return BoardLibrary::pathIn(QStringLiteral(KESTRUN_STAGE_DIR "/targets"), QStringLiteral("Generic_CortexM3"));
}

// gdb's milliseconds from reading the ELF to the stop at main, timed inside gdb; -1 when it did not
// get there. remote: the command after "target remote".
double gdbToMainMs(const QString &elf, const QString &remote)
{
    const double ms = gdbScriptMs(QStringLiteral("set pagination off\nset confirm off\nset debuginfod enabled off\n"
                                                 // A loaded machine may keep the stub from answering within gdb's 2 seconds.
                                                 "set remotetimeout 60\n"
                                                 "python\nimport time\nt = time.perf_counter()\n"
                                                 "gdb.execute('file %1')\ngdb.execute('target remote %2')\ngdb.execute('load')\n"
                                                 "gdb.execute('break main')\ngdb.execute('continue')\n"
                                                 // gdb does not answer the debug I/O library's requests: each one's
                                                 // breakpoint instruction is stepped over.
                                                 "while gdb.selected_frame().name() == '__dbgio_request':\n"
                                                 "    gdb.execute('set $pc = $pc + 2')\n    gdb.execute('continue')\n"
                                                 "frame = gdb.selected_frame()\n"
                                                 "if frame.name() == 'main':\n"
                                                 "    print('@@@%f' % ((time.perf_counter() - t) * 1000.0))\n"
                                                 "end\nkill\nquit\n")
                                      .arg(elf, remote));
    if (ms < 0)
        std::fprintf(stderr, "gdb did not stop at main\n");
    return ms;
}

double gdbQemuMs(const QString &elf)
{
    // The image is also given to qemu so that the vector table holds the stack pointer at reset.
    return gdbToMainMs(elf,
                       QStringLiteral("| exec %1 -M lm3s6965evb -nographic -monitor none -serial none -S -gdb stdio "
                                      "-kernel %2")
                           .arg(QStringLiteral(BENCH_QEMU), elf));
}

// openocd over remote bit-bang on a fresh model of the board, gdb talking to it through a pipe.
double gdbOpenocdMs(const QString &elf, const QString &folder)
{
    BoardLibrary board(boardPath());
    if (!board.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(board.error()));
        return -1;
    }
    JtagChainModel chain;
    chain.add(std::make_unique<CortexM3TapModel>(board.memory()));
    RemoteBitbangServer server(chain);
    if (!server.start()) {
        std::fprintf(stderr, "remote bit-bang: %s\n", server.error().c_str());
        return -1;
    }
    const double ms = gdbToMainMs(
        elf,
        QStringLiteral("| exec %1 -c \"gdb_port pipe\" -c \"tcl_port disabled\" -c \"telnet_port disabled\" -c \"log_output %2/openocd.log\" -c \"adapter driver "
                       "remote_bitbang\" -c \"remote_bitbang host 127.0.0.1\" -c \"remote_bitbang port %3\" -c "
                       "\"transport select jtag\" -c \"adapter speed 1000\" -c \"jtag newtap cm3 dap -irlen 4 "
                       "-expected-id 0x3ba00477\" -c \"dap create cm3.dapx -chain-position cm3.dap\" -c \"target "
                       "create cm3.cpu cortex_m -dap cm3.dapx\"")
            .arg(QStringLiteral(BENCH_OPENOCD), folder)
            .arg(server.port()));
    server.stop();
    if (ms < 0) {
        QFile log(folder + QStringLiteral("/openocd.log"));
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "openocd:\n%s\n", log.readAll().right(3000).constData());
    }
    return ms;
}

// The sample's Cortex-M3 configurations linked to run from RAM: the modelled board's flash takes no
// writes through the debug port, so that neither side needs a flash loader.
bool placeInRam(const QString &solution)
{
    QFile f(solution);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray text = f.readAll();
    const QByteArray flash = "Generic_CortexM3/flash_placement.xml";
    if (!text.contains(flash))
        return false;
    text.replace(flash, "Generic_CortexM3/ram_placement.xml");
    f.resize(0);
    f.write(text);
    return true;
}

QAction *action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

// Ends the session; the editing layout it brings back is laid out and drawn before the next start,
// as it is before a user presses F5 again.
void stopDebugging(KestrunMainWindow &window)
{
    window.debugStopClicked();
    waitUntil([&] { return window.runState() == 0; }, 30000);
    QCoreApplication::processEvents();
}

// F5 until the stop at main is shown in main.c; the session is ended after. -1 when it did not stop.
double startToMainMs(KestrunMainWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    actionTable->DebugStartActive->activate();
    const bool stopped = waitUntil([&] { return window.runState() == 3; }, 120000);
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const int state = window.runState();
    bool atMain = false;
    for (CodeEdit *edit : window.codeEditors())
        if (edit->executionLine() >= 0)
            atMain = edit->path().fileName() == QStringLiteral("main.c");
    stopDebugging(window);
    if (!stopped || !atMain)
        std::fprintf(stderr, "bench_ide_start: F5 %s (after %.0f ms, run state %d)\n",
                     stopped ? "stopped outside main.c" : "did not stop", ms, state);
    return stopped && atMain ? ms : -1;
}

void printPairs(const char *what, const char *peer, const Pairs &pairs)
{
    std::printf("%s: %.1f ms, %s: %.1f ms, medians, %s (goal at most 0.50)\n", what, pairs.ours, peer, pairs.theirs,
                pairs.text().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const int pairs = pairsOption(argc, argv, 9);
    QTemporaryDir work;
    useBenchFolders(work);
    QApplication app(argc, argv);
    BenchIdeEnvironment environment(true);
    if (!environment.loaded)
        return 1;
    int status = 0;
    {
        BenchIde ide(1280, 900);
        KestrunMainWindow &window = ide.window;

        const QString sample = work.filePath(QStringLiteral("Hello"));
        copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), sample);
        const QString solution = sample + QStringLiteral("/Hello.vzp");
        window.openSolution(solution);
        window.setActiveProject(QStringLiteral("Hello"));
        window.setBuildConfiguration(QStringLiteral("Cortex-M3 Debug"));
        if (!window.build(7)) {
            std::fprintf(stderr, "bench_ide_start: the sample did not build\n");
            return 1;
        }
        // gdb gets the same image at a path without spaces.
        const QString elf = work.filePath(QStringLiteral("Hello.elf"));
        QFile::copy(sample + QStringLiteral("/Cortex-M3 Debug/Hello.elf"), elf);

        // The simulator, beside qemu.
        const Pairs sim = alternatePairs(pairs, [&] { return startToMainMs(window); }, [&] { return gdbQemuMs(elf); });
        if (!sim.ok)
            status = 1;
        printPairs("F5 to main on the simulator", "gdb-multiarch load, break main, continue on qemu", sim);

        // The generic FT2232 target over the modelled board, beside openocd over remote bit-bang, on
        // the sample built to run from RAM.
        window.closeSolution();
        if (!placeInRam(solution)) {
            std::fprintf(stderr, "bench_ide_start: the sample has no flash placement to change\n");
            return 1;
        }
        QDir(sample + QStringLiteral("/Cortex-M3 Debug")).removeRecursively();
        window.openSolution(solution);
        window.setActiveProject(QStringLiteral("Hello"));
        window.setBuildConfiguration(QStringLiteral("Cortex-M3 Debug"));
        if (!window.build(7)) {
            std::fprintf(stderr, "bench_ide_start: the sample did not build for RAM\n");
            return 1;
        }
        const QString ramElf = work.filePath(QStringLiteral("HelloRam.elf"));
        QFile::copy(sample + QStringLiteral("/Cortex-M3 Debug/Hello.elf"), ramElf);
        Pairs jtag;
        {
            BoardLibrary board(boardPath());
            if (!board.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(board.error()));
                return 1;
            }
            JtagChainModel chain;
            chain.add(std::make_unique<CortexM3TapModel>(board.memory()));
            MpsseModel mpsse(chain);
            mpsse.setResetPins({0x0100, true}, {0x0200, true});
            QTemporaryDir usb;
            QDir().mkpath(usb.filePath(QStringLiteral("1-1")));
            for (auto [name, text] : {std::pair{"idVendor", "0403"}, std::pair{"idProduct", "6010"}}) {
                QFile file(usb.filePath(QStringLiteral("1-1/") + QLatin1String(name)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(text);
            }
            setUsbDeviceRoot(usb.path());
            ModelFtdiDriver driver({{0x04036010, "FT01A", "Dual RS232 A", &mpsse}});
            QObject *made = TargetWindow::createObject("GenericFT2232TargetInterface", nullptr);
            auto *target = qobject_cast<TargetInterface *>(made);
            if (!target) {
                std::fprintf(stderr, "bench_ide_start: no FT2232 target\n");
                return 1;
            }
            target->setObjectName(QStringLiteral("Modelled FT2232"));
            target->setProperty("outputValue", "0x0308");
            target->setProperty("outputDirection", "0x030B");
            target->setProperty("trstMask", "0x0100");
            targetWindow->tree()->setCurrentItem(nullptr);
            targetWindow->tree()->insertObject(target);
            targetWindow->selectTarget(target->objectName());
            action(window, "TargetConnectSelected")->trigger();
            if (window.connectedTarget() == target && target->isConnected()) {
                mpsse.setLatency(std::chrono::milliseconds(1));
                jtag = alternatePairs(pairs, [&] { return startToMainMs(window); },
                                      [&] { return gdbOpenocdMs(ramElf, work.path()); });
                mpsse.setLatency(std::chrono::milliseconds(0));
                action(window, "TargetDisconnectConnected")->trigger();
            } else {
                std::fprintf(stderr, "bench_ide_start: the FT2232 target did not connect\n");
            }
            targetWindow->tree()->setCurrentItem(targetWindow->tree()->itemOf(target));
            targetWindow->tree()->del();
            setUsbDeviceRoot(QStringLiteral("/sys/bus/usb/devices"));
        }
        if (!jtag.ok)
            status = 1;
        printPairs("F5 to main over the modelled FT2232 (1 ms a round trip)",
                   "gdb-multiarch load, break main, continue through openocd over remote bit-bang", jtag);
        window.closeSolution();
    }
    setWindowAsker({});
    setGUIBuilder(nullptr);
    GUIBuilder::clearRegistry();
    return status;
}
