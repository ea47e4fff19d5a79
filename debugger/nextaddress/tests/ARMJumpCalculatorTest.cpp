/*
 * Checks the calculator in two ways: against hand-encoded instructions with known answers, and
 * against programs that gdb steps through under qemu. ask reads the code from memory and makes the
 * second call that a 32-bit Thumb instruction needs. The trace test rebuilds registers and stack
 * for a recorded step, asks for a prediction and compares it with the step recorded next. CoreKind
 * switches the global notCortexM for the duration of a case or a trace.
 */
#include "debugger/nextaddress/ARMJumpCalculator.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "target/CurrentTarget.h"
#include "target/TargetMemoryInterface.h"
#include "target/tests/HostMemoryTarget.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Little-endian memory of bytes: an image from address 0 and single bytes laid over it. Reads
// outside both fail as target memory does.
class ByteMemory : public TargetMemoryInterface
{
public:
    ByteMemory() : TargetMemoryInterface(false, 4, false) {}

    void writeBytes(std::uint32_t, std::uint32_t, const std::uint8_t *) override
    {
        // The calculator is meant to read only. A write that got through to here would be caught
        // in guarded and lose the destination, which fails the cases that expect one.
        throw HException("Memory write operation failed");
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        // Goes byte by byte, so a read that runs off the end of the image fails at the first
        // missing byte; the overlay wins over the image.
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t a = address + i;
            auto it = overlay.find(a);
            if (it != overlay.end())
                data[i] = it->second;
            else if (a < image.size())
                data[i] = image[a];
            else
                throw HException("Memory read operation failed");
        }
    }
    void putWord(std::uint32_t address, std::uint32_t value)
    {
        // Lowest byte first: 0x4000 is stored as 00 40 00 00.
        for (int i = 0; i < 4; ++i)
            overlay[address + std::uint32_t(i)] = std::uint8_t(value >> (8 * i));
    }

    QByteArray image;
    std::map<std::uint32_t, std::uint8_t> overlay;
};

struct Answer
{
    bool result = false;
    bool taken = false;
    std::uint32_t target = 0;
    int set = 0;
    // Bytes taken by the instruction, 2 or 4; the trace test adds it to the address to get the
    // fall-through.
    std::uint32_t size = 0;
};

// Asks about the instruction at address, both halves of a 32-bit Thumb one.
Answer ask(TargetMemoryInterface *memory, const ARMRegisters &r, std::uint32_t address, bool thumb,
           bool evaluate, bool followCalls)
{
    Answer a;
    bool second = false;
    const std::uint32_t first = thumb ? memory->readUint16(address) : std::uint32_t(memory->readWord(address));
    a.size = thumb ? 2 : 4;
    a.result = ARMJumpCalculator::calculateJump(memory, r, address, first, evaluate, followCalls, a.taken,
                                                a.target, a.set, second);
    // The first half answers false and asks for more. The second call passes the same address,
    // though its halfword comes from address + 2.
    if (second) {
        EXPECT_FALSE(a.result);
        a.size = 4;
        a.result = ARMJumpCalculator::calculateJump(memory, r, address, memory->readUint16(address + 2), evaluate,
                                                    followCalls, a.taken, a.target, a.set, second);
        EXPECT_FALSE(second);
    }
    return a;
}

class CoreKind
{
public:
    // Restored in the destructor, so an ASSERT that leaves a function early does not carry the
    // setting into the next test.
    explicit CoreKind(bool arm) : m_saved(notCortexM) { notCortexM = arm; }
    ~CoreKind() { notCortexM = m_saved; }

private:
    bool m_saved;
};

// --- Rules, on hand-encoded instructions -----------------------------------------------------------

struct Case
{
    // More than a label: the test searches it for "IT block", "write-back" and "rfe", and compares
    // it with the movs text, to prepare extra state. Rewording it can change the setup.
    const char *what;
    bool armCore;
    std::uint32_t cpsr;
    std::vector<std::uint16_t> halfwords; // Thumb code, or an ARM word as low, high
    bool evaluate;
    bool followCalls;
    bool result;
    bool taken;
    std::uint32_t target;
    int set;
};

constexpr std::uint32_t at = 0x1000;
constexpr std::uint32_t stack = 0x2000;
constexpr std::uint32_t armSVC = 0x13;
constexpr std::uint32_t thumbSVC = 0x33;
constexpr std::uint32_t zFlag = 0x40000000;
// Bit 24 is the T bit of a Cortex-M's xPSR.
constexpr std::uint32_t xpsr = 0x01000000;

std::vector<std::uint16_t> armWord(std::uint32_t w)
{
    // Low half first, the order in memory: 0xE49DF004 gives 0xF004, 0xE49D.
    return {std::uint16_t(w), std::uint16_t(w >> 16)};
}

TEST(ARMJumpCalculatorTest, TransferRulesOfTheInstructionClasses)
{
    // Worked targets: BNE has an offset of 2 words, so 0x1000 + 8 + 8 = 0x1010; BL has 0x10 words,
    // hence 0x40 beyond the PC, which reads as address + 8. A row with result false and taken true
    // is a branch whose condition fails, its destination known all the same.
    const Case cases[] = {
        // BNE +8: unknown without evaluating, decided by Z when evaluating.
        {"bne, not evaluated", true, armSVC, armWord(0x1A000002), false, false, true, false, 0, 0},
        {"bne, Z set", true, armSVC | zFlag, armWord(0x1A000002), true, false, false, true, at + 16, 1},
        {"bne, Z clear", true, armSVC, armWord(0x1A000002), true, false, true, true, at + 16, 1},
        {"bl, not following", true, armSVC, armWord(0xEB000010), true, false, false, false, 0, 0},
        {"bl, following, not evaluated", true, armSVC, armWord(0xEB000010), false, true, true, true,
         at + 8 + 0x40, 1},
        {"bx r3 is a transfer without following", true, armSVC, armWord(0xE12FFF13), true, false, true, true,
         0x3000, 2},
        {"blx r3, not following", true, armSVC, armWord(0xE12FFF33), true, false, false, false, 0, 0},
        {"ldr pc, [sp], #4", true, armSVC, armWord(0xE49DF004), true, false, true, true, 0x4000, 1},
        {"rfeia sp!", true, armSVC, armWord(0xF8BD0A00), true, false, true, true, 0x4000, 1},
        {"movs pc, lr takes the state of the SPSR", true, armSVC, armWord(0xE1B0F00E), true, false, true, true,
         0x5000, 2},
        {"swi: the return point", true, armSVC, armWord(0xEF000010), false, false, true, true, at + 4, 1},
        {"thumb pop {r4, pc}", true, thumbSVC, {0xBD10}, true, false, true, true, 0x3000, 2},
        {"thumb svc: the return point", true, thumbSVC, {0xDF01}, true, true, true, true, at + 2, 2},
        {"thumb-2 bl, following", false, xpsr, {0xF000, 0xF80E}, false, true, true, true, at + 4 + 0x1C, 2},
        {"thumb-2 bl, not following", false, xpsr, {0xF000, 0xF80E}, true, false, false, false, 0, 0},
        {"thumb-2 cmp.w r1, r0 is no transfer", false, xpsr, {0xEBB1, 0x0F00}, true, true, false, false, 0, 0},
        {"cbz r0 with r0 = 5", false, xpsr, {0xB100}, true, false, false, false, 0, 0},
        {"cbz, not evaluated", false, xpsr, {0xB100}, false, false, true, false, 0, 0},
        {"pop.w {r4, pc}, not evaluated", false, xpsr, {0xE8BD, 0x8010}, false, false, true, false, 0, 0},
        {"pop.w {r4, pc}", false, xpsr, {0xE8BD, 0x8010}, true, false, true, true, 0x3000, 2},
        {"bx lr returning from an exception", false, xpsr, {0x4770}, true, false, true, true, 0x6000, 2},
        {"bx lr returning from an exception, not evaluated", false, xpsr, {0x4770}, false, false, true, false, 0,
         0},
        {"bxeq lr in an IT block, Z clear", false, xpsr, {0x4770}, true, false, false, true, 0x6000, 2},
        {"ldr.w pc, [sp], #4 returning from an exception: the frame above the write-back", false, xpsr,
         {0xF85D, 0xFB04}, true, false, true, true, 0x7000, 2},
        {"subs pc, lr, #4 (Thumb-2, to ARM)", true, thumbSVC, {0xF3DE, 0x8F04}, true, false, true, true, 0x4FFC, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CoreKind kind(c.armCore);
        ByteMemory memory;
        memory.image = QByteArray(0x8000, '\0');
        std::uint32_t a = at;
        for (std::uint16_t h : c.halfwords) {
            memory.overlay[a] = std::uint8_t(h);
            memory.overlay[a + 1] = std::uint8_t(h >> 8);
            a += 2;
        }
        memory.putWord(stack, 0x4000);      // ldr pc, [sp]; rfe's PC
        memory.putWord(stack + 4, 0x3001);  // pop {r4, pc}; rfe's status is ARM (0x10 below)
        memory.putWord(stack + 24, 0x6001); // the stacked return address of an exception frame
        ARMRegisters r;
        r.words[16] = c.cpsr;
        r.setCurrentRegister(0, 5);
        // Bit 0 is set, so bx r3 has to end at 0x3000 in Thumb state.
        r.setCurrentRegister(3, 0x3001);
        r.setCurrentRegister(13, stack);
        // 0xFFFFFFF9 is an exception-return value with bit 2 clear, so the frame is looked for at
        // the shadow stack pointer and the return address at 0x2000 + 24.
        r.setCurrentRegister(14, c.armCore ? 0x5000 : 0xFFFFFFF9);
        // The movs row gets an SPSR with the T bit set, so it has to land in Thumb state; 0x10
        // leads to ARM state.
        if (c.armCore)
            r.setSpsr(0x13, std::strcmp(c.what, "movs pc, lr takes the state of the SPSR") == 0 ? 0x30 : 0x10);
        if (std::strstr(c.what, "IT block"))
            r.words[16] |= 0x0800; // IT state: EQ, the last instruction of the block
        // The load adds 4 to sp, so the frame begins at 0x2004 and its return address lies at
        // 0x201C. 0x2018 still holds 0x6001, so working from the old pointer would show up as a
        // wrong target.
        if (std::strstr(c.what, "write-back")) {
            memory.putWord(stack, 0xFFFFFFF9);
            memory.putWord(stack + 4 + 24, 0x7001);
        }
        // The second word RFE loads is the status register; its T bit is clear, so the destination
        // is ARM code.
        if (std::strstr(c.what, "rfe"))
            memory.putWord(stack + 4, 0x10);
        const Answer got = ask(&memory, r, at, !(c.armCore && !(c.cpsr & 0x20)), c.evaluate, c.followCalls);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(got.target, c.target);
            EXPECT_EQ(got.set, c.set);
        }
    }
}

TEST(ARMJumpCalculatorTest, UnreadableMemoryLeavesTheDestinationUnknown)
{
    CoreKind kind(true);
    ByteMemory memory;
    memory.overlay[at] = 0x10; // pop {r4, pc} with the stack outside memory
    memory.overlay[at + 1] = 0xBD;
    ARMRegisters r;
    r.words[16] = thumbSVC;
    // Neither image nor overlay holds this address, so the pop's read throws. The instruction
    // remains a transfer, hence result true with taken false.
    r.setCurrentRegister(13, 0x90000000);
    const Answer got = ask(&memory, r, at, true, true, false);
    EXPECT_TRUE(got.result);
    EXPECT_FALSE(got.taken);
}

TEST(ARMJumpCalculatorTest, ReadsTheCurrentTargetsMemory)
{
    CoreKind kind(true);
    hosttarget::HostMemoryTarget target;
    target.memory.addRegion(0x1000, 0x2000, 0);
    const std::uint8_t ldrPc[] = {0x04, 0xF0, 0x9D, 0xE4}; // ldr pc, [sp], #4
    target.writeBytes(at, 4, ldrPc);
    // Bit 0 is clear, so the load stays in ARM state and set comes out as 1.
    target.writeUint32(stack, 0x1234);
    currentTarget()->setCurrentTargetInterface(&target);
    ARMRegisters r;
    r.words[16] = armSVC;
    r.setCurrentRegister(13, stack);
    bool taken = false, second = false;
    std::uint32_t destination = 0;
    int set = 0;
    EXPECT_TRUE(ARMJumpCalculator::calculateJump(r, at, 0xE49DF004, true, false, taken, destination, set, second));
    // target is a local object, so the current target is reset before it goes out of scope.
    currentTarget()->setCurrentTargetInterface(nullptr);
    EXPECT_TRUE(taken);
    EXPECT_EQ(destination, 0x1234u);
    EXPECT_EQ(set, 1);
}

// --- Against the real cores: every step of a program under qemu ----------------------------------

struct Step
{
    // The state before the instruction at reg[15] runs, since the script prints first and steps
    // afterwards.
    std::uint32_t reg[16];
    std::uint32_t psr;
    std::uint32_t stackWords[16];
};

// Has to match the array in Step; the script, the parser and the comparison count by it.
constexpr int stackWordCount = 16;

// The gdb commands that print one line per instruction ("S" r0..r15 psr and 16 words at sp) and step.
QByteArray traceCommands(const QString &qemuMachine, const QString &elf, const char *psrName, int steps)
{
    QByteArray s = "set pagination off\nset confirm off\nset remotetimeout 30\n";
    // gdb starts qemu itself and talks to it over stdin and stdout; -S keeps the core halted until
    // gdb steps it.
    s += "target remote | " NEXTADDRESS_QEMU " " + qemuMachine.toUtf8()
        + " -display none -serial none -monitor none -kernel " + elf.toUtf8() + " -S -gdb stdio\n";
    s += "set $i = 0\nwhile $i < " + QByteArray::number(steps) + "\n  printf \"S";
    // 17 registers, r0 to r12, sp, lr, pc and the status register, make 33 values with the stack
    // words. The format and the arguments below have to agree in number, and finishTrace relies on
    // their order.
    const int values = 17 + stackWordCount;
    for (int i = 0; i < values; ++i)
        s += " %x";
    s += "\\n\"";
    for (int i = 0; i < 13; ++i)
        s += ", $r" + QByteArray::number(i);
    s += QByteArray(", $sp, $lr, $pc, $") + psrName;
    for (int i = 0; i < stackWordCount; ++i)
        s += ", *(unsigned int *)($sp + " + QByteArray::number(4 * i) + ")";
    s += "\n  stepi\n  set $i = $i + 1\nend\n";
    return s;
}

struct Trace
{
    QString program;
    QProcess process;
    // Holds gdb's script and is deleted with the Trace, which therefore has to live until
    // finishTrace is done.
    QTemporaryDir dir;
};

void startTrace(Trace &t, const QString &program, const QString &machine, const char *psrName, int steps)
{
    t.program = program;
    const QString elf = QStringLiteral(NEXTADDRESS_PROGRAM_DIR "/%1.elf").arg(program);
    QFile commands(t.dir.filePath(QStringLiteral("trace.gdb")));
    ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
    commands.write(traceCommands(machine, elf, psrName, steps));
    commands.close();
    t.process.setProcessChannelMode(QProcess::MergedChannels);
    // Returns with gdb still running, so several traces can run side by side.
    t.process.start(QStringLiteral(NEXTADDRESS_GDB),
                    {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-x"), commands.fileName(), elf});
}

std::vector<Step> finishTrace(Trace &t)
{
    std::vector<Step> steps;
    // Waits up to 120 seconds. A timeout is noted as a failure and parsing goes on with what
    // output there is.
    EXPECT_TRUE(t.process.waitForFinished(120000)) << t.program.toStdString();
    const QList<QByteArray> lines = t.process.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("S "))
            continue;
        const QList<QByteArray> f = line.mid(2).split(' ');
        // A line with too few or too many values is dropped, so the indexes below stay in range.
        if (f.size() != 17 + stackWordCount)
            continue;
        Step s{};
        for (int i = 0; i < 16; ++i)
            s.reg[i] = f[i].toUInt(nullptr, 16);
        s.psr = f[16].toUInt(nullptr, 16);
        for (int i = 0; i < stackWordCount; ++i)
            s.stackWords[i] = f[17 + i].toUInt(nullptr, 16);
        steps.push_back(s);
    }
    return steps;
}

QByteArray readImage(const QString &program)
{
    QFile f(QStringLiteral(NEXTADDRESS_PROGRAM_DIR "/%1.bin").arg(program));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << program.toStdString();
    return f.readAll();
}

bool isSupervisorCall(std::uint32_t instruction, bool thumb)
{
    // A Thumb SVC has 0xDF in its high byte; in ARM code bits 24 to 27 are all set, whatever the
    // condition: 0xEF000010 matches.
    return thumb ? (instruction & 0xFF00) == 0xDF00 : (instruction & 0x0F000000) == 0x0F000000;
}

// Each step's prediction (evaluating, following calls) against where the core really went, up to the
// program's final loop. SWI/SVC predicts its return point, which the core must reach again later in
// the same mode.
void compareWithTrace(const QString &program, bool armCore, const std::vector<Step> &steps, int leastTransfers)
{
    CoreKind kind(armCore);
    ByteMemory memory;
    memory.image = readImage(program);
    // Ends the comparison here when gdb or qemu did not start or stopped early.
    ASSERT_GT(steps.size(), 20u) << program.toStdString() << ": " << steps.size() << " steps";
    std::uint32_t spsrSVC = 0;
    int transfers = 0;
    bool reachedEnd = false;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const Step &s = steps[i];
        const Step &next = steps[i + 1];
        const std::uint32_t pc = s.reg[15];
        const bool thumb = armCore ? (s.psr & 0x20) != 0 : true;
        const std::uint32_t instruction = thumb ? memory.readUint16(pc) : std::uint32_t(memory.readWord(pc));
        // The final loop is known by its encoding: 0xE7FE branches to itself (-4 + 4), 0xEAFFFFFD
        // one instruction back (-12 + 8).
        if (instruction == (thumb ? 0xE7FEu : 0xEAFFFFFDu)) {
            reachedEnd = true;
            break;
        }
        SCOPED_TRACE(QStringLiteral("%1: step %2 at 0x%3, instruction 0x%4")
                         .arg(program).arg(i).arg(pc, 0, 16).arg(instruction, 0, 16).toStdString());
        ARMRegisters r;
        r.words[16] = s.psr;
        for (int n = 0; n < 16; ++n)
            r.setCurrentRegister(n, s.reg[n]);
        if (armCore)
            r.setSpsr(armSVC, spsrSVC);
        else
            r.words[ARMRegisterNumber::SpMain] = s.reg[13];
        // Drops the words of the step before, which could otherwise answer for addresses this step
        // did not record.
        memory.overlay.clear();
        for (int w = 0; w < stackWordCount; ++w)
            memory.putWord(s.reg[13] + 4u * std::uint32_t(w), s.stackWords[w]);

        const Answer got = ask(&memory, r, pc, thumb, true, true);
        const bool nextThumb = (next.psr & (armCore ? 0x20u : 0x01000000u)) != 0;
        // The trace does not record the SPSR. Arriving at 0x08 in supervisor mode means an SWI was
        // taken and the core saved the old status, so that value is kept for the handler's return.
        if (armCore && next.reg[15] == 0x08 && (next.psr & 0x1F) == armSVC)
            spsrSVC = s.psr;
        EXPECT_FALSE(got.result && !got.taken) << "an evaluated transfer without a destination";
        if (isSupervisorCall(instruction, thumb)) {
            EXPECT_TRUE(got.result && got.taken);
            EXPECT_EQ(got.target, pc + got.size);
            EXPECT_EQ(got.set, thumb ? 2 : 1);
            bool returned = false;
            // The next step is already in the handler, so the search starts one later. The low
            // five bits are the mode on an ARM core and part of the exception number on a
            // Cortex-M.
            for (std::size_t j = i + 2; j < steps.size() && !returned; ++j)
                returned = steps[j].reg[15] == pc + got.size && (steps[j].psr & 0x1F) == (s.psr & 0x1F);
            EXPECT_TRUE(returned) << "the core never came back to the return point";
            ++transfers;
            // The step after an SWI lies in the handler and not at the return point, so the
            // comparison below would fail.
            continue;
        }
        const bool transfer = got.result && got.taken;
        const std::uint32_t predicted = transfer ? got.target : pc + got.size;
        const bool predictedThumb = transfer ? got.set == 2 : thumb;
        EXPECT_EQ(predicted, next.reg[15]);
        EXPECT_EQ(predictedThumb, nextThumb);
        if (transfer)
            ++transfers;
    }
    // Without this check a step limit too low for the program would pass unnoticed.
    EXPECT_TRUE(reachedEnd) << program.toStdString() << ": the trace ended before the final loop";
    // Keeps a trace with hardly any transfers from passing.
    EXPECT_GE(transfers, leastTransfers) << program.toStdString();
}

TEST(ARMJumpCalculatorTest, PredictsEveryStepOfARMThumbAndThumb2ProgramsUnderQemu)
{
    Trace arm, cm3, v7a;
    startTrace(arm, QStringLiteral("arm"), QStringLiteral("-M versatilepb"), "cpsr", 120);
    startTrace(cm3, QStringLiteral("cm3"), QStringLiteral("-M lm3s6965evb"), "xpsr", 120);
    startTrace(v7a, QStringLiteral("v7a"), QStringLiteral("-M realview-pb-a8"), "cpsr", 40);
    const std::vector<Step> armSteps = finishTrace(arm);
    const std::vector<Step> cm3Steps = finishTrace(cm3);
    const std::vector<Step> v7aSteps = finishTrace(v7a);
    compareWithTrace(QStringLiteral("arm"), true, armSteps, 20);
    compareWithTrace(QStringLiteral("cm3"), false, cm3Steps, 20);
    compareWithTrace(QStringLiteral("v7a"), true, v7aSteps, 8);
}

} // namespace
