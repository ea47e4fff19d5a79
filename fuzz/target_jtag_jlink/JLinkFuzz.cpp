// Fuzz target of the J-Link target's handling of its library's answers: the target loads a
// stand-in library (AnswerLibrary.cpp) whose every answer, error report and text comes from the
// input. The first byte chooses the core (ARM7, ARM9 or Cortex-M3), the interface and the byte
// order; the target connects, then each byte picks an operation (memory, run control, the debug
// comms channel, scans, the library's properties) with its operands, and the library's answers
// follow in the same stream. Only HException comes out, and no operation stores past its buffer.

#include "fuzz/ScratchFolder.h"
#include "fuzz/target_jtag_jlink/FuzzAnswers.h"

#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"

#include "foundation/HException.h"

#include <QFile>
#include <QString>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The folder holding the stand-in as JLinkARM.dll, the stand-in kept loaded meanwhile so the
// target's loads and unloads only count.
struct Library
{
    QString folder;
    JLinkFuzzUse use = nullptr;
    Library()
    {
        folder = QString::fromStdString(fuzzScratchFolder());
        if (!QFile::link(QStringLiteral(JLINK_FUZZ_ANSWERS), folder + QStringLiteral("/JLinkARM.dll")))
            std::abort();
        void *handle = dlopen(JLINK_FUZZ_ANSWERS, RTLD_NOW);
        use = handle ? reinterpret_cast<JLinkFuzzUse>(dlsym(handle, "kestrunFuzzJLinkUse")) : nullptr;
        if (!use)
            std::abort();
    }
};

constexpr std::uint32_t MaxBytes = 2048;
constexpr std::uint8_t Guard = 0xC5;

void operate(SeggerJLINKTargetInterface &t, JLinkFuzzInput &in, std::uint8_t op)
{
    static std::vector<std::uint8_t> bytes(4 * MaxBytes + 1);
    const std::uint32_t address = in.word();
    const std::uint32_t n = (in.next() | (in.next() & 7) << 8) % (MaxBytes + 1);
    // Whatever the element size, the guard sits past the n elements' bytes.
    const std::uint32_t size = op & 0x40 ? 4 : op & 0x80 ? 2 : 1;
    bytes[n * size] = Guard;
    auto *halfwords = reinterpret_cast<std::uint16_t *>(bytes.data());
    auto *words = reinterpret_cast<std::uint32_t *>(bytes.data());
    switch (op % 24) {
    case 0: t.readBytes(address, n, bytes.data()); break;
    case 1: t.writeBytes(address, n, bytes.data()); break;
    case 2: t.readBlock(address, n, bytes.data()); break;
    case 3: t.writeBlock(address, n, bytes.data()); break;
    case 4: t.verifyBytes(address, n, bytes.data()); break;
    case 5: size == 2 ? t.readUint16s(address, n, halfwords) : t.readUint32s(address, n / (size == 4 ? 1 : 4), words); break;
    case 6: size == 2 ? t.writeUint16s(address, n, halfwords) : t.writeUint32s(address, n / (size == 4 ? 1 : 4), words); break;
    case 7: t.readWord(address); t.writeWord(address, n); break;
    case 8: t.stop(op & 0x40); break;
    case 9: t.go(); break;
    case 10: t.waitForStop(0, 0, 0); t.poll(); break;
    case 11: t.reset(op & 0x40, false); break;
    case 12: t.readDCC(n / 4 / (size == 4 ? 1 : 4), words, 0); break;
    case 13: t.writeDCC(n / 4 / (size == 4 ? 1 : 4), words, 0, op & 0x40); t.dccDataAvailable(); break;
    case 14: t.readETMRegister(address & 0x3FF); t.writeETMRegister(address & 0x3FF, n); break;
    case 15: t.selectDevice(n % 40, address % 40, (address >> 8) % 40, (address >> 16) % 40); break;
    case 16: {
        const std::uint32_t first = address % 4096, last = first + n % 64;
        t.packScanChain(address, first, last);
        t.scanIR(1 + n % 256, 1 + (address >> 24 & 3));
        t.unpackScanChain(first, last);
        break;
    }
    case 17:
        t.fillScanChain(op & 0x40, address % 4096, address % 4096 + n % 64);
        t.scanDR(1 + n % 1024, 1 + (address >> 24 & 7));
        break;
    case 18: t.setMaximumJTAGFrequency(address); break;
    case 19: t.currentSpeed(); t.compileDate(); t.firmware(); t.firmwareVersion(); t.dllVersion(); break;
    case 20: t.isConnectionLost(); t.executionCount(); break;
    case 21: t.setVectorCatch(address); t.hasVectorCatch(); t.caughtException(); break;
    case 22: { std::uint32_t v = 0; t.executeMRC(15, 0, 0, n % 16, address % 16, v); t.executeMCR(15, 0, 0, n % 16, address % 16, v); break; }
    default: t.setInterruptsEnabled(op & 0x40); t.canDisableInterrupts(); break;
    }
    check(bytes[n * size] == Guard);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Library library;
    JLinkFuzzInput in{data, size};
    const std::uint8_t mode = in.next();
    static const ARMTargetInterface::DebugInterfaceType types[] = {ARMTargetInterface::ARM7TDI,
                                                                   ARMTargetInterface::ARM9TDI,
                                                                   ARMTargetInterface::ADIv5};
    library.use(&in);
    {
        SeggerJLINKTargetInterface target(nullptr);
        target.setDebugInterfaceType(types[mode % 3]);
        target.setTif(mode & 0x10 ? SeggerJLINKTargetInterface::SWD : SeggerJLINKTargetInterface::JTAG);
        target.setBigEndian(mode & 0x20);
        target.setSpeed(mode & 0x40 ? 12000 : 0);
        target.setDLLFileName(library.folder);
        try {
            target.connect();
            for (int op = 0; op < 32 && !in.done() && target.isConnected(); ++op)
                operate(target, in, in.next());
        } catch (const HException &) {
        }
        try {
            target.disconnect();
        } catch (const HException &) {
        }
    }
    library.use(nullptr);
    return 0;
}
