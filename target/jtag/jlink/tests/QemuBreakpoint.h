#pragma once
// The reference for registers at a breakpoint: the debugger runs the program on the emulator from a
// start symbol to a breakpoint and reports r0-r12, sp, lr, pc and the status register. A Cortex-M3
// program runs on a board with SRAM at 0x20000000, an ARM program on one with RAM at 0x40000000, as
// the modelled boards have.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>

// The address of a symbol of an ELF file (Thumb bit cleared), or 0.
inline std::uint32_t elfSymbol(const QString &elf, const QString &name)
{
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {elf});
    if (!nm.waitForFinished(30000))
        return 0;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[2] == name.toLatin1())
            return parts[0].toUInt(nullptr, 16) & ~1u;
    }
    return 0;
}

// Register name to value at the first stop at symbol; empty on failure (log says why).
inline std::map<std::string, std::uint32_t> qemuRegistersAt(const QString &elf, bool cortexM, const QString &start,
                                                            const QString &symbol, QString *log)
{
    const QString machine = cortexM ? QStringLiteral("-M lm3s6965evb") : QStringLiteral("-M virt -cpu cortex-a15 -nic none");
    QProcess gdb;
    gdb.start(QStringLiteral("gdb-multiarch"),
              {"-batch", "-nx", elf, "-ex", "set remotetimeout 30", "-ex",
               "target remote | qemu-system-arm " + machine + " -nographic -S -gdb stdio -monitor none -serial none",
               "-ex", "load", "-ex", "set $pc = " + start, "-ex",
               cortexM ? QStringLiteral("set $xpsr = 0x01000000") : QStringLiteral("set $cpsr = 0xD3"), "-ex",
               "break *" + symbol, "-ex", "continue", "-ex", "info registers"});
    std::map<std::string, std::uint32_t> registers;
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished();
    }
    const QByteArray out = gdb.readAllStandardOutput();
    *log = QString::fromLocal8Bit(out + gdb.readAllStandardError());
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[1].startsWith("0x"))
            registers[parts[0].toStdString()] = parts[1].mid(2).toUInt(nullptr, 16);
    }
    return registers;
}

#include "target/jtag/ARMHardwareTargetInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "debugger/breakpoints/JTAGBreakpointFactory.h"
#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QFile>

// Loads program (<program>.elf and its binary <program>.bin, linked for the board's RAM) into the
// connected target, runs it from _start to a breakpoint at checkpoint and expects the registers there
// to equal the emulator's.
inline void expectRegistersAtBreakpointAsOnTheEmulator(ARMHardwareTargetInterface &target, const QString &program,
                                                       bool cortexM)
{
    const QString elf = program + ".elf";
    const std::uint32_t start = elfSymbol(elf, "_start"), checkpoint = elfSymbol(elf, "checkpoint");
    ASSERT_NE(checkpoint, 0u);
    QString log;
    const std::map<std::string, std::uint32_t> expected = qemuRegistersAt(elf, cortexM, "_start", "checkpoint", &log);
    const char *psr = cortexM ? "xpsr" : "cpsr";
    ASSERT_EQ(expected.count(psr), 1u) << log.toStdString();
    QFile image(program + ".bin");
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    std::string failure;
    bool stopped = false;
    try {
        target.stop(false);
        target.writeBlock(cortexM ? 0x20000000 : 0x40000000, std::uint32_t(bytes.size()),
                          reinterpret_cast<const std::uint8_t *>(bytes.constData()));
        target.registers()->setPc(start);
        target.registers()->setRegisterValue(ARMRegisterNumber::CPSR, cortexM ? 0x01000000 : 0xD3);
        // in RAM: a planted breakpoint of the debugger's kinds, as the IDE has them
        registerJTAGDebugSupport();
        target.addBreakpoint(target
                                 .createBreakpoint(checkpoint, 1, 0, 0xFFFFFFFF, 1,
                                                   BreakpointFlag::Execute | (cortexM ? 0 : BreakpointFlag::ARMCode), false)
                                 .release());
        target.go();
        for (int i = 0; i < 2000 && !stopped; ++i) {
            target.poll();
            stopped = target.targetState() == TargetInterface::Stopped;
        }
    } catch (const HException &e) {
        failure = e.message();
    } catch (const DebuggerBreakpointFailure &) {
        failure = "breakpoint refused";
    }
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(stopped);
    static const char *const names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8",
                                        "r9", "r10", "r11", "r12", "sp", "lr", "pc"};
    const ARMRegisters &regs = *target.registers();
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(cortexM ? regs.registerValue(n) : regs.currentRegister(n), expected.at(names[n])) << names[n];
    // flags and Thumb bit; on the ARM core also the mode and interrupt masks
    const std::uint32_t compared = cortexM ? 0xF9000000u : 0xF00000FFu;
    EXPECT_EQ(target.registers()->registerValue(ARMRegisterNumber::CPSR) & compared, expected.at(psr) & compared);
}
