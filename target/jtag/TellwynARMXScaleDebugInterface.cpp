#include "target/jtag/TellwynARMXScaleDebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/HardwareDebugSupport.h"
#include "target/jtag/JTAGEngine.h"
#include "target/jtag/JTAGScans.h"
#include "target/jtag/JTAGXScale.h"
#include "target/sim/StepSimulator.h"
#include "target/TargetMemoryInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESValue.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Process.h"

#include <QFile>

#include <chrono>
#include <vector>

namespace tellwyn_xscale {

using Clock = std::chrono::steady_clock;

std::uint64_t elapsedMs(Clock::time_point since)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

constexpr std::uint32_t resetDCSR = 0x40010000, stepDCSR = 0x40DF0000;
constexpr std::uint32_t commandRestore = 14, commandDebugRegister = 7;
constexpr std::uint32_t highVectors = 0xFFFF0000;

// A branch at from to to, or false when the offset does not fit.
bool branchWord(std::uint32_t from, std::uint32_t to, std::uint32_t &word)
{
    const std::int64_t offset = std::int64_t(std::int32_t(to - from - 8));
    if (offset < -0x1FFFFFE || offset > 0x1FFFFFE)
        return false;
    word = 0xEA000000u | (((to - from - 8) >> 2) & 0xFFFFFF);
    return true;
}

// The memory of the one-instruction step over the reset vector, through the handler.
class HandlerStepMemory : public StepSimulatorMemory
{
public:
    explicit HandlerStepMemory(ARMDebugInterface &port) : m_port(port) {}
    std::uint8_t readByte(std::uint32_t a) override
    {
        std::uint8_t b = 0;
        m_port.readBytes(a, 1, &b);
        return b;
    }
    std::uint16_t readHalfword(std::uint32_t a) override
    {
        std::uint16_t h = 0;
        m_port.readUint16s(a, 1, &h);
        return h;
    }
    std::uint32_t readWord(std::uint32_t a) override { return m_port.readUint32(a); }
    void writeByte(std::uint32_t a, std::uint8_t v) override { m_port.writeBytes(a, 1, &v); }
    void writeHalfword(std::uint32_t a, std::uint16_t v) override { m_port.writeUint16s(a, 1, &v); }
    void writeWord(std::uint32_t a, std::uint32_t v) override { m_port.writeUint32(a, v); }

private:
    ARMDebugInterface &m_port;
};

} // namespace tellwyn_xscale

using namespace tellwyn_xscale;

TellwynARMXScaleDebugInterface::TellwynARMXScaleDebugInterface(ARMHardwareTargetInterface *target,
                                                               JTAGEngine *engine)
    : ARMXScaleDebugInterface(target), m_engine(engine)
{
}

std::uint32_t TellwynARMXScaleDebugInterface::normalDCSR() const
{
    return ((target->vectorCatch() & 0xFF) | 0x4001) << 16;
}

void TellwynARMXScaleDebugInterface::connect(std::uint32_t *idcode)
{
    m_engine->resetTAP(m_engine);
    m_engine->runTestIdle(m_engine);
    if (idcode)
        *idcode = this->idcode();
}

void TellwynARMXScaleDebugInterface::trst()
{
    m_engine->resetTAP(m_engine);
    m_engine->setTMS(m_engine, 0);
    m_engine->clock(m_engine);
}

std::uint32_t TellwynARMXScaleDebugInterface::idcode()
{
    m_engine->xscaleScanIR(m_engine, JTAGXScaleIR::IDCODE);
    return m_engine->readDR32(m_engine);
}

void TellwynARMXScaleDebugInterface::setNSRST(bool level)
{
    m_engine->setNSRST(m_engine, level ? 1 : 0);
}

void TellwynARMXScaleDebugInterface::runTestIdle()
{
    m_engine->setTMS(m_engine, 0);
    m_engine->clock(m_engine);
}

QString TellwynARMXScaleDebugInterface::debugHandlerFile() const
{
    const QString path = target->debugHandlerFilePath();
    return path.isEmpty() ? installDir() + QStringLiteral("/targets/XScale/Release/XScaleDebugHandler.bin") : path;
}

QString TellwynARMXScaleDebugInterface::debugHandlerLoadAddressText() const
{
    return target->debugHandlerLoadAddress();
}

void TellwynARMXScaleDebugInterface::prepareReset()
{
    JTAGEngine *e = m_engine;
    halted = false;
    e->setRunningIndicator(e, 0);
    e->setNSRST(e, 0);
    delayMs(int(resetDelay));
    e->resetTAP(e);
    e->runTestIdle(e);
    e->xscaleSelectDCSR(e, 1, 0, resetDCSR);
    e->setNSRST(e, 1);
    delayMs(int(postResetDelay));
    e->setTMS(e, 0);
    if (postResetCycles)
        e->clockN(e, postResetCycles);
    e->xscaleSelectDCSR(e, 1, 0, resetDCSR);

    const QString path = debugHandlerFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException("Cannot open file: " + path.toStdString());
    const QByteArray bytes = file.read(maximumHandlerBytes);
    const std::uint32_t lines = (std::uint32_t(bytes.size()) + 31) / 32;
    if (lines < 3)
        throw HException("XScale debug handler too small");
    // whole lines of words, zeros after the file, and the words at 0x420 for the high-vector check
    std::vector<std::uint32_t> words(std::max<std::uint32_t>(lines * 8, 0x440 / 4), 0);
    for (int i = 0; i < bytes.size(); ++i)
        words[std::size_t(i) / 4] |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * (i % 4));

    std::uint32_t address = defaultHandlerAddress;
    const QString text = debugHandlerLoadAddressText().trimmed();
    if (!text.isEmpty()) {
        bool ok = false;
        address = (text.toUInt(&ok, 0) & 0xFFFFF000) + 0x20;
    }
    e->xscaleLoadICache(e, address, words.data() + 16, lines - 2);

    std::copy(words.begin(), words.begin() + 8, m_vectorLine);
    if (!branchWord(0, address, m_vectorLine[0]))
        throw HException("Debug handler load address out of range");
    e->xscaleLoadICache(e, 0, m_vectorLine, 1);
    bool highFree = true;
    for (std::size_t i = 0x420 / 4; i < 0x440 / 4; ++i)
        highFree = highFree && words[i] == 0;
    if (highFree) {
        std::uint32_t high[8];
        std::copy(m_vectorLine, m_vectorLine + 8, high);
        if (!branchWord(highVectors, address, high[0]))
            throw HException("Debug handler load address out of range");
        e->xscaleLoadICache(e, highVectors, high, 1);
    }
    e->setTMS(e, 0);
    if (postLoadCycles)
        e->clockN(e, postLoadCycles);
    e->xscaleSelectDCSR(e, 0, 0, normalDCSR());
    if (!waitForDebugState(target->stopTimeout()))
        throw HException("Debug monitor not responding");
    writeDebugRegister(5, 0x80000000);
}

bool TellwynARMXScaleDebugInterface::readRegisterState()
{
    std::uint32_t *words = registers().words;
    if (m_engine->xscaleReadDBGTX(m_engine, 1, words) == 0)
        return false;
    if (!readDCCWords(words + 1, ARMRegisterNumber::Count - 1, m_engine, 1000))
        throw HException("Cannot read register state");
    halted = true;
    m_engine->setRunningIndicator(m_engine, 1);
    return true;
}

void TellwynARMXScaleDebugInterface::writeRegisterState()
{
    const std::uint32_t *r = registers().words;
    std::uint32_t words[ARMRegisterNumber::Count + 1];
    words[0] = commandRestore;
    for (int i = 0; i < ARMRegisterNumber::Count; ++i)
        words[1 + i] = r[ARMRegisterNumber::Count - 1 - i];
    if (!writeDCCWords(words, ARMRegisterNumber::Count + 1, m_engine, 1000))
        throw HException("Cannot write register state");
    halted = false;
    m_engine->setRunningIndicator(m_engine, 0);
}

bool TellwynARMXScaleDebugInterface::waitForDebugState(std::uint32_t timeout)
{
    if (halted)
        return true;
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (readRegisterState())
            return true;
        if (elapsedMs(start) > timeout)
            return false;
    }
}

void TellwynARMXScaleDebugInterface::go()
{
    ARMRegisters &regs = registers();
    if (regs.pc() == 0) {
        // the mini instruction cache sends the reset vector to the handler: run it here instead
        HandlerStepMemory memory(*this);
        if (!StepSimulator::simulateStep(&memory, &regs, 3))
            throw HException("cannot step over reset vector");
    }
    writeRegisterState();
}

void TellwynARMXScaleDebugInterface::singleStep()
{
    ARMRegisters &regs = registers();
    const std::uint32_t cpsr = regs.registerValue(ARMRegisterNumber::CPSR);
    const std::uint32_t masked = ~cpsr & 0xC0;   // IRQ and FIQ enabled: masked for the step
    regs.setRegisterValue(ARMRegisterNumber::CPSR, cpsr | masked);
    const std::uint32_t pc = regs.pc();
    const bool thumb = regs.isThumb();
    std::uint32_t instruction = readWord(pc & ~3u);
    if (thumb)
        instruction = (pc & 2) ? instruction >> 16 : instruction & 0xFFFF;
    bool taken = false, secondHalf = false;
    std::uint32_t destination = 0;
    int set = 0;
    const bool jumps = nextInstructionJump(target, regs, pc, instruction, taken, destination, set, secondHalf);
    const std::uint32_t next = jumps && taken ? destination & ~1u : pc + (thumb ? 2 : 4);
    writeDebugRegister(IBCR0, next | 1);
    m_engine->xscaleSelectDCSR(m_engine, 0, 0, stepDCSR);
    writeRegisterState();
    const bool stopped = waitForDebugState(target->stopTimeout());
    if (!stopped)
        throw HException("Cannot single step");
    writeDebugRegister(IBCR0, 0);
    m_engine->xscaleSelectDCSR(m_engine, 0, 0, normalDCSR());
    regs.setRegisterValue(ARMRegisterNumber::CPSR, regs.registerValue(ARMRegisterNumber::CPSR) & ~masked);
}

void TellwynARMXScaleDebugInterface::stop()
{
    if (halted)
        return;
    m_engine->xscaleSelectDCSR(m_engine, 0, 1, normalDCSR());
    const bool stopped = waitForDebugState(target->stopTimeout());
    m_engine->xscaleSelectDCSR(m_engine, 0, 0, normalDCSR());
    if (!stopped)
        throw HException("Cannot stop processor");
}

void TellwynARMXScaleDebugInterface::pollState(bool &stopped, bool &dccData)
{
    dccData = false;
    stopped = halted || readRegisterState();
}

std::uint32_t TellwynARMXScaleDebugInterface::readDCSR()
{
    m_engine->xscaleScanIR(m_engine, JTAGXScaleIR::SELDCSR);
    std::uint8_t in[5] = {}, out[5] = {};
    packBits(in, normalDCSR(), 3, 34);
    m_engine->scanDR(m_engine, 36, 1, in, out);
    return unpackBits(out, 3, 34);
}

int TellwynARMXScaleDebugInterface::stopReason()
{
    const std::uint32_t entry = (readDCSR() >> 2) & 7;
    switch (entry) {
    case 0:
        m_caughtVector = 1;
        return 2;
    case 2:
        return 1;
    case 5:
        m_caughtVector = 1u << ((registers().pc() >> 2) & 31);
        return 2;
    default:
        return 0;
    }
}

bool TellwynARMXScaleDebugInterface::setHardwareBreakpoint(unsigned unit, std::uint32_t address)
{
    if (unit > 1)
        return false;
    writeDebugRegister(int(unit), address | 1);
    return true;
}

bool TellwynARMXScaleDebugInterface::clearHardwareBreakpoint(unsigned unit)
{
    if (unit > 1)
        return false;
    writeDebugRegister(int(unit), 0);
    return true;
}

void TellwynARMXScaleDebugInterface::writeDebugRegister(int reg, std::uint32_t value)
{
    if (reg < 0 || reg > 5)
        throw HException("Cannot set debug register");
    debugRegisters[reg] = value;
    const std::uint32_t words[2] = {commandDebugRegister + std::uint32_t(reg), value};
    target->withDebugAccess([&] {
        if (!writeDCCWords(words, 2, m_engine, 1000))
            throw HException("Cannot set debug register");
    });
}

void TellwynARMXScaleDebugInterface::writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout,
                                              bool)
{
    if (!writeDCCWords(words, count, m_engine, timeout))
        throw HException("Write to ARM debug comm port timed out");
}

void TellwynARMXScaleDebugInterface::readDCC(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout)
{
    if (!readDCCWords(words, count, m_engine, timeout))
        throw HException("Read from ARM debug comm port timed out");
}

void TellwynARMXScaleDebugInterface::setVectorCatch(std::uint32_t mask)
{
    m_engine->xscaleSelectDCSR(m_engine, 0, 0, ((mask & 0xFF) | 0x4001) << 16);
}

// Handler requests.

void TellwynARMXScaleDebugInterface::sendHeader(std::initializer_list<std::uint32_t> words, const char *cannotSend)
{
    const std::vector<std::uint32_t> list(words);
    if (!writeDCCWords(list.data(), std::uint32_t(list.size()), m_engine, 1000))
        throw HException(cannotSend);
}

void TellwynARMXScaleDebugInterface::receiveReply(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout,
                                                  const char *timedOut)
{
    if (!readDCCWords(words, count, m_engine, timeout))
        throw HException(timedOut);
}

void TellwynARMXScaleDebugInterface::expectWriteReply(std::uint32_t expected, const char *timedOut, const char *failed)
{
    std::uint32_t reply = 0;
    receiveReply(1, &reply, 1000, timedOut);
    if (reply != expected)
        throw HException(failed);
}

void TellwynARMXScaleDebugInterface::writeUint32s(std::uint32_t address, std::uint32_t count,
                                                  const std::uint32_t *values)
{
    if (count == 0)
        return;
    target->withDebugAccess([&] {
        sendHeader({3, address}, "Cannot transmit 32 bit memory write operation");
        m_engine->xscaleWriteDBGRXNoHandshake(m_engine, count, values);
        expectWriteReply(address + 4 * count, "32 bit memory write operation timed out",
                         "32 bit memory write operation failed");
    });
}

void TellwynARMXScaleDebugInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    if (count == 0)
        return;
    target->withDebugAccess([&] {
        sendHeader({0, address, count}, "Cannot transmit 32 bit memory read operation");
        receiveReply(count, values, 1000, "32 bit memory read operation timed out");
    });
}

void TellwynARMXScaleDebugInterface::writeUint16s(std::uint32_t address, std::uint32_t count,
                                                  const std::uint16_t *values)
{
    if (count == 0)
        return;
    std::vector<std::uint32_t> words((count + 1) / 2, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        words[i / 2] |= std::uint32_t(values[i]) << (16 * (i % 2));
    target->withDebugAccess([&] {
        sendHeader({4, address, count}, "Cannot transmit 16 bit memory write operation");
        m_engine->xscaleWriteDBGRXNoHandshake(m_engine, unsigned(words.size()), words.data());
        expectWriteReply(address + 2 * count, "16 bit memory write operation timed out",
                         "16 bit memory write operation failed");
    });
}

void TellwynARMXScaleDebugInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    if (count == 0)
        return;
    std::vector<std::uint32_t> words((count + 1) / 2, 0);
    target->withDebugAccess([&] {
        sendHeader({1, address, count}, "Cannot transmit 16 bit memory read operation");
        receiveReply(std::uint32_t(words.size()), words.data(), 1000, "16 bit memory read operation timed out");
    });
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = std::uint16_t(words[i / 2] >> (16 * (i % 2)));
}

void TellwynARMXScaleDebugInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    if (count == 0)
        return;
    std::vector<std::uint32_t> words((count + 3) / 4, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        words[i / 4] |= std::uint32_t(data[i]) << (8 * (i % 4));
    target->withDebugAccess([&] {
        sendHeader({5, address, count}, "Cannot transmit 8 bit memory write operation");
        m_engine->xscaleWriteDBGRXNoHandshake(m_engine, unsigned(words.size()), words.data());
        expectWriteReply(address + count, "8 bit memory write operation timed out", "8 bit memory write operation failed");
    });
}

void TellwynARMXScaleDebugInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    if (count == 0)
        return;
    std::vector<std::uint32_t> words((count + 3) / 4, 0);
    target->withDebugAccess([&] {
        sendHeader({2, address, count}, "Cannot transmit 8 bit memory read operation");
        receiveReply(std::uint32_t(words.size()), words.data(), 1000, "8 bit memory read operation timed out");
    });
    for (std::uint32_t i = 0; i < count; ++i)
        data[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
}

void TellwynARMXScaleDebugInterface::writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    writeBytes(address, count, data);
}

void TellwynARMXScaleDebugInterface::readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    readBytes(address, count, data);
}

bool TellwynARMXScaleDebugInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    std::uint32_t reply = 0;
    target->withDebugAccess([&] {
        sendHeader({6, address, count, 0xFFFFFFFF, 0x04C11DB7}, "Cannot transmit 8 bit CRC32 operation");
        receiveReply(1, &reply, 10000, "8 bit CRC32 operation timed out");
    });
    return reply == crc32(data, count);
}

std::uint32_t TellwynARMXScaleDebugInterface::callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                           std::uint32_t r2, std::uint32_t r3, std::uint32_t sp,
                                                           std::uint32_t timeout)
{
    ARMRegisters &regs = registers();
    const ARMRegisters savedRegisters = regs;
    regs.setCurrentRegister(15, address);
    regs.setCurrentRegister(0, r0);
    regs.setCurrentRegister(1, r1);
    regs.setCurrentRegister(2, r2);
    regs.setCurrentRegister(3, r3);
    regs.setCurrentRegister(13, sp);
    regs.setCurrentRegister(14, 0);
    const std::uint32_t savedBreakpoint = debugRegisters[IBCR0];
    writeDebugRegister(IBCR0, 1);
    go();
    if (!waitForDebugState(timeout)) {
        // leave the core stopped with the caller's breakpoint and registers, as before the call
        try {
            stop();
        } catch (const HException &) {
        }
        regs = savedRegisters;
        if (halted)
            writeDebugRegister(IBCR0, savedBreakpoint);
        else
            debugRegisters[IBCR0] = savedBreakpoint;
        throw HException("Debug function call timed out");
    }
    const std::uint32_t result = regs.currentRegister(0);
    writeDebugRegister(IBCR0, savedBreakpoint);
    return result;
}

bool TellwynARMXScaleDebugInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject,
                                          int argumentCount, ESValue *arguments)
{
    if (callee->methodId == JTAGScriptMethod::SetDebugInterfaceProperty) {
        const QString name = context->toString(ESContext::argument(argumentCount, arguments, 0));
        const std::uint32_t value = context->toUint32(ESContext::argument(argumentCount, arguments, 1));
        std::uint32_t *field = name == QLatin1String("reset_delay")         ? &resetDelay
                               : name == QLatin1String("post_reset_delay")  ? &postResetDelay
                               : name == QLatin1String("post_reset_cycles") ? &postResetCycles
                               : name == QLatin1String("post_ldic_cycles")  ? &postLoadCycles
                                                                            : nullptr;
        if (field) {
            *field = value;
            arguments[0] = ESValue();
            return true;
        }
    }
    return ARMXScaleDebugInterface::call(context, callee, thisObject, argumentCount, arguments);
}
