// Simulated instructions per second of the ARM7/ARM9 and Cortex-M3 cores on compute-bound loops (ARM,
// Thumb, Thumb-2), beside qemu-system-arm on the same programs with its translator and with one
// instruction per block; host instructions per simulated instruction from callgrind. Prints ratios.

#include "QemuReference.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

struct Program
{
    const char *name;
    const ReferenceBoard *board;
};

// The instructions executed up to the stop symbol.
std::uint64_t runOurs(const ReferenceBoard &board, const ProgramImage &image)
{
    const std::uint32_t done = image.symbol("done");
    if (board.cortexM) {
        BoardCM3 core(image);
        while (core.running && ((core.record.words[15] & ~1u) != done || core.holdsFirstHalf()))
            core.step();
        return core.instructionCount;
    }
    BoardQuellin core(board, image);
    while (core.running && core.record.words[15] != done)
        core.step();
    return core.instructionCount;
}

bool build(const ReferenceBoard &board, const QString &dir, int iterations, ProgramImage *image)
{
    QDir().mkpath(dir + QString("/%1").arg(iterations));
    QString error;
    if (!buildReferenceProgram(board, {SIMULATOR_BENCH_DIR "/bench.c"}, dir + QString("/%1").arg(iterations),
                               {"-O2", QString("-DITERATIONS=%1").arg(iterations)}, image, &error)) {
        std::fprintf(stderr, "simulator_bench: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Seconds of one emulator run to its semihosting exit.
double qemuSeconds(const ReferenceBoard &board, const ProgramImage &image, const QStringList &mode)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEMU_AUDIO_DRV", "none");
    p.setProcessEnvironment(env);
    QStringList args = board.machine;
    args << mode << "-display" << "none" << "-serial" << "none" << "-monitor" << "none"
         << "-semihosting-config" << "enable=on,target=native" << "-kernel" << image.elf;
    QElapsedTimer t;
    t.start();
    p.start("qemu-system-arm", args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// Host instructions (callgrind's Ir) of this program running one image.
double callgrindInstructions(const char *self, int boardIndex, const QString &elf)
{
    QProcess p;
    p.start("valgrind", {"--tool=callgrind", "--callgrind-out-file=/dev/null", self, "--run",
                         QString::number(boardIndex), elf});
    if (!p.waitForFinished(300000))
        return -1;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression("Collected : ([0-9]+)").match(err);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

QStringList oneInstructionMode()
{
    QProcess p;
    p.start("qemu-system-arm", {"-help"});
    p.waitForFinished(10000);
    if (p.readAllStandardOutput().contains("one-insn-per-tb"))
        return {"-accel", "tcg,one-insn-per-tb=on"};
    return {"-singlestep"};
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<ReferenceBoard> &boards = referenceBoards();
    // Child mode for callgrind: run one image on our core.
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0) {
        const ReferenceBoard &board = boards.at(std::size_t(std::atoi(argv[2])));
        ProgramImage image;
        QString error;
        if (!loadProgramImage(argv[3], &image, &error))
            return 1;
        std::printf("%llu\n", static_cast<unsigned long long>(runOurs(board, image)));
        return 0;
    }

    QTemporaryDir dir;
    const Program programs[] = {
        {"ARM (ARM7TDMI)", &boards[0]},
        {"Thumb (ARM7TDMI)", &boards[1]},
        {"Thumb-2 (Cortex-M3)", &boards[4]},
    };
    const int oursIterations = 400, jitIterations = 8000, stepIterations = 300;
    const QStringList single = oneInstructionMode();
    std::printf("%-22s %12s %12s %12s %10s %10s %12s\n", "program", "ours MIPS", "qemu JIT", "qemu 1/blk",
                "ours/JIT", "ours/1blk", "host/insn");
    for (const Program &program : programs) {
        const ReferenceBoard &board = *program.board;
        ProgramImage one, ours, none, jit, step, cg1, cg2;
        if (!build(board, dir.path(), 1, &one) || !build(board, dir.path(), oursIterations, &ours)
            || !build(board, dir.path(), 0, &none) || !build(board, dir.path(), jitIterations, &jit)
            || !build(board, dir.path(), stepIterations, &step) || !build(board, dir.path(), 2, &cg1)
            || !build(board, dir.path(), 6, &cg2))
            return 1;
        const std::uint64_t countOne = runOurs(board, one);
        QElapsedTimer t;
        t.start();
        const std::uint64_t count = runOurs(board, ours);
        const double oursSeconds = double(t.nsecsElapsed()) / 1e9;
        const double perIteration = double(count - countOne) / (oursIterations - 1);
        const double fixed = double(countOne) - perIteration;
        const double oursRate = double(count) / oursSeconds;

        const double startup = qemuSeconds(board, none, {});
        const double startupSingle = qemuSeconds(board, none, single);
        const double jitRate = (fixed + perIteration * jitIterations) / (qemuSeconds(board, jit, {}) - startup);
        const double stepRate =
            (fixed + perIteration * stepIterations) / (qemuSeconds(board, step, single) - startupSingle);

        const int boardIndex = int(program.board - boards.data());
        const double ir1 = callgrindInstructions(argv[0], boardIndex, cg1.elf);
        const double ir2 = callgrindInstructions(argv[0], boardIndex, cg2.elf);
        const double hostPerInstruction = ir1 > 0 && ir2 > 0 ? (ir2 - ir1) / (perIteration * 4) : -1;

        std::printf("%-22s %12.1f %12.1f %12.1f %10.2f %10.2f %12.1f\n", program.name, oursRate / 1e6, jitRate / 1e6,
                    stepRate / 1e6, oursRate / jitRate, oursRate / stepRate, hostPerInstruction);
        std::fflush(stdout);
    }
    std::printf("(MIPS: million simulated instructions per second; qemu one instruction per block: %s)\n",
                qPrintable(single.join(' ')));
    return 0;
}
