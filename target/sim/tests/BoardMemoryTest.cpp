// The board libraries through their public interface, loaded as the simulator loads them.
#include "target/sim/ThreadedSimulator.h"
#include "target/sim/boards/FlashController.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "foundation/Process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Owns one memory object made by a board library. The object comes from the library's allocate
// export and goes back through the release export of the same module, so a Board must not be
// copied: two of them would release the same object. The module itself stays loaded when a Board
// ends.
struct Board
{
    explicit Board(const char *name, std::vector<const char *> parameters = {})
    {
        // The name serves as both directory and file prefix: Generic_ARM9 gives
        // Generic_ARM9/Generic_ARM9_MemorySimulation.so under SIMTARGET_BOARDS.
        const QString path = QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(name) + QLatin1Char('/')
                             + QLatin1String(name) + QStringLiteral("_MemorySimulation.so");
        module = loadLibrary(path);
        EXPECT_TRUE(module) << libraryError().toStdString();
        auto allocate = reinterpret_cast<AllocateQuellinMemoryInterfaceFunction>(
            resolveSymbol(module, QStringLiteral("AllocateQuellinMemoryInterface")));
        release = reinterpret_cast<ReleaseQuellinMemoryInterfaceFunction>(
            resolveSymbol(module, QStringLiteral("ReleaseQuellinMemoryInterface")));
        memory = allocate();
        // The answer of init is kept, not checked, because one test expects a refusal. The
        // pointers in parameters belong to the caller, and the vector itself is gone once the
        // constructor returns.
        accepted = memory->init(true, int(parameters.size()), parameters.data());
    }
    ~Board() { release(memory); }
    // A refused read is recorded as a failure with its address but doesn't end the test; the
    // caller then gets whatever v holds, which is the initial pattern if the library stored
    // nothing.
    std::uint32_t word(std::uint32_t address)
    {
        std::uint32_t v = 0xDEADBEEF;
        EXPECT_TRUE(memory->read32(address, &v)) << std::hex << address;
        return v;
    }
    QuellinMemoryInterface *operator->() { return memory; }

    ModuleHandle module = nullptr;
    ReleaseQuellinMemoryInterfaceFunction release = nullptr;
    QuellinMemoryInterface *memory = nullptr;
    bool accepted = false;
};

// Runs one flash controller operation. The command goes last because writing it with the key
// starts the operation on the address and data already in place. The erase commands are passed 0
// as data.
void program(QuellinMemoryInterface *m, std::uint32_t base, std::uint32_t address, std::uint32_t data,
             std::uint32_t command)
{
    m->write32(base + FLASH_FMA, address);
    m->write32(base + FLASH_FMD, data);
    m->write32(base + FLASH_FMC, FLASH_FMC_KEY | command);
}

} // namespace

TEST(BoardMemory, FlashIsErasedBeforeItIsProgrammedAndRefusesProgramStores)
{
    const struct
    {
        const char *name;
        std::uint32_t controller;
    } boards[] = {{"Generic_ARM7TDMI", FLASH_CONTROLLER_BASE_ARM7TDMI}, {"Generic_CortexM3", FLASH_CONTROLLER_BASE_CORTEXM3}};
    for (const auto &b : boards) {
        SCOPED_TRACE(b.name);
        Board board(b.name);
        ASSERT_TRUE(board.accepted);
        EXPECT_EQ(board.word(0x100), 0xFFFFFFFFu);
        const std::uint8_t first[4] = {0x0F, 0xF0, 0x55, 0xAA};
        // The bytes lie lowest address first, so 0F F0 55 AA reads back as the word 0xAA55F00F.
        board->writeBytes(0x100, 4, first);
        EXPECT_EQ(board.word(0x100), 0xAA55F00Fu);
        const std::uint8_t second[4] = {0xF0, 0xFF, 0xFF, 0xFF};
        // Programming ANDs into the cells: 0x0F & 0xF0 leaves 0x00 in the lowest byte, and the
        // three 0xFF bytes leave theirs as they were.
        board->writeBytes(0x100, 4, second); // bits only clear
        EXPECT_EQ(board.word(0x100), 0xAA55F000u);
        // The erase is exact to the byte here: only 0x101 and 0x102 go back to 0xFF, so 0xAA55F000
        // becomes 0xAAFFFF00. The controller's ERASE further down works on whole pages instead.
        board->erase(0x101, 2);
        EXPECT_EQ(board.word(0x100), 0xAAFFFF00u);
        EXPECT_FALSE(board->write32(0x100, 0));
        EXPECT_FALSE(board->write8(0x103, 0));
        board->eraseAll();
        EXPECT_EQ(board.word(0x100), 0xFFFFFFFFu);

        // the flash controller: WRITE, ERASE of a 1 KiB page, MERASE; FMC reads back 0 at once
        program(board.memory, b.controller, 0x404, 0x12345678, FLASH_FMC_WRITE);
        // This word lies in the page after the one at 0x404 and shows later that a page erase
        // stops at its boundary.
        program(board.memory, b.controller, 0x804, 0x0000FFFF, FLASH_FMC_WRITE);
        EXPECT_EQ(board.word(0x404), 0x12345678u);
        EXPECT_EQ(board.word(b.controller + FLASH_FMC), 0u);
        EXPECT_EQ(board.word(b.controller + FLASH_FCRIS) & FLASH_FCRIS_DONE, FLASH_FCRIS_DONE);
        program(board.memory, b.controller, 0x404, 0xFFFF0000, FLASH_FMC_WRITE); // AND into the cells
        EXPECT_EQ(board.word(0x404), 0x12340000u);
        // Any address in the page selects it: 0x7FC lies in 0x400 to 0x7FF, so the word at 0x404
        // is erased with it.
        program(board.memory, b.controller, 0x7FC, 0, FLASH_FMC_ERASE);
        EXPECT_EQ(board.word(0x404), 0xFFFFFFFFu);
        EXPECT_EQ(board.word(0x804), 0x0000FFFFu); // the next page is left alone
        board->write32(b.controller + FLASH_FMA, 0x804);
        board->write32(b.controller + FLASH_FMC, FLASH_FMC_ERASE); // no key: ignored
        EXPECT_EQ(board.word(0x804), 0x0000FFFFu);
        // The address given is 0, yet the word at 0x804 is erased too: MERASE isn't limited to the
        // page in FMA.
        program(board.memory, b.controller, 0, 0, FLASH_FMC_MERASE);
        EXPECT_EQ(board.word(0x804), 0xFFFFFFFFu);
    }
}

TEST(BoardMemory, UnknownParametersAreRefusedAndTheUARTWritesToTheNamedFile)
{
    EXPECT_FALSE(Board("Generic_ARM9", {"speed=3"}).accepted);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("uart.txt")).toLocal8Bit();
    // Board passes on a bare pointer into this array, so it is declared outside the block and
    // outlives the board.
    const QByteArray parameter = "uart=" + path;
    {
        Board arm9("Generic_ARM9", {parameter.constData()});
        ASSERT_TRUE(arm9.accepted);
        std::uint8_t lsr = 0;
        EXPECT_TRUE(arm9->read8(0xE000C014, &lsr));
        EXPECT_EQ(lsr & 0x20, 0x20);
        for (char c : QByteArray("ok\n"))
            arm9->write8(0xE000C000, std::uint8_t(c));
        EXPECT_TRUE(arm9->write32(0x07FFFFFC, 1)); // SDRAM to its end
        EXPECT_FALSE(arm9->write32(0x08000000, 1));
    }
    // The board was released at the end of the block above, so this read doesn't depend on when
    // the library writes its output to the file.
    QFile f(QString::fromLocal8Bit(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ok\n"));
}

TEST(BoardMemory, CortexM3SysTickCountsICSRReadsAndDHCSRNeedsTheKey)
{
    Board m3("Generic_CortexM3");
    ASSERT_TRUE(m3.accepted);
    EXPECT_EQ(m3.word(0xE000ED00), 0x411FC231u); // CPUID
    EXPECT_EQ(m3.word(0xE000EE00), 0u);          // reserved
    m3->write32(0xE000E014, 2);                  // LOAD
    m3->write32(0xE000E018, 0);                  // VAL
    m3->write32(0xE000E010, 3);                  // ENABLE | TICKINT
    // The reads are both the clock and the sample: each read of ICSR moves SysTick on by one, so
    // another ICSR read added anywhere in this sequence would shift the expected values.
    std::vector<std::uint32_t> pending;
    for (int i = 0; i < 4; ++i)
        pending.push_back(m3.word(0xE000ED04) & (1u << 26));
    // reload, 2 -> 1, 1 -> 0 (pending), still pending
    EXPECT_EQ(pending, (std::vector<std::uint32_t>{0, 0, 1u << 26, 1u << 26}));
    EXPECT_EQ(m3.word(0xE000E010) & 0x10000, 0x10000u); // COUNTFLAG, cleared by the read
    EXPECT_EQ(m3.word(0xE000E010) & 0x10000, 0u);
    m3->write32(0xE000ED04, 1u << 25);                  // PENDSTCLR
    // This read is a tick as well. The fourth read above reloaded the counter to 2, so this one
    // only takes it to 1 and cannot set the pending bit again.
    EXPECT_EQ(m3.word(0xE000ED04) & (1u << 26), 0u);

    EXPECT_EQ(m3.word(0xE000EDF0) & 1, 0u);
    // Without 0xA05F in the upper halfword the write is ignored and bit 0 stays clear; the same
    // bit written with it sticks until reset.
    m3->write32(0xE000EDF0, 0x00000001);
    EXPECT_EQ(m3.word(0xE000EDF0) & 1, 0u);
    m3->write32(0xE000EDF0, 0xA05F0001);
    EXPECT_EQ(m3.word(0xE000EDF0) & 1, 1u);
    m3->reset();
    EXPECT_EQ(m3.word(0xE000EDF0) & 1, 0u);

    std::uint32_t fr = 0;
    EXPECT_TRUE(m3->read32(0x4000C018, &fr));
    EXPECT_EQ(fr & 0x80, 0x80u);
    // Ones written here set enables and ones written to ICER clear them: 0x5 sets bits 0 and 2,
    // then 0x1 clears bit 0, which leaves 0x4.
    m3->write32(0xE000E100, 0x5);                       // ISER
    m3->write32(0xE000E180, 0x1);                       // ICER
    EXPECT_EQ(m3.word(0xE000E100), 0x4u);
    // Byte 0x401 is bits 8 to 15 of the word at 0x400, so 0x80 reads back as 0x8000.
    EXPECT_TRUE(m3->write8(0xE000E401, 0x80));          // IPR byte
    EXPECT_EQ(m3.word(0xE000E400), 0x8000u);
}

// The core's ICSR reads answered without the library while it says the answer cannot change: every
// read and access sees what a library asked at each read answers, SysTick's count included.
TEST(BoardMemory, CortexM3ICSRReadsCountedByTheCoreMatchReadsMadeOneByOne)
{
    // Two separate memory objects get the same events. The reference is asked directly at each
    // read, while the other is reached through SimulatorTargetMemory, which may hold reads back
    // and count them itself.
    Board reference("Generic_CortexM3"), counted("Generic_CortexM3");
    auto reads = reinterpret_cast<QuellinSystemControlReadsFunction>(
        resolveSymbol(counted.module, QStringLiteral("QuellinSystemControlReads")));
    ASSERT_TRUE(reads);
    SimulatorTargetMemory memory(*counted.memory);
    memory.setSystemControlReads(reads);

    constexpr std::uint32_t csr = 0xE000E010, rvr = 0xE000E014, cvr = 0xE000E018, icsr = 0xE000ED04;
    enum Action { Write, Read, DebuggerRead };
    // Each step ends with one ICSR read, so an event's step is also the number of ICSR reads made
    // before it. The cvr read at step 3 follows three of them (reload to 4, then 3, then 2), and
    // the library must have been told of all three to answer it. Events of the same step run in
    // table order.
    const struct
    {
        int step;
        Action action;
        std::uint32_t address, value;
    } events[] = {
        {0, Write, rvr, 4}, {0, Write, cvr, 0}, {0, Write, csr, 3},
        {3, Read, cvr, 0}, {7, Read, csr, 0}, {9, Write, icsr, 1u << 25},  // PENDSTCLR
        {12, DebuggerRead, cvr, 0}, {14, Write, rvr, 7}, {20, Write, icsr, 1u << 25},
        {22, Write, csr, 1}, {40, Read, csr, 0}, {41, Read, cvr, 0},       // no TICKINT: no answer changes
        {45, Write, rvr, 0}, {50, Write, csr, 3}, {55, Write, cvr, 0},     // reload 0: it stops at 0
        {60, Write, rvr, 2}, {61, Write, cvr, 0}, {75, Read, cvr, 0},
    };
    std::vector<std::uint32_t> expected, seen;
    for (int step = 0; step < 90; ++step) {
        for (const auto &e : events) {
            if (e.step != step)
                continue;
            if (e.action == Write) {
                reference->write32(e.address, e.value);
                // Reads counted so far have to reach the library before this write does; told
                // afterwards, they would tick with the new register values and later answers would
                // differ from the reference.
                memory.write32(e.address, e.value);
            } else if (e.action == Read) {
                expected.push_back(reference.word(e.address));
                seen.push_back(memory.read32(e.address));
            } else {
                std::uint8_t a[4] = {}, b[4] = {};
                reference->readBytes(e.address, 4, a);
                // Going through library() brings the library up to date first, so a debugger's
                // read sees the same count as the reference.
                memory.library().readBytes(e.address, 4, b);
                // The top byte is widened before its shift, since a byte of 0x80 or more shifted
                // by 24 would not fit an int.
                expected.push_back(a[0] | a[1] << 8 | a[2] << 16 | std::uint32_t(a[3]) << 24);
                seen.push_back(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
            }
        }
        expected.push_back(reference.word(icsr));
        seen.push_back(memory.readSystemControl(icsr));
    }
    EXPECT_EQ(seen, expected);
    // Both sets of registers end alike once the library has every read.
    memory.library();
    // These reads go straight to the library, past the wrapper, so they show what it really holds.
    // Reading csr clears COUNTFLAG, but once on each side.
    for (std::uint32_t address : {csr, cvr})
        EXPECT_EQ(reference.word(address), counted.word(address)) << std::hex << address;
}

namespace {

// A one-shot timer: a write to 0x100 arms it to raise IRQ at the query of an instruction count; its
// quiet export says how many queries come before that.
class QueryTimerMemory final : public QuellinMemoryInterface
{
public:
    bool init(bool, int, const char *const *) override { return true; }
    void reset() override {}
    void erase(uint32_t, uint32_t) override {}
    void eraseAll() override {}
    bool write8(uint32_t, uint32_t) override { return false; }
    bool write16(uint32_t, uint32_t) override { return false; }
    // A later write replaces the compare value and arms the timer again, so only the last one
    // counts.
    bool write32(uint32_t a, uint32_t v) override
    {
        compare = v;
        armed = true;
        return a == 0x100;
    }
    bool read8(uint32_t, uint8_t *) override { return false; }
    bool read16(uint32_t, uint16_t *) override { return false; }
    bool read32(uint32_t, uint32_t *) override { return false; }
    void writeBytes(uint32_t, uint32_t, const uint8_t *) override {}
    void readBytes(uint32_t, uint32_t, uint8_t *) override {}
    // Raising the interrupt disarms the timer, so each arming answers 1 at most once. A compare
    // value that has already passed raises it at the next query.
    uint32_t queryInterrupt(uint32_t executed) override
    {
        if (!armed || executed < compare)
            return 0;
        armed = false;
        return 1;
    }
    static uint32_t quiet(QuellinMemoryInterface *memory, uint32_t executed)
    {
        auto *m = static_cast<QueryTimerMemory *>(memory);
        if (!m->armed)
            return UINT32_MAX;
        // Counts the queries from executed on that will answer 0: with compare 9 and executed 3 it
        // is 6, for counts 3 to 8, and the query at 9 must reach the library. The test keeps the
        // subtraction from wrapping once compare has passed.
        return m->compare > executed ? m->compare - executed : 0;
    }
    uint32_t compare = 0;
    bool armed = false;
};

} // namespace

// The core's interrupt queries answered without the library while it says they answer 0: the same
// answers at the same steps as queries made one by one, around writes that move the interrupt.
TEST(BoardMemory, InterruptQueriesSkippedWhileQuietMatchQueriesMadeOneByOne)
{
    QueryTimerMemory reference, quiet;
    SimulatorTargetMemory memory(quiet);
    memory.setInterruptQuiet(&QueryTimerMemory::quiet);
    // step: the instruction count the write arms the timer for
    const std::map<std::uint32_t, std::uint32_t> writes = {{0, 50}, {3, 9}, {20, 22}, {21, 21}, {30, 90}, {31, 35}};
    std::vector<std::uint32_t> expected, seen;
    for (std::uint32_t step = 0; step < 120; ++step) {
        // The write comes before the query of its step, so arming at step 21 for 21 raises the
        // interrupt in that same step.
        if (auto w = writes.find(step); w != writes.end()) {
            reference.write32(0x100, w->second);
            memory.write32(0x100, w->second);
        }
        expected.push_back(reference.queryInterrupt(step));
        seen.push_back(memory.queryInterrupt(step));
    }
    EXPECT_EQ(seen, expected);
    // The interrupts come at 9, 21 and 35. The timers for 50, 22 and 90 are each replaced before
    // they are due. The count also rules out two equal lists that are all zeros.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1u), 3);

    // A real board library has the export too; on a freshly initialised board it reports no
    // interrupt ahead, the same answer a disarmed timer gives.
    Board arm7("Generic_ARM7TDMI");
    auto boardQuiet = reinterpret_cast<QuellinInterruptQuietFunction>(
        resolveSymbol(arm7.module, QStringLiteral("QuellinInterruptQuiet")));
    ASSERT_TRUE(boardQuiet);
    EXPECT_EQ(boardQuiet(arm7.memory, 0), UINT32_MAX);
}
