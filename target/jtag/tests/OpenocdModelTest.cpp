// The model checked by a debugger written by others: openocd drives it over the remote bit-bang
// protocol and what it reports must equal the model's own state.
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/ModelledBoard.h"
#include "target/jtag/tests/model/OpenocdRun.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include "foundation/Process.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

QString runOpenocd(const RemoteBitbangServer &server, const QString &commands, int *exitCode = nullptr)
{
    return runOpenocdOverBitbang(server.port(), commands, exitCode);
}

} // namespace

TEST(OpenocdOverBitbang, ScanChainListsTheThreeIdcodes)
{
    JtagChainModel chain;
    chain.addTap(4, 0x3F0F0F0F);
    chain.addTap(5, 0);
    chain.addTap(4, 0x3BA00477);
    RemoteBitbangServer server(chain);
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(server, QLatin1String(openocdThreeTaps) + QStringLiteral("init; echo [capture scan_chain]"), &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    const QRegularExpression row(QStringLiteral("^\\s*(\\d)\\s+(\\S+)\\s+Y\\s+(0x[0-9a-f]{8})"),
                                 QRegularExpression::MultilineOption);
    QStringList seen;
    for (auto it = row.globalMatch(log); it.hasNext();) {
        const auto m = it.next();
        seen << m.captured(2) + QLatin1Char('=') + m.captured(3);
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("arm7.cpu=0x3f0f0f0f"), QStringLiteral("pad.tap=0x00000000"),
                                 QStringLiteral("cm3.dap=0x3ba00477")}))
        << log.toStdString();
    EXPECT_GE(server.connections(), 1u);
}

namespace {

// The value openocd printed for "reg NAME" last.
std::uint32_t lastRegister(const QString &log, const QString &name)
{
    const QStringList values = openocdRegisterValues(log, name);
    return values.isEmpty() ? 0xDEADDEAD : values.last().toUInt(nullptr, 16);
}

QStringList registerValues(const QString &log, const QString &name)
{
    return openocdRegisterValues(log, name);
}

const QString threeTaps = QLatin1String(openocdThreeTaps);

// The first two "reg pc" and "reg r0" values came before and after one step in a loop of an add at
// addAt and the branch back at branchAt: the step moved one instruction on and the add counted once.
void expectOneStep(const QString &log, std::uint32_t addAt, std::uint32_t branchAt)
{
    const QStringList pcs = registerValues(log, QStringLiteral("pc"));
    const QStringList r0s = registerValues(log, QStringLiteral("r0"));
    ASSERT_GE(pcs.size(), 2);
    ASSERT_GE(r0s.size(), 2);
    const std::uint32_t pc0 = pcs[0].toUInt(nullptr, 16), pc1 = pcs[1].toUInt(nullptr, 16);
    const std::uint32_t r00 = r0s[0].toUInt(nullptr, 16), r01 = r0s[1].toUInt(nullptr, 16);
    if (pc0 == addAt) {
        EXPECT_TRUE(pc1 == branchAt && r01 == r00 + 1) << log.toStdString();
    } else {
        EXPECT_TRUE(pc0 == branchAt && pc1 == addAt && r01 == r00) << log.toStdString();
    }
}

} // namespace

TEST(OpenocdOverBitbang, CortexM3ThroughTheDapHaltsStepsResumesAndReadsWhatTheCoreHolds)
{
    BoardLibrary board(BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_TARGETS_DIR), QStringLiteral("Generic_CortexM3")));
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    // Vectors, then at 0x100: movs r0,#0; adds r0,#1; b 0x102.
    ModelledBoard::put32(board.memory(), 0, 0x20001000);
    ModelledBoard::put32(board.memory(), 4, 0x101);
    ModelledBoard::put16(board.memory(), 0x100, 0x2000);
    ModelledBoard::put16(board.memory(), 0x102, 0x3001);
    ModelledBoard::put16(board.memory(), 0x104, 0xE7FD);
    JtagChainModel chain;
    chain.addTap(4, 0x3F0F0F0F);
    chain.addTap(5, 0);
    CortexM3TapModel &cm3 = chain.add(std::make_unique<CortexM3TapModel>(board.memory()));
    cm3.core().resetCore();
    RemoteBitbangServer server(chain);
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(
        server,
        threeTaps
            + QLatin1String(openocdCortexM3Target) + QStringLiteral("init; "
                             "halt; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "step; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "reg r1 0x12345678; mww 0x20000010 0xcafef00d; mwh 0x20000014 0xbeef; "
                             "echo [capture {mdw 0x20000010 2}]; "
                             "bp 0x104 2 hw; resume; wait_halt 1000; echo [capture {reg pc}]; rbp 0x104; "
                             "resume; sleep 20; halt; echo [capture {reg r0}]; echo [capture {reg pc}]; "
                             "echo [capture {reg r1}]; echo [capture {reg xPSR}]; echo [capture {reg msp}]"),
        &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    std::lock_guard<std::recursive_mutex> lock(chain.mutex());
    CortexM3Model &core = cm3.core();
    EXPECT_TRUE(core.isHalted()) << log.toStdString();
    const std::uint32_t *w = core.record.words;
    EXPECT_EQ(lastRegister(log, QStringLiteral("r0")), w[0]) << log.toStdString();
    EXPECT_EQ(lastRegister(log, QStringLiteral("pc")), w[15]);
    EXPECT_EQ(lastRegister(log, QStringLiteral("r1")), 0x12345678u);
    EXPECT_EQ(w[1], 0x12345678u);
    EXPECT_EQ(lastRegister(log, QStringLiteral("xPSR")), w[16]);
    EXPECT_EQ(lastRegister(log, QStringLiteral("msp")), 0x20001000u);
    // A step moves one instruction on and the loop counts.
    const QStringList pcs = registerValues(log, QStringLiteral("pc"));
    const QStringList r0s = registerValues(log, QStringLiteral("r0"));
    ASSERT_GE(pcs.size(), 3);
    ASSERT_GE(r0s.size(), 3);
    ASSERT_NO_FATAL_FAILURE(expectOneStep(log, 0x102, 0x104));
    // The hardware breakpoint stops at its address; the loop then counts on.
    EXPECT_EQ(pcs[2], QStringLiteral("0x00000104"));
    EXPECT_GT(r0s[2].toUInt(nullptr, 16), r0s[1].toUInt(nullptr, 16));
    std::uint32_t m = 0;
    ASSERT_TRUE(board.memory().read32(0x20000010, &m));
    EXPECT_EQ(m, 0xCAFEF00Du);
    ASSERT_TRUE(board.memory().read32(0x20000014, &m));
    EXPECT_EQ(m & 0xFFFF, 0xBEEFu);
    EXPECT_TRUE(log.contains(QStringLiteral("0x20000010: cafef00d"))) << log.toStdString();
    if (qEnvironmentVariableIsSet("JTAGMODEL_SHOW_LOG"))
        std::fprintf(stderr, "%s\n", qPrintable(log));
}

TEST(OpenocdOverBitbang, Arm7tdmiHaltsStepsResumesAndReadsWhatTheCoreHolds)
{
    BoardLibrary board(BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_TARGETS_DIR), QStringLiteral("Generic_ARM7TDMI")));
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    // mov r0,#0; add r0,r0,#1; b 4.
    ModelledBoard::put32(board.memory(), 0, 0xE3A00000);
    ModelledBoard::put32(board.memory(), 4, 0xE2800001);
    ModelledBoard::put32(board.memory(), 8, 0xEAFFFFFD);
    JtagChainModel chain;
    Arm7TdmiTapModel &arm7 = chain.add(std::make_unique<Arm7TdmiTapModel>(board.memory()));
    chain.addTap(5, 0);
    chain.addTap(4, 0x3BA00477);
    arm7.resetCore();
    RemoteBitbangServer server(chain);
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(
        server,
        threeTaps
            + QLatin1String(openocdArm7Target) + QStringLiteral("init; "
                             "halt; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "step; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "reg r1 0x12345678; mww 0x40000010 0xcafef00d; mwh 0x40000014 0xbeef; "
                             "echo [capture {mdw 0x40000010 2}]; "
                             "resume; sleep 20; halt; echo [capture {reg r0}]; echo [capture {reg pc}]; "
                             "echo [capture {reg r1}]; echo [capture {reg cpsr}]"),
        &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    if (qEnvironmentVariableIsSet("JTAGMODEL_SHOW_LOG"))
        std::fprintf(stderr, "%s\n", qPrintable(log));
    std::lock_guard<std::recursive_mutex> lock(chain.mutex());
    EXPECT_TRUE(arm7.inDebugState()) << log.toStdString();
    // The registers at the last stop (openocd borrows some while the core is in debug state).
    const std::uint32_t *w = arm7.entryRegisters().words;
    EXPECT_EQ(lastRegister(log, QStringLiteral("r0")), w[0]) << log.toStdString();
    EXPECT_EQ(lastRegister(log, QStringLiteral("pc")), w[15]);
    EXPECT_EQ(lastRegister(log, QStringLiteral("cpsr")), w[16]);
    EXPECT_EQ(lastRegister(log, QStringLiteral("r1")), 0x12345678u);
    EXPECT_EQ(w[1], 0x12345678u);
    EXPECT_EQ(arm7.debugEntries, 3u);
    // The step executed exactly one instruction.
    ASSERT_NO_FATAL_FAILURE(expectOneStep(log, 4, 8));
    std::uint32_t m = 0;
    ASSERT_TRUE(board.memory().read32(0x40000010, &m));
    EXPECT_EQ(m, 0xCAFEF00Du);
    EXPECT_TRUE(log.contains(QStringLiteral("0x40000010: cafef00d"))) << log.toStdString();
}

TEST(OpenocdOverBitbang, BothCoresOnTheThreeDeviceChainInThumbAndThroughTheDap)
{
    ModelledBoard board{QStringLiteral(JTAGMODEL_TARGETS_DIR)};
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    // ARM7TDMI: add r0,pc,#1; bx r0; then Thumb: movs r0,#0; 1: adds r0,#1; b 1b.
    QuellinMemoryInterface &a = board.arm7().board();
    ModelledBoard::put32(a, 0, 0xE28F0001);
    ModelledBoard::put32(a, 4, 0xE12FFF10);
    ModelledBoard::put16(a, 8, 0x2000);
    ModelledBoard::put16(a, 10, 0x3001);
    ModelledBoard::put16(a, 12, 0xE7FD);
    board.arm7().resetCore();
    QuellinMemoryInterface &c = board.cortexM3().core().board();
    ModelledBoard::put32(c, 0, 0x20001000);
    ModelledBoard::put32(c, 4, 0x101);
    ModelledBoard::put16(c, 0x100, 0x2000);
    ModelledBoard::put16(c, 0x102, 0x3001);
    ModelledBoard::put16(c, 0x104, 0xE7FD);
    board.cortexM3().core().resetCore();
    RemoteBitbangServer server(board.chain());
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(
        server,
        threeTaps
            + QLatin1String(openocdArm7Target) + QLatin1String(openocdCortexM3Target) + QStringLiteral("init; "
                             "targets arm7.core; halt; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "step; echo [capture {reg pc}]; echo [capture {reg r0}]; "
                             "mwb 0x40000020 0x5a; echo [capture {mdb 0x40000020}]; "
                             "resume; targets cm3.cpu; halt; mwb 0x20000020 0xa5; echo [capture {mdb 0x20000020}]; "
                             "targets arm7.core; halt; echo [capture {reg r0}]; echo [capture {reg pc}]; "
                             "echo [capture {reg cpsr}]"),
        &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    std::lock_guard<std::recursive_mutex> lock(board.chain().mutex());
    const std::uint32_t *w = board.arm7().entryRegisters().words;
    EXPECT_TRUE(log.contains(QStringLiteral("halted in Thumb state"))) << log.toStdString();
    EXPECT_EQ(lastRegister(log, QStringLiteral("r0")), w[0]) << log.toStdString();
    EXPECT_EQ(lastRegister(log, QStringLiteral("pc")), w[15]);
    EXPECT_EQ(lastRegister(log, QStringLiteral("cpsr")), w[16]);
    EXPECT_TRUE(w[16] & 0x20);
    ASSERT_NO_FATAL_FAILURE(expectOneStep(log, 10, 12));
    std::uint8_t b = 0;
    ASSERT_TRUE(a.read8(0x40000020, &b));
    EXPECT_EQ(b, 0x5A);
    ASSERT_TRUE(c.read8(0x20000020, &b));
    EXPECT_EQ(b, 0xA5);
    EXPECT_TRUE(log.contains(QStringLiteral("0x40000020: 5a"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("0x20000020: a5"))) << log.toStdString();
    EXPECT_TRUE(board.cortexM3().core().isHalted());
}

TEST(OpenocdOverBitbang, LoadImageAndDumpImageThroughTheDapMatchTheModelsRam)
{
    ModelledBoard board{QStringLiteral(JTAGMODEL_TARGETS_DIR)};
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    CortexM3Model &core = board.cortexM3().core();
    const std::uint32_t size = qEnvironmentVariableIntValue("JTAGMODEL_IMAGE_KIB") ? 1024u * qEnvironmentVariableIntValue("JTAGMODEL_IMAGE_KIB") : 16384u;
    core.extraRam.map(0x60000000, size);
    board.arm7().systemReset(true);   // only the Cortex-M3 takes part
    ModelledBoard::put32(core.board(), 0, 0x20001000);
    ModelledBoard::put32(core.board(), 4, 0x101);
    ModelledBoard::put16(core.board(), 0x100, 0xE7FE);   // b .
    core.resetCore();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray image(int(size), Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7 + (i >> 8)) & 0xFF);
    QFile in(dir.filePath(QStringLiteral("in.bin")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(image);
    in.close();
    RemoteBitbangServer server(board.chain());
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(server,
                                   threeTaps + QLatin1String(openocdCortexM3Target)
                                       + QStringLiteral("init; halt; load_image %1 0x60000000 bin; dump_image %2 0x60000000 %3")
                                             .arg(in.fileName(), dir.filePath(QStringLiteral("out.bin")))
                                             .arg(size),
                                   &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    std::lock_guard<std::recursive_mutex> lock(board.chain().mutex());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(core.extraRam.bytes().data()), int(size)), image);
    QFile out(dir.filePath(QStringLiteral("out.bin")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), image);
}
