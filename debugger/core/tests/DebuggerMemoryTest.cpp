// Target memory, trace and execution counts through the debugger: unit-wise and block reads against
// a fake that records the target calls, the trace lists of a fake trace target and of the
// simulator, each entry's instruction text checked against the cross tool chain's disassembly.
#include "DebuggerTestSupport.h"
#include "HostMemoryTarget.h"

#include "debugger/base/ARMTargetTraceInterface.h"
#include "debugger/core/MemoryDump.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace debuggertest;
using hosttarget::HostMemoryTarget;

namespace {

// Lower-case digits without padding, so 0x1000 gives "0x1000" and 0xFF gives "0xff". The expected
// strings in the tables below are spelled in this form.
QString hexText(std::uint32_t v)
{
    return QStringLiteral("0x%1").arg(v, 0, 16);
}

// Notes the outermost memory call of each read.
class MemoryTarget : public HostMemoryTarget
{
public:
    // The region covers 0x1000 to 0x10FF. Its first sixteen bytes hold 0x10 to 0x1F, so the low
    // digit of a byte names its offset: 0x13 can only come from 0x1003. The expected values of the
    // read test can be worked out from this pattern.
    MemoryTarget()
    {
        memory.addRegion(0x1000, 0x100, 0);
        for (std::uint8_t i = 0; i < 16; ++i)
            memory.at(0x1000 + i, 1)[0] = std::uint8_t(0x10 + i);
        connected = true;
        state = Stopped;
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        // The call is noted before the depth is raised. When the base implementation then reaches
        // another overridden read, that one finds a depth above zero and stays out of the list, so
        // a test sees the call the debugger made and not how the base class splits it.
        note("readBytes", address, count);
        Nested n(depth);
        HostMemoryTarget::readBytes(address, count, data);
    }
    void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        note("readBlock", address, count);
        Nested n(depth);
        HostMemoryTarget::readBlock(address, count, data);
    }
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override
    {
        note("readUint16s", address, count);
        Nested n(depth);
        HostMemoryTarget::readUint16s(address, count, values);
    }
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override
    {
        note("readUint32s", address, count);
        Nested n(depth);
        HostMemoryTarget::readUint32s(address, count, values);
    }

    // One entry for each outermost call, as "readUint32s 0x1000 2": method, address and the count
    // as it was passed, which is in units for the 16 and 32 bit reads and in bytes for the others.
    QStringList reads;

private:
    // Raises the depth for the length of a scope. The destructor also runs when the base read
    // throws, for instance at an address outside the regions, so later reads are still noted.
    struct Nested
    {
        explicit Nested(int &d) : d(d) { ++d; }
        ~Nested() { --d; }
        int &d;
    };
    void note(const char *what, std::uint32_t address, std::uint32_t count)
    {
        if (depth == 0)
            reads << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), hexText(address)).arg(count);
    }
    int depth = 0;
};

// A hardware-like target with a trace: lists and switches the test sets.
class TraceTarget : public MemoryTarget, public ARMTargetTraceInterface
{
public:
    // Returns a reference to the live map, not a copy. A test can therefore empty the counts after
    // the debugger has begun its walk and see whether the debugger kept its own.
    const ExecutionCounts &executionCounts() override { return counts; }
    void clearTrace() override { traceList.clear(); }
    void setTraceEnabled(bool enabled) override { on = enabled; }
    bool traceEnabled() override { return on; }
    void setTraceWrap(bool w) override { wrap = w; }
    bool traceWrap() override { return wrap; }
    std::vector<std::uint32_t> trace() override { return traceList; }

    ExecutionCounts counts;
    std::vector<std::uint32_t> traceList;
    bool on = false, wrap = false;
};

// Turns the calls of a memory read into text, in order: one "begin address digits unitsize count"
// line, then one "address=value" line for each unit. Comparing the whole list also catches a
// missing or surplus value.
class RecordingDump : public MemoryDump
{
public:
    void begin(std::uint32_t address, int digits, int unitSize, std::uint32_t count) override
    {
        lines << QStringLiteral("begin %1 %2 %3 %4").arg(hexText(address)).arg(digits).arg(unitSize).arg(count);
    }
    void value(std::uint32_t address, std::uint32_t value) override
    {
        lines << QStringLiteral("%1=%2").arg(hexText(address), hexText(value));
    }
    QStringList lines;
};

// Wires a target, a host and a debugger together. The target is declared first and so is destroyed
// last, after the host and the debugger that were given its address.
template <typename Target> struct Fixture
{
    Fixture()
    {
        // This is no member of the fixture, so the setting outlives it and still holds for code
        // that runs afterwards until something sets it again.
        notCortexM = true;
        host.setCurrentTargetInterface(&target);
        debugger.setHost(&host);
    }
    // Runs before the members are destroyed, while target, host and debugger are all still whole.
    ~Fixture() { target.breakpointSet().discardAll(); }
    Target target;
    DebuggerHost host;
    ARMDebugger debugger;
};

// Instruction encodings by address from the cross tool chain's disassembly: "b580" or "f000f802".
std::map<std::uint32_t, QString> objdumpEncodings(const QString &elf)
{
    QProcess objdump;
    // If the tool cannot be started or gives no output, the map stays empty and nothing is
    // reported here. A caller that relies on an entry has to check that it exists, as the trace
    // test does for main.
    objdump.start(QStringLiteral(DEBUGGER_OBJDUMP), {QStringLiteral("-d"), elf});
    objdump.waitForFinished(30000);
    std::map<std::uint32_t, QString> encodings;
    // Matches instruction lines such as "8000:", tab, "b580", padding, tab, mnemonic. The second
    // group is lazy so that the padding falls to the blanks after it. A label line like "00008000
    // <main>:" has no colon right after the number and is passed over.
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9a-f]+):\\t([0-9a-f ]+?)\\s*\\t"));
    for (const QString &text : QString::fromLatin1(objdump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            encodings[m.captured(1).toUInt(nullptr, 16)] = m.captured(2).remove(QLatin1Char(' '));
    }
    return encodings;
}

// The hexadecimal encoding at the front of an instruction text.
QString textEncoding(const QString &text)
{
    // The disassembler's map holds lower-case digits, hence the conversion. A text that begins
    // with a space gives an empty string, which equals no encoding.
    return text.section(QLatin1Char(' '), 0, 0).toLower();
}

} // namespace

TEST(DebuggerMemory, ReadsUnitsFromTheAlignedAddressOrAssemblesTheBytesInTargetOrder)
{
    // By unit, the address is rounded down to the unit and the count is length / unit: 0x1003 with
    // unit 4 starts at 0x1000, and 8 bytes make 2 words. Otherwise one block read fetches the
    // whole length at the given address and the debugger assembles the units, dropping a
    // remainder: 10 bytes give two words and the last two bytes are not delivered.
    const struct
    {
        std::uint32_t address, length;
        int unit;
        bool byUnit, bigEndian;
        // Null where the debugger must not call the target at all.
        const char *read;
        QStringList delivered;
    } cases[] = {
        {0x1003, 8, 4, true, false, "readUint32s 0x1000 2",
         {"begin 0x1000 8 4 2", "0x1000=0x13121110", "0x1004=0x17161514"}},
        {0x1003, 4, 2, true, false, "readUint16s 0x1002 2", {"begin 0x1002 8 2 2", "0x1002=0x1312", "0x1004=0x1514"}},
        {0x1003, 2, 1, true, false, "readBytes 0x1003 2", {"begin 0x1003 8 1 2", "0x1003=0x13", "0x1004=0x14"}},
        // Ten bytes are two words; without by unit the address stays unaligned.
        {0x1001, 10, 4, false, false, "readBlock 0x1001 10",
         {"begin 0x1001 8 4 2", "0x1001=0x14131211", "0x1005=0x18171615"}},
        {0x1001, 10, 4, false, true, "readBlock 0x1001 10",
         {"begin 0x1001 8 4 2", "0x1001=0x11121314", "0x1005=0x15161718"}},
        {0x1000, 5, 2, false, true, "readBlock 0x1000 5", {"begin 0x1000 8 2 2", "0x1000=0x1011", "0x1002=0x1213"}},
        // A unit size the debugger has no read for: the count is told, no value follows.
        {0x1000, 6, 3, false, false, "readBlock 0x1000 6", {"begin 0x1000 8 3 2"}},
        {0x1000, 6, 3, true, false, nullptr, {"begin 0x1000 8 3 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(hexText(c.address)).arg(c.length).arg(c.unit).arg(c.byUnit)
                         .arg(c.bigEndian).toStdString());
        // A new fixture for each case, so that the noted reads and the byte order of one case
        // cannot carry over to the next.
        Fixture<MemoryTarget> f;
        f.target.setBigEndian(c.bigEndian);
        RecordingDump dump;
        f.debugger.readMemory(QString(), c.address, c.length, c.unit, c.byUnit, &dump);
        EXPECT_EQ(dump.lines, c.delivered);
        EXPECT_EQ(f.target.reads, c.read ? QStringList{QLatin1String(c.read)} : QStringList());
    }
}

TEST(DebuggerMemory, WritesValuesOfOneTwoOrFourBytesAndNothingElse)
{
    // The low bytes of 0xAABBCCDD are written in little-endian order: unit 2 takes 0xCCDD and
    // stores DD CC. The zeros behind them matter as much, since they show that no byte beyond the
    // unit was touched. Sizes 3 and 8 must be refused without a partial write.
    const struct
    {
        int unit;
        bool written;
        std::uint8_t bytes[4];
    } cases[] = {
        {1, true, {0xDD, 0, 0, 0}},
        {2, true, {0xDD, 0xCC, 0, 0}},
        {4, true, {0xDD, 0xCC, 0xBB, 0xAA}},
        {3, false, {0, 0, 0, 0}},
        {8, false, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        Fixture<MemoryTarget> f;
        f.target.memory.addRegion(0x2000, 8, 0);
        EXPECT_EQ(f.debugger.writeMemoryValue(QString(), 0x2000, 0xAABBCCDDu, c.unit), c.written);
        std::uint8_t bytes[4] = {};
        // The block is read back through the debugger, and all four bytes are fetched whatever the
        // unit was. The result 0 is not proof enough by itself, as a read without a target returns
        // 0 too, so the bytes are compared as well.
        EXPECT_EQ(f.debugger.readMemoryBlock(QString(), 0x2000, 4, bytes), 0);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(bytes), 4), QByteArray(reinterpret_cast<const char *>(c.bytes), 4));
    }
    Fixture<MemoryTarget> f;
    const std::uint8_t block[3] = {1, 2, 3};
    EXPECT_EQ(f.debugger.writeMemory(QString(), 0x1080, 3, block), 0);
    // Read as a word so that the byte behind the block is checked too: 01 02 03 and an untouched
    // 00 give 0x00030201.
    EXPECT_EQ(f.target.readUint32(0x1080), 0x030201u);
    // Target failures reach the caller.
    EXPECT_THROW(f.debugger.writeMemoryValue(QString(), 0x9000, 1, 4), HException);
}

TEST(DebuggerMemory, WithoutATargetNothingIsReadOrWritten)
{
    DebuggerHost host;
    ARMDebugger debugger;
    debugger.setHost(&host);
    RecordingDump dump;
    debugger.readMemory(QString(), 0x1000, 8, 4, true, &dump);
    EXPECT_TRUE(dump.lines.isEmpty());
    // The sevens are markers. The block read answers 0 although there is no target, so only the
    // unchanged buffer shows that nothing was read.
    std::uint8_t bytes[2] = {7, 7};
    EXPECT_EQ(debugger.readMemoryBlock(QString(), 0, 2, bytes), 0);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_FALSE(debugger.writeMemoryValue(QString(), 0, 1, 1));
    EXPECT_FALSE(debugger.interruptsEnabled());
    EXPECT_FALSE(debugger.canControlInterrupts());
    EXPECT_FALSE(debugger.hasTrace());
    EXPECT_EQ(debugger.hitBreakpoint(), nullptr);
    EXPECT_FALSE(debugger.hasRunControl());
    EXPECT_FALSE(debugger.runToAddress(0x100));
}

TEST(DebuggerMemory, OneAddressSpaceRegisterNamesAndInterrupts)
{
    Fixture<MemoryTarget> f;
    EXPECT_TRUE(f.debugger.addressSpaces().isEmpty());
    // The limit is the distance to the last address, not a size: 0xFFFFFFFF - 0xFFFFFF00 is 0xFF.
    // From address 0 it is 0xFFFFFFFF, which still fits 32 bits where the full size would not.
    EXPECT_EQ(f.debugger.addressSpaceLimit(QString(), 0xFFFFFF00u), 0xFFu);
    EXPECT_EQ(f.debugger.addressSpaceLimit(QString(), 0), 0xFFFFFFFFu);
    EXPECT_EQ(f.debugger.registerByteSize(), 4);
    const QStringList names = f.debugger.registerNames();
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names.front(), QStringLiteral("r0"));
    EXPECT_EQ(names[15], QStringLiteral("r15"));
    EXPECT_EQ(names[16], QStringLiteral("cpsr"));
    // The host-memory target cannot turn its interrupts off and reports them on.
    EXPECT_FALSE(f.debugger.canControlInterrupts());
    EXPECT_TRUE(f.debugger.interruptsEnabled());
}

TEST(DebuggerTrace, ATargetWithoutTraceGivesNeutralAnswers)
{
    Fixture<MemoryTarget> f;
    EXPECT_FALSE(f.debugger.hasTrace());
    EXPECT_EQ(f.debugger.traceType(), 0);
    // Execution counts are reported as present although the trace is not, so a caller cannot
    // derive one answer from the other. The walk further down then ends at once.
    EXPECT_TRUE(f.debugger.hasExecutionCounts());
    // Switching on is accepted without an error and has no effect; the getter keeps answering
    // false. The same holds for the wrap setting.
    f.debugger.setTraceEnabled(true);
    EXPECT_FALSE(f.debugger.traceEnabled());
    f.debugger.setTraceWrap(true);
    EXPECT_FALSE(f.debugger.traceWrap());
    f.debugger.resetTrace();
    f.debugger.beginTrace();
    f.debugger.beginExecutionCounts();
    std::uint32_t address = 0, count = 0, value = 0;
    QString text;
    EXPECT_FALSE(f.debugger.nextTraceEntry(address, value, text));
    EXPECT_FALSE(f.debugger.nextExecutionCount(address, count, value, text));
}

TEST(DebuggerTrace, EntriesCarryTheirInstructionTextFromTheProgramInTheirInstructionSet)
{
    const QString elf = programPath("m3_noio");
    const std::map<std::uint32_t, QString> encodings = objdumpEncodings(elf);
    Fixture<TraceTarget> f;
    ElfDwarfFile file{Path(elf), true};
    f.debugger.setUpDebugComms(Path(elf), &file);
    // The symbol of a Thumb function carries bit 0 as the instruction set mark, while the
    // disassembly lists plain addresses. The bit is cleared for the lookup and set again below
    // where a Thumb entry is wanted.
    const std::uint32_t main = file.elfImage().findSymbol(QStringLiteral("main"))->value() & ~1u;
    ASSERT_TRUE(encodings.count(main));
    // Thumb at main, the same bytes as ARM, and an address outside the program.
    f.target.counts = {{main | 1, 7}, {main, 2}, {0x30000001u, 1}};
    f.debugger.beginExecutionCounts();
    f.target.counts.clear(); // the snapshot is a copy

    // 99 is a marker. The execution count walk overwrites it with 0, whereas the trace walk
    // further down must leave it alone.
    std::uint32_t address = 0, count = 0, value = 99;
    QString text;
    ASSERT_TRUE(f.debugger.nextExecutionCount(address, count, value, text));
    EXPECT_EQ(address, main | 1);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(textEncoding(text), encodings.at(main)) << text.toStdString();

    ASSERT_TRUE(f.debugger.nextExecutionCount(address, count, value, text));
    EXPECT_EQ(address, main);
    const std::uint8_t *code = file.elfImage().imageDataAt(main, nullptr);
    ASSERT_TRUE(code);
    // Puts the four bytes together in little-endian order, as an ARM instruction is read. The last
    // byte is widened to unsigned first, because shifting an int by 24 could run into its sign
    // bit.
    const std::uint32_t word = code[0] | code[1] << 8 | code[2] << 16 | std::uint32_t(code[3]) << 24;
    // An ARM encoding is printed with all eight digits, so the expected text is padded with zeros
    // to that width.
    EXPECT_EQ(textEncoding(text), QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')));

    // An address outside the program is still delivered as an entry, but its text is not written.
    // The marker shows that the caller's string stays as it was, so a caller who reuses one string
    // must clear it between entries.
    text = QStringLiteral("kept");
    ASSERT_TRUE(f.debugger.nextExecutionCount(address, count, value, text));
    EXPECT_EQ(address, 0x30000001u);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_FALSE(f.debugger.nextExecutionCount(address, count, value, text));

    // The trace list the same way; its value is not touched.
    f.target.traceList = {main | 1, (main + 2) | 1};
    f.debugger.beginTrace();
    value = 99;
    ASSERT_TRUE(f.debugger.nextTraceEntry(address, value, text));
    EXPECT_EQ(address, main | 1);
    EXPECT_EQ(value, 99u);
    // A second reader continues where the first stopped: the lists are the program's.
    Fixture<TraceTarget> other;
    other.debugger.setUpDebugComms(Path(elf), &file);
    // The second fixture never began a trace and its own target has an empty list, so this entry
    // can only come from the list the first debugger took. It is the last of the two, which is why
    // the first debugger finds nothing afterwards.
    ASSERT_TRUE(other.debugger.nextTraceEntry(address, value, text));
    EXPECT_EQ(address, (main + 2) | 1);
    EXPECT_FALSE(f.debugger.nextTraceEntry(address, value, text));
    // Without a program file no entry is given.
    f.debugger.setUpDebugComms(Path(), nullptr);
    // The target still holds its two entries here, so the empty walk is due to the missing program
    // file and not to an empty trace.
    f.debugger.beginTrace();
    EXPECT_FALSE(f.debugger.nextTraceEntry(address, value, text));

    f.debugger.setTraceEnabled(true);
    f.debugger.setTraceWrap(true);
    EXPECT_TRUE(f.target.on && f.target.wrap);
    EXPECT_TRUE(f.debugger.traceEnabled() && f.debugger.traceWrap() && f.debugger.hasTrace());
    // Instructions, whatever kind is asked for.
    f.debugger.setTraceType(4);
    EXPECT_EQ(f.debugger.traceType(), 1);
    f.debugger.resetTrace();
    EXPECT_TRUE(f.target.traceList.empty());
}

TEST(SimulatorTrace, ExecutionCountsAndTraceOfARunMatchTheProgramsInstructions)
{
    for (const char *program : {"m3_bkpt", "arm9_bkpt"}) {
        SCOPED_TRACE(program);
        // Decides the expected bit 0 of every address: set throughout for the Cortex-M3 program,
        // clear throughout for the ARM9 one.
        const bool thumb = QByteArray(program).startsWith("m3");
        const std::map<std::uint32_t, QString> encodings = objdumpEncodings(programPath(program));
        Session s(program);
        s.breakAt("LEAF_BODY");
        s.debugger.startAt(s.file->entryPoint(), false);
        ASSERT_TRUE(s.waitForStop());
        ASSERT_TRUE(s.debugger.hasTrace());
        EXPECT_TRUE(s.debugger.traceEnabled());

        s.debugger.beginExecutionCounts();
        std::uint32_t address = 0, count = 0, value = 0;
        QString text;
        int entries = 0;
        std::uint32_t mainCount = 0;
        const std::uint32_t main = s.symbol("main") & ~1u;
        while (s.debugger.nextExecutionCount(address, count, value, text)) {
            ++entries;
            EXPECT_EQ((address & 1) != 0, thumb) << hexText(address).toStdString();
            const std::uint32_t at = address & ~1u;
            // Counted addresses that the disassembly does not list are tolerated here. The trace
            // loop below is stricter and demands that each address is listed.
            if (encodings.count(at)) {
                EXPECT_EQ(textEncoding(text), encodings.at(at)) << hexText(at).toStdString();
            }
            if (at == main)
                mainCount = count;
        }
        EXPECT_GT(entries, 20);
        EXPECT_EQ(mainCount, 1u);

        // The trace of one step over holds only instructions that ran, the newest last.
        s.debugger.resetTrace();
        s.debugger.beginTrace();
        EXPECT_FALSE(s.debugger.nextTraceEntry(address, value, text));
        // The trace was cleared at this stop, so the first entry recorded by the step has to be
        // the instruction at the present PC.
        const std::uint32_t before = s.pc();
        ASSERT_TRUE(s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        // The walk has to begin again after the step, since the list taken above was empty.
        s.debugger.beginTrace();
        std::vector<std::uint32_t> traced;
        while (s.debugger.nextTraceEntry(address, value, text)) {
            traced.push_back(address);
            EXPECT_TRUE(encodings.count(address & ~1u)) << hexText(address).toStdString();
            if (encodings.count(address & ~1u)) {
                EXPECT_EQ(textEncoding(text), encodings.at(address & ~1u));
            }
        }
        ASSERT_FALSE(traced.empty());
        EXPECT_EQ(traced.front() & ~1u, before);
        s.debugger.setTraceEnabled(false);
        EXPECT_FALSE(s.debugger.traceEnabled());
    }
}

TEST(SimulatorBreakpointQueries, TheHitBreakpointIsFoundByItsLineAndRemovedThroughTheDebugger)
{
    Session s("arm9_bkpt");
    s.breakAt("MIDDLE_CALL");
    s.debugger.startAt(s.file->entryPoint(), false);
    ASSERT_TRUE(s.waitForStop());
    DebuggerBreakpoint *hit = s.debugger.hitBreakpoint();
    ASSERT_NE(hit, nullptr);
    DebuggerBreakpoint *found = nullptr;
    const auto mode = SymbolicDebuggerInterface::SourceMode;
    // The result tells whether the line has code, and the last argument tells which breakpoint
    // sits there. The two are independent: true with a null pointer is a line where a breakpoint
    // could be set.
    EXPECT_TRUE(s.debugger.findBreakpoint(mode, 0, sourcePath(), markedLine("MIDDLE_CALL"), found));
    EXPECT_EQ(found, hit);
    // A line with code but no breakpoint, and a line without code.
    EXPECT_TRUE(s.debugger.findBreakpoint(mode, 0, sourcePath(), markedLine("LEAF_BODY"), found));
    // The variable still held the hit breakpoint before the call, so null shows that the query
    // clears it when it finds none.
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(s.debugger.findBreakpoint(mode, 0, sourcePath(), 1, found));
    s.debugger.removeBreakpoint(hit);
    EXPECT_EQ(s.target.breakpointSet().count(), 0);

    // Unlike the host-memory fake, the simulator can switch its interrupts, and the getter has to
    // follow the setter both ways.
    EXPECT_TRUE(s.debugger.canControlInterrupts());
    s.debugger.setInterruptsEnabled(false);
    EXPECT_FALSE(s.debugger.interruptsEnabled());
    s.debugger.setInterruptsEnabled(true);
    EXPECT_TRUE(s.debugger.interruptsEnabled());
}
