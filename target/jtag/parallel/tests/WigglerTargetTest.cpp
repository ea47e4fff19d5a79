// The Wiggler targets on the modelled three-TAP board through the driver, in process and through
// its service: connect behind padding, registers, memory, the debug comms channel, ADIv5 transfers
// with WAIT and sticky errors; the model's state then equals what openocd reads over remote bit-bang.
#include "target/jtag/parallel/tests/WigglerBench.h"
#include "target/jtag/JTAGARMCoreAccess.h"
#include "target/jtag/jlink/tests/QemuBreakpoint.h"

#include "target/jtag/tests/model/ModelledBoard.h"
#include "target/jtag/tests/model/OpenocdRun.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::uint32_t arm7Ram = 0x40000000, cm3Ram = 0x20000000;

// The ARM7TDMI of the modelled board behind its padding, halted in a loop; at 0x300 it holds a
// DCC echo (each word back plus one).
std::unique_ptr<WigglerModelTarget> connectedArm7(ModelledBoard &board, WigglerRig &rig)
{
    QuellinMemoryInterface &m = board.arm7().board();
    // b 0x100; 0x100: mov r0,#0; add r0,r0,#1; b 0x104.
    ModelledBoard::put32(m, 0, 0xEA00003E);
    ModelledBoard::put32(m, 0x100, 0xE3A00000);
    ModelledBoard::put32(m, 0x104, 0xE2800001);
    ModelledBoard::put32(m, 0x108, 0xEAFFFFFD);
    const std::uint32_t echo[] = {0xEE101E10, 0xE3110001, 0x0AFFFFFC, 0xEE110E10, 0xE2800001,
                                  0xEE101E10, 0xE3110002, 0x1AFFFFFC, 0xEE010E10, 0xEAFFFFF5};
    for (std::uint32_t i = 0; i < 10; ++i)
        ModelledBoard::put32(m, 0x300 + 4 * i, echo[i]);
    board.arm7().resetCore();
    notCortexM = true;
    auto target = std::make_unique<WigglerModelTarget>(rig, ARMTargetInterface::ARM7TDI);
    target->padding = {0, ModelledBoard::paddingIrLength + 4, 0, 2};
    target->connect();
    target->stop(false);
    return target;
}

class WigglerTarget : public ::testing::TestWithParam<WigglerRig::Road>
{
protected:
    void SetUp() override
    {
        board = std::make_unique<ModelledBoard>(QStringLiteral(JTAGMODEL_TARGETS_DIR));
        ASSERT_TRUE(board->ok()) << board->error().toStdString();
        rig = std::make_unique<WigglerRig>(board->chain(), GetParam());
        ASSERT_TRUE(rig->started);
    }
    void TearDown() override
    {
        target.reset();
        notCortexM = true;
    }
    void connectArm7() { target = connectedArm7(*board, *rig); }
    void connectCortexM3()
    {
        QuellinMemoryInterface &m = board->cortexM3().core().board();
        ModelledBoard::put32(m, 0, 0x20001000);
        ModelledBoard::put32(m, 4, 0x101);
        ModelledBoard::put16(m, 0x100, 0x2000);
        ModelledBoard::put16(m, 0x102, 0x3001);
        ModelledBoard::put16(m, 0x104, 0xE7FD);
        board->cortexM3().core().resetCore();
        notCortexM = false;
        target = std::make_unique<WigglerModelTarget>(*rig, ARMTargetInterface::ADIv5);
        target->padding = {4 + ModelledBoard::paddingIrLength, 0, 2, 0};
        target->connect();
        target->stop(false);
    }
    std::vector<std::uint8_t> boardBytes(QuellinMemoryInterface &m, std::uint32_t a, std::uint32_t n)
    {
        std::vector<std::uint8_t> v(n);
        m.readBytes(a, n, v.data());
        return v;
    }

    std::unique_ptr<ModelledBoard> board;
    std::unique_ptr<WigglerRig> rig;
    std::unique_ptr<WigglerModelTarget> target;
};

TEST_P(WigglerTarget, Arm7BehindPaddingStopsAndMovesMemoryOfEveryWidth)
{
    connectArm7();
    EXPECT_TRUE(board->arm7().inDebugState());
    EXPECT_EQ(target->portAddress(), QStringLiteral("0x378"));
    const std::uint32_t pc = target->registers()->pc();
    EXPECT_TRUE(pc >= 0x104 && pc <= 0x10C) << std::hex << pc;
    QuellinMemoryInterface &m = board->arm7().board();
    for (std::uint32_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        const std::uint32_t a = arm7Ram + 0x100 + 0x40 * offset + offset;
        std::uint8_t bytes[67];
        for (std::uint32_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = std::uint8_t(i * 13 + offset);
        target->writeBlock(a, sizeof bytes, bytes);
        EXPECT_EQ(boardBytes(m, a, sizeof bytes), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
        std::uint8_t back[sizeof bytes] = {};
        target->readBlock(a, sizeof bytes, back);
        EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
    }
    const std::uint16_t halves[3] = {0x1122, 0x3344, 0x5566};
    target->writeUint16s(arm7Ram + 0x402, 3, halves);
    EXPECT_EQ(boardBytes(m, arm7Ram + 0x402, 6), (std::vector<std::uint8_t>{0x22, 0x11, 0x44, 0x33, 0x66, 0x55}));

    // Fast accesses too wait for the core after each load (14 words), and for nothing before it:
    // one wait per system-speed access, not one per request.
    target->setFastMemoryAccessesEnabled(true);
    std::vector<std::uint8_t> block(4000), back(block.size());
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 7 + (i >> 8));
    m.writeBytes(arm7Ram + 0x1000, std::uint32_t(block.size()), block.data());
    const WigglerEngineData *d = wigglerEngineData(&target->engine());
    const std::uint64_t requests = d->requests, waits = d->waits;
    target->readBlock(arm7Ram + 0x1000, std::uint32_t(block.size()), back.data());
    EXPECT_EQ(back, block);
    // One at a time, every other request or so would be waited for.
    EXPECT_GT(d->requests - requests, 1000u);
    EXPECT_LE(d->waits - waits, 4000u / 56 + 1 + 24);
    target->disconnect();
    EXPECT_TRUE(target->portAddress().isEmpty());
    EXPECT_FALSE(rig->ports.claimed());
}

TEST_P(WigglerTarget, Arm7DebugCommsChannelBothWays)
{
    connectArm7();
    target->registers()->setPc(0x300);
    target->go();
    for (std::uint32_t word : {41u, 0xFFFFFFFFu, 0x12345678u}) {
        target->writeDCC(1, &word, 1000, false);
        std::uint32_t answer = 0;
        target->readDCC(1, &answer, 1000);
        EXPECT_EQ(answer, word + 1);
    }
}

TEST_P(WigglerTarget, CortexM3TransfersAcross4KiBWithWaitsAndStickyErrors)
{
    connectCortexM3();
    EXPECT_EQ(target->deviceId(), QStringLiteral("Device ID: 0x3BA00477"));
    QuellinMemoryInterface &m = board->cortexM3().core().board();
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7 + (i >> 8));
    const std::uint32_t a = cm3Ram + 0xF02; // not aligned, and across two 4 KiB boundaries
    board->cortexM3().answerWait(30);
    target->writeBlock(a, std::uint32_t(bytes.size()), bytes.data());
    EXPECT_EQ(boardBytes(m, a, std::uint32_t(bytes.size())), bytes);
    EXPECT_GT(board->cortexM3().waitsAnswered, 0u);
    std::vector<std::uint8_t> back(bytes.size());
    board->cortexM3().answerWait(30);
    target->readBlock(a, std::uint32_t(back.size()), back.data());
    EXPECT_EQ(back, bytes);

    // Straight through the engine: a read into a sticky error gives -1, and so does the last count.
    JTAGEngine &e = target->engine();
    std::uint32_t words[4] = {};
    board->cortexM3().raiseStickyError();
    EXPECT_EQ(e.readMemAP32(&e, cm3Ram, 4, words), -1);
    EXPECT_EQ(board->cortexM3().ctrlStat() & AdiV5DapModel::stickyErr, 0u);
    EXPECT_EQ(e.readMemAP32(&e, cm3Ram + 0xF02 - 2, 4, words), 4);
    std::uint32_t expected[4];
    std::memcpy(expected, boardBytes(m, cm3Ram + 0xF00, 16).data(), 16);
    EXPECT_EQ(std::vector<std::uint32_t>(words, words + 4), std::vector<std::uint32_t>(expected, expected + 4));
    // WAIT for ever: 100 attempts, then ABORT; the access fails.
    board->cortexM3().setWaitForever(true);
    const unsigned aborts = board->cortexM3().aborts;
    std::uint32_t value = 1;
    EXPECT_EQ(e.readDPAP(&e, 0xC, 1, &value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(board->cortexM3().aborts, aborts + 1);
    board->cortexM3().setWaitForever(false);
}

TEST_P(WigglerTarget, RegistersAtABreakpointEqualTheEmulators)
{
    // The programs run long enough under the emulator that the service's road alone is taken.
    if (GetParam() != WigglerRig::Socket)
        GTEST_SKIP() << "taken through the service";
    {
        SCOPED_TRACE("Cortex-M3");
        connectCortexM3();
        expectRegistersAtBreakpointAsOnTheEmulator(*target, QStringLiteral(BREAK_PROGRAM), true);
        target->disconnect();
    }
    SCOPED_TRACE("ARM7TDMI");
    connectArm7();
    expectRegistersAtBreakpointAsOnTheEmulator(*target, QStringLiteral(ARM7_BREAK_PROGRAM), false);
}

TEST_P(WigglerTarget, TheModelHoldsWhatOpenocdReadsOverRemoteBitbang)
{
    connectCortexM3();
    const std::uint32_t words[4] = {0xC0FFEE00, 0x12345678, 0xDEADBEEF, 0x0BADF00D};
    target->writeUint32s(cm3Ram + 0x800, 4, words);
    target->disconnect();
    RemoteBitbangServer server(board->chain());
    ASSERT_TRUE(server.start()) << server.error();
    const QString log = runOpenocdOverBitbang(
        server.port(), QString::fromLatin1(openocdThreeTaps) + openocdCortexM3Target
                           + "init; halt; echo [capture {mdw 0x20000800 4}]");
    EXPECT_TRUE(log.contains("0x20000800: c0ffee00 12345678 deadbeef 0badf00d")) << log.toStdString();
}

// Memory entries through the core post past their reads of the debug status on the shared
// channel, guessing the core is back in debug state: the pins move exactly as one request at a time
// moves them in process, whether the guess holds, fails at first (the core is late) or never holds.
TEST(WigglerCoreMemory, PostedPastTheDebugStatusThePinsMoveAsOneRequestAtATime)
{
    using Bytes = std::vector<std::uint8_t>;
    const std::uint32_t a = arm7Ram + 0x200;
    Bytes pattern(200);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = std::uint8_t(i * 29 + 3);
    auto asBytes = [](const void *p, std::size_t n) {
        const auto *b = static_cast<const std::uint8_t *>(p);
        return Bytes(b, b + n);
    };
    struct Operation
    {
        const char *what;
        std::function<Bytes(JTAGEngine &)> run;
    };
    const Operation operations[] = {
        {"block read", [&](JTAGEngine &e) { Bytes v(200); e.readMemoryBlock(&e, a, 200, v.data(), 0); return v; }},
        {"block written", [&](JTAGEngine &e) { e.writeMemoryBlock(&e, a + 4, 200, pattern.data(), 1); return Bytes(); }},
        {"bytes read", [&](JTAGEngine &e) { Bytes v(5); e.readMemory8(&e, a + 1, 5, v.data()); return v; }},
        {"halfwords read", [&](JTAGEngine &e) { std::uint16_t v[3]; e.readMemory16(&e, a + 2, 3, v); return asBytes(v, sizeof v); }},
        {"words read", [&](JTAGEngine &e) { std::uint32_t v[3]; e.readMemory32(&e, a + 8, 3, v); return asBytes(v, sizeof v); }},
        {"bytes written", [&](JTAGEngine &e) { e.writeMemory8(&e, a + 3, 5, pattern.data()); return Bytes(); }},
        {"halfwords written", [&](JTAGEngine &e) { const std::uint16_t v[2] = {0xA1B2, 0xC3D4}; e.writeMemory16(&e, a + 10, 2, v); return Bytes(); }},
        {"words written", [&](JTAGEngine &e) { const std::uint32_t v[2] = {0x01234567, 0x89ABCDEF}; e.writeMemory32(&e, a + 16, 2, v); return Bytes(); }},
    };
    struct Road
    {
        Road(WigglerRig::Road road) : board(QStringLiteral(JTAGMODEL_TARGETS_DIR)), rig(board.chain(), road) {}
        ModelledBoard board;
        WigglerRig rig;
        std::unique_ptr<WigglerModelTarget> target;
    };
    Road oneAtATime(WigglerRig::InProcess), posted(WigglerRig::Socket);
    for (Road *r : {&oneAtATime, &posted}) {
        ASSERT_TRUE(r->board.ok() && r->rig.started);
        r->target = connectedArm7(r->board, r->rig);
        r->board.arm7().board().writeBytes(a, std::uint32_t(pattern.size()), pattern.data());
    }
    struct Outcome
    {
        Bytes read, memory;
        std::vector<std::uint16_t> pins;
        std::string error;
        std::uint64_t waits = 0;
    };
    auto run = [&](Road &r, const Operation &o) {
        Outcome out;
        JTAGEngine &e = r.target->engine();
        // What was posted before (the connection's last requests) runs before the log starts.
        wigglerEngineData(&e)->link->flush();
        const std::uint64_t waits = wigglerEngineData(&e)->waits;
        r.rig.port.logAccesses(&out.pins);
        try {
            out.read = o.run(e);
        } catch (const HException &x) {
            out.error = x.message();
        }
        // What was posted last, and not yet waited for, is run too.
        wigglerEngineData(&e)->link->flush();
        r.rig.port.logAccesses(nullptr);
        out.waits = wigglerEngineData(&e)->waits - waits;
        out.memory.resize(256);
        r.board.arm7().board().readBytes(a, 256, out.memory.data());
        return out;
    };
    // The core back in debug state before its status is read, or (the first access of each
    // operation) only at the second read of it: however long the first read took.
    struct Patience
    {
        Patience() { armDebugReentryTimeout = std::chrono::milliseconds(60000); }
        ~Patience() { armDebugReentryTimeout = std::chrono::milliseconds(10); }
    };
    for (bool late : {false, true}) {
        const Patience patience;
        SCOPED_TRACE(late ? "back late" : "back at once");
        for (const Operation &o : operations) {
            SCOPED_TRACE(o.what);
            for (Road *r : {&oneAtATime, &posted}) {
                r->board.arm7().lateReturns = late ? 1 : 0;
                r->board.arm7().lateReturnClocks = 150;
            }
            const Outcome reference = run(oneAtATime, o), got = run(posted, o);
            EXPECT_TRUE(got.error.empty()) << got.error;
            EXPECT_EQ(got.read, reference.read);
            EXPECT_EQ(got.memory, reference.memory);
            EXPECT_FALSE(got.pins.empty());
            EXPECT_TRUE(got.pins == reference.pins) << [&] {
                std::size_t i = 0;
                while (i < got.pins.size() && i < reference.pins.size() && got.pins[i] == reference.pins[i])
                    ++i;
                return testing::Message() << "first difference at " << i << " of " << got.pins.size() << "/"
                                          << reference.pins.size();
            }();
            // A guess that held costs one wait for the whole access; one that failed costs more.
            if (late)
                EXPECT_GT(got.waits, 1u);
            else
                EXPECT_EQ(got.waits, 1u);
        }
    }
    // A core that never comes back: the access fails alike on both roads.
    for (Road *r : {&oneAtATime, &posted})
        r->board.arm7().neverReturnsToDebug = true;
    const Outcome reference = run(oneAtATime, operations[0]), got = run(posted, operations[0]);
    EXPECT_EQ(reference.error, "Target not responding.");
    EXPECT_EQ(got.error, reference.error);
}

INSTANTIATE_TEST_SUITE_P(Roads, WigglerTarget, ::testing::Values(WigglerRig::InProcess, WigglerRig::Socket),
                         [](const auto &info) { return info.param == WigglerRig::InProcess ? "InProcess" : "Socket"; });

} // namespace
