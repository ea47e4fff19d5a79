// The same program on the modelled cores through the hardware target and on qemu-system-arm
// driven by gdb-multiarch: at the breakpoint both report the same registers and results in memory.

#include "target/jtag/tests/ports/ModelTarget.h"

#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"

#include "debugger/base/DebuggerBreakpoint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <vector>

namespace {

struct ComparedBoard
{
    const char *name;
    bool cortexM;
    const char *elf;
    const char *bin;
    std::uint32_t loadAddress;
    QStringList machine;
    std::uint32_t psrMask;   // the status bits both sides keep
};

struct StopState
{
    std::array<std::uint32_t, 16> r{};
    std::uint32_t psr = 0;
    std::array<std::uint32_t, 8> results{};
    std::uint32_t stopAddress = 0, resultsAddress = 0;
};

std::vector<std::uint32_t> hexWords(const QByteArray &line, const char *tag)
{
    std::vector<std::uint32_t> words;
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.value(0) != tag)
        return words;
    for (int i = 1; i < parts.size(); ++i)
        words.push_back(parts[i].toUInt(nullptr, 16));
    return words;
}

// Runs the program on the emulator to stop_here and reads what the model side is compared with.
bool referenceState(const ComparedBoard &b, StopState &s, QString &error)
{
    QTemporaryDir dir;
    QString regs = "printf \"STATE";
    QString values;
    for (int i = 0; i < 13; ++i) {
        regs += " %x";
        values += QString(", $r%1").arg(i);
    }
    regs += " %x %x %x %x\\n\"" + values + ", $sp, $lr, $pc, " + (b.cortexM ? "$xpsr" : "$cpsr");
    QString results = "printf \"RESULTS";
    values.clear();
    for (int i = 0; i < 8; ++i) {
        results += " %x";
        values += QString(", results[%1]").arg(i);
    }
    results += "\\n\"" + values;
    const QStringList lines = {"set pagination off", "set confirm off", "set remotetimeout 30",
                               "target remote | qemu-system-arm " + b.machine.join(' ')
                                   + " -accel tcg,thread=single -display none -serial none -monitor none -S"
                                     " -gdb stdio -kernel " + b.elf,
                               "break stop_here", "continue", regs, results,
                               "printf \"ADDRESSES %x %x\\n\", &stop_here, &results", "kill", "quit"};
    QFile script(dir.filePath("commands.gdb"));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write((lines.join('\n') + '\n').toUtf8());
    script.close();
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start("gdb-multiarch", {"-batch", "-nx", "-x", script.fileName(), b.elf});
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished();
    }
    const QByteArray out = gdb.readAll();
    bool haveState = false, haveResults = false, haveAddresses = false;
    for (const QByteArray &line : out.split('\n')) {
        const std::vector<std::uint32_t> st = hexWords(line, "STATE"), rs = hexWords(line, "RESULTS"),
                                         ad = hexWords(line, "ADDRESSES");
        if (st.size() == 17) {
            std::copy(st.begin(), st.begin() + 16, s.r.begin());
            s.psr = st[16];
            haveState = true;
        } else if (rs.size() == 8) {
            std::copy(rs.begin(), rs.end(), s.results.begin());
            haveResults = true;
        } else if (ad.size() == 2) {
            s.stopAddress = ad[0] & ~1u;
            s.resultsAddress = ad[1];
            haveAddresses = true;
        }
    }
    error = QString::fromLocal8Bit(out.right(2000));
    return haveState && haveResults && haveAddresses;
}

QByteArray fileBytes(const char *path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program loaded into the modelled board, run from its entry to a hardware breakpoint at
// stop_here through the FT2232 engine.
void modelState(const ComparedBoard &b, const StopState &reference, StopState &s)
{
    const QByteArray image = fileBytes(b.bin);
    ASSERT_GT(image.size(), 32);
    BoardLibrary board(BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_BOARDS),
                                            b.cortexM ? QStringLiteral("Generic_CortexM3")
                                                      : QStringLiteral("Generic_ARM7TDMI")));
    ASSERT_TRUE(board.ok()) << board.error().toStdString();
    JtagChainModel chain;
    std::uint32_t entry = b.loadAddress;
    if (b.cortexM) {
        board.memory().writeBytes(b.loadAddress, std::uint32_t(image.size()),
                                  reinterpret_cast<const std::uint8_t *>(image.constData()));
        entry = (std::uint8_t(image[4]) | std::uint8_t(image[5]) << 8) & ~1u;
        chain.add(std::make_unique<CortexM3TapModel>(board.memory())).core().resetCore();
    } else {
        // the emulator's board has RAM at 0: the modelled one gets RAM where the program lies
        Arm7TdmiTapModel &arm = chain.add(std::make_unique<Arm7TdmiTapModel>(board.memory()));
        arm.extraRam.map(b.loadAddress, 0x10000);
        std::copy(image.begin(), image.end(), arm.extraRam.bytes().begin());
        arm.resetCore();
    }
    const bool savedNotCortexM = notCortexM;
    notCortexM = !b.cortexM;
    {
        ModelTarget target(chain, b.cortexM ? ARMTargetInterface::ADIv5 : ARMTargetInterface::ARM7TDI);
        target.connect();
        target.stop(false);
        ARMRegisters &regs = *target.registers();
        regs.setRegisterValue(ARMRegisterNumber::CPSR, b.cortexM ? 0x01000000 : 0xD3);
        regs.setPc(entry);
        ARMBreakpoint *bp = target.createBreakpoint(reference.stopAddress, b.cortexM ? 2 : 4, 0, 0xFFFFFFFF, 1,
                                                    BreakpointFlag::Execute, true).release();
        target.addBreakpoint(bp);
        target.go();
        QElapsedTimer t;
        t.start();
        while (target.targetState() != TargetInterface::Stopped && t.elapsed() < 5000)
            target.poll();
        EXPECT_EQ(target.targetState(), TargetInterface::Stopped);
        for (int i = 0; i < 16; ++i)
            s.r[std::size_t(i)] = regs.currentRegister(i);
        s.psr = regs.registerValue(ARMRegisterNumber::CPSR);
        target.readUint32s(reference.resultsAddress, 8, s.results.data());
        target.removeBreakpoint(bp);
    }
    notCortexM = savedNotCortexM;
}

TEST(GdbComparison, RegistersAndMemoryAtABreakpointEqualTheEmulators)
{
    const ComparedBoard boards[] = {
        {"ARM7TDMI", false, KESTRUN_COMPARE_ARM7_ELF, KESTRUN_COMPARE_ARM7_BIN, 0x10000,
         {"-M", "integratorcp", "-cpu", "ti925t"}, 0xF00000FFu},
        {"Cortex-M3", true, KESTRUN_COMPARE_M3_ELF, KESTRUN_COMPARE_M3_BIN, 0, {"-M", "lm3s6965evb"}, 0xF9000000u},
    };
    for (const ComparedBoard &b : boards) {
        SCOPED_TRACE(b.name);
        StopState reference, model;
        QString error;
        ASSERT_TRUE(referenceState(b, reference, error)) << error.toStdString();
        modelState(b, reference, model);
        EXPECT_EQ(model.r[15], reference.stopAddress);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(model.r[std::size_t(i)], reference.r[std::size_t(i)]) << "r" << i;
        EXPECT_EQ(model.psr & b.psrMask, reference.psr & b.psrMask) << std::hex << model.psr << " / " << reference.psr;
        EXPECT_EQ(model.results, reference.results);
    }
}

} // namespace
