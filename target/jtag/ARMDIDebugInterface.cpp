#include "target/jtag/ARMDIDebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/HardwareDebugSupport.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "script/ESContext.h"
#include "script/ESValue.h"

#include <QFile>

#include <vector>

namespace armdi_port {

constexpr std::uint32_t INTDIS = 4;
constexpr std::uint32_t DBGRQ = 2;
constexpr std::uint32_t MonitorEnable = 0x10;
constexpr std::uint32_t handlerTimeout = 1000;
constexpr std::uint32_t crcTimeout = 10000;

// A unit that breaks on the first instruction fetch anywhere.
constexpr WatchpointRecord anyFetch{0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x100, 0xF7};
// One that breaks on an instruction fetch at address 0.
constexpr WatchpointRecord fetchAtZero{0, 0, 0, 0xFFFFFFFF, 0x100, 0xF7};

std::vector<std::uint32_t> packUnits(const std::uint8_t *bytes, std::uint32_t byteCount)
{
    std::vector<std::uint32_t> words((byteCount + 3) / 4, 0);
    for (std::uint32_t i = 0; i < byteCount; ++i)
        words[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
    return words;
}

} // namespace armdi_port

using namespace armdi_port;

ARMDIDebugInterface::ARMDIDebugInterface(ARMHardwareTargetInterface *target) : ARMDebugInterface(target) {}

int ARMDIDebugInterface::debugInterfaceType() const
{
    return int(target->debugInterfaceType());
}

void ARMDIDebugInterface::connect(std::uint32_t *idcode)
{
    m_handlerRunning = false;
    if (!idcode)
        return;
    writeICERegister(Unit0, 0x12345678);
    writeICERegister(Unit1, 0x5A5AA5A5);
    bool ok = readICERegister(Unit0) == 0x12345678 && readICERegister(Unit1) == 0x5A5AA5A5;
    if (ok) {
        writeICERegister(Unit0, 0x11223344);
        ok = readICERegister(Unit0) == 0x11223344;
    }
    if (!ok)
        throw HException("Target not responding.");
}

void ARMDIDebugInterface::trst()
{
    resetTAP();
    for (unsigned u = 0; u < 2; ++u) {
        m_request[u] = WatchpointRecord();
        m_cacheInvalid[u] = true;
    }
}

void ARMDIDebugInterface::prepareReset()
{
    m_handlerRunning = false;
    halted = false;
    trst();
    if (readICERegister(DebugStatus) & 1)
        go();
}

void ARMDIDebugInterface::attach()
{
    m_handlerRunning = false;
}

void ARMDIDebugInterface::go()
{
    restart();
    runTestIdle();
}

void ARMDIDebugInterface::writeUnit(unsigned u, const WatchpointRecord &r, bool compareWithCache)
{
    const std::uint32_t control = readICERegister(DebugControl);
    if (control & MonitorEnable)
        writeICERegister(DebugControl, control & ~MonitorEnable);

    WatchpointRecord &cache = m_cache[u];
    bool av = true, am = true, dv = true, dm = true, cm = true;
    if (isWatchpointCacheInvalid(u)) {
        m_cacheInvalid[u] = false;
    } else if (compareWithCache) {
        if (!(r.controlValue & Enable)) {
            if (!(cache.controlValue & Enable))
                return;
            av = am = dv = dm = cm = false;
        } else {
            av = r.addressMask != 0xFFFFFFFF && r.addressValue != cache.addressValue;
            am = r.addressMask != cache.addressMask;
            dv = r.dataMask != 0xFFFFFFFF && r.dataValue != cache.dataValue;
            dm = r.dataMask != cache.dataMask;
            cm = r.controlMask != cache.controlMask;
            if (!av && !am && !dv && !dm && !cm && r.controlValue == cache.controlValue)
                return;
        }
    }
    std::uint32_t value = r.controlValue;
    std::uint32_t mask = r.controlMask;
    if (debugInterfaceType() == ARMTargetInterface::ARM7DI) {
        value = (r.controlValue & 1) | ((r.controlValue & 0x08) ? 4 : 0) | ((r.controlValue & 0x100) ? 0x80 : 0);
        mask = 0xFFFFFFFE | (r.controlMask & 1);
        if (!(r.controlMask & 0x08))
            mask &= ~4u;
    }
    const unsigned base = Unit0 + 8 * u;
    if (av || am || dv || dm || cm) {
        writeICERegister(base + 4, 0);
        cache.controlValue = 0;
        if (av) {
            writeICERegister(base + 0, r.addressValue);
            cache.addressValue = r.addressValue;
        }
        if (am) {
            writeICERegister(base + 1, r.addressMask);
            cache.addressMask = r.addressMask;
        }
        if (dv) {
            writeICERegister(base + 2, r.dataValue);
            cache.dataValue = r.dataValue;
        }
        if (dm) {
            writeICERegister(base + 3, r.dataMask);
            cache.dataMask = r.dataMask;
        }
        if (cm) {
            writeICERegister(base + 5, mask);
            cache.controlMask = r.controlMask;
        }
    }
    writeICERegister(base + 4, value);
    cache.controlValue = r.controlValue;
}

void ARMDIDebugInterface::requestUnit(unsigned u, const WatchpointRecord &r)
{
    m_request[u] = r;
    if (!halted)
        writeUnit(u, r, true);
}

bool ARMDIDebugInterface::setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask,
                                            std::uint32_t dataValue, std::uint32_t dataMask,
                                            std::uint32_t controlValue, std::uint32_t controlMask)
{
    if (unit != 0 && unit != 1)
        return false;
    requestUnit(unsigned(unit), {addressValue, addressMask, dataValue, dataMask, controlValue, controlMask});
    return true;
}

bool ARMDIDebugInterface::setHardwareBreakpoint(unsigned unit, std::uint32_t address)
{
    if (unit > 1)
        return false;
    requestUnit(unit, {address, 0, 0, 0xFFFFFFFF, 0x100, 0xF7});
    return true;
}

bool ARMDIDebugInterface::clearHardwareBreakpoint(unsigned unit)
{
    if (unit > 1)
        return false;
    if (m_cache[unit].controlValue & Enable) {
        writeICERegister(Unit0 + 8 * unit + 4, 0);
        m_cache[unit].controlValue = 0;
    }
    m_request[unit].controlValue = 0;
    return true;
}

void ARMDIDebugInterface::enterDebugState()
{
    saveContext();
    if (m_interruptsEnabled)
        writeICERegister(DebugControl, readICERegister(DebugControl) | INTDIS);
    if (m_handlerRunning) {
        m_pendingDCCWordDeliverable = false;
        startHandler();
    }
    setHalted(true);
}

void ARMDIDebugInterface::restart()
{
    if (m_handlerRunning) {
        const std::uint32_t leave = 8;
        writeDCC(1, &leave, handlerTimeout, false);
        std::uint32_t reply = 0;
        fetchDCCWords(1, &reply, handlerTimeout);
        m_pendingDCCWordDeliverable = true;
        writeUnit(0, anyFetch, true);
        target->pushRegisterSet();
        try {
            saveContext();
        } catch (...) {
            target->popRegisterSet();
            throw;
        }
        target->popRegisterSet();
    }
    writeUnit(0, m_request[0], true);
    writeUnit(1, m_request[1], true);
    if (m_interruptsEnabled)
        writeICERegister(DebugControl, readICERegister(DebugControl) & ~INTDIS);
    restoreContext();
    setHalted(false);
}

void ARMDIDebugInterface::singleStep()
{
    const bool savedInterrupts = m_interruptsEnabled;
    m_interruptsEnabled = false;
    try {
        ARMRegisters &regs = registers();
        const std::uint32_t pc = regs.registerValue(ARMRegisterNumber::PC);
        if (debugInterfaceType() == ARMTargetInterface::ARM7DI) {
            const bool thumb = regs.isThumb();
            std::uint32_t instruction = readWord(pc & ~3u);
            if (thumb)
                instruction = (pc & 2) ? instruction >> 16 : instruction & 0xFFFF;
            bool taken = false, secondHalf = false;
            std::uint32_t destination = 0;
            int set = 0;
            const bool jumps = nextInstructionJump(target, regs, pc, instruction, taken, destination, set, secondHalf);
            const std::uint32_t next = jumps && taken ? destination : pc + (thumb ? 2 : 4);
            requestUnit(0, {next, 0, 0, 0xFFFFFFFF, 0x100, 0xFFFFFFF7});
        } else {
            // unit 1 only feeds unit 0's RANGE input and stays disabled, so the cache comparison would
            // skip its new address: write it whole
            m_cacheInvalid[1] = true;
            requestUnit(1, {pc, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFF7});
            requestUnit(0, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x100, 0xFFFFFF7F});
        }
        restart();
        const bool stopped = waitForDebugState(target->stopTimeout());
        clearHardwareBreakpoint(0);
        if (debugInterfaceType() != ARMTargetInterface::ARM7DI)
            clearHardwareBreakpoint(1);
        if (!stopped)
            throw HException("Cannot single step");
    } catch (...) {
        m_interruptsEnabled = savedInterrupts;
        throw;
    }
    m_interruptsEnabled = savedInterrupts;
}

void ARMDIDebugInterface::stop()
{
    if (halted)
        return;
    const bool dbgrq = target->projectProperty(QStringLiteral("arm_target_stop_cpu_using_dbgrq"), false)
                       == QLatin1String("Yes");
    if (!dbgrq) {
        requestUnit(0, anyFetch);
        if (!waitForDebugState(target->stopTimeout())) {
            trst();
            requestUnit(0, anyFetch);
            if (!waitForDebugState(target->stopTimeout()))
                throw HException("Cannot stop target");
        }
        clearHardwareBreakpoint(0);
        return;
    }
    if (waitForDebugState(0))
        return;
    writeICERegister(DebugControl, DBGRQ);
    runTestIdle();
    writeICERegister(DebugControl, 0);
    if (!waitForDebugState(target->stopTimeout()))
        throw HException("Cannot stop target");
    ARMRegisters &regs = registers();
    const std::uint32_t pc = regs.registerValue(ARMRegisterNumber::PC);
    if (!target->breakpointSet().find(pc, true))
        regs.setRegisterValue(ARMRegisterNumber::PC, pc + (regs.isThumb() ? 2 : 4));
}

void ARMDIDebugInterface::pollState(bool &stopped, bool &dccData)
{
    dccData = false;
    if (halted) {
        stopped = true;
        return;
    }
    if (readICERegister(DebugStatus) & 1) {
        enterDebugState();
        stopped = true;
        return;
    }
    stopped = false;
    dccData = (readICERegister(DCCControl) & 2) != 0;
}

int ARMDIDebugInterface::stopReason()
{
    if (debugInterfaceType() != ARMTargetInterface::ARM9TDI)
        return 0;
    m_caughtVector = 0;
    const std::uint32_t pc = registers().registerValue(ARMRegisterNumber::PC);
    if (pc >= 0x20)
        return 0;
    const std::uint32_t bit = 1u << (pc >> 2);
    if (readICERegister(VectorCatch) & bit) {
        m_caughtVector = bit;
        return 2;
    }
    return 0;
}

void ARMDIDebugInterface::readDCC(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout)
{
    if (count > 0 && m_pendingDCCWordDeliverable && !m_pendingDCCWordTaken) {
        *words++ = m_pendingDCCWord;
        m_pendingDCCWordTaken = true;
        --count;
    }
    if (count > 0)
        fetchDCCWords(count, words, timeout);
}

bool ARMDIDebugInterface::hasVectorCatch()
{
    return debugInterfaceType() == ARMTargetInterface::ARM9TDI;
}

void ARMDIDebugInterface::setVectorCatch(std::uint32_t mask)
{
    writeICERegister(VectorCatch, mask);
}

void ARMDIDebugInterface::setInterruptsEnabled(bool enabled)
{
    m_interruptsEnabled = enabled;
    if (halted)
        return;
    const std::uint32_t control = readICERegister(DebugControl);
    writeICERegister(DebugControl, enabled ? control & ~INTDIS : control | INTDIS);
}

// Debug handler protocol.

void ARMDIDebugInterface::sendHandler(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint32_t> v(words);
    writeDCC(std::uint32_t(v.size()), v.data(), handlerTimeout, false);
}

std::uint32_t ARMDIDebugInterface::handlerReadReply()
{
    std::uint32_t word = 0;
    fetchDCCWords(1, &word, handlerTimeout);
    return word;
}

void ARMDIDebugInterface::handlerRead(unsigned command, std::uint32_t address, std::uint32_t count,
                                      std::uint32_t unitSize, std::uint8_t *bytes)
{
    if (count == 0)
        return;
    const std::uint32_t aligned = unitSize == 4 ? address & ~3u : unitSize == 2 ? address & ~1u : address;
    sendHandler({command, aligned, count});
    const std::uint32_t byteCount = count * unitSize;
    std::vector<std::uint32_t> words((byteCount + 3) / 4);
    fetchDCCWords(std::uint32_t(words.size()), words.data(), handlerTimeout);
    for (std::uint32_t i = 0; i < byteCount; ++i)
        bytes[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
}

void ARMDIDebugInterface::handlerWrite(unsigned command, std::uint32_t address, std::uint32_t count,
                                       std::uint32_t unitSize, const std::uint8_t *bytes)
{
    if (count == 0)
        return;
    const std::uint32_t aligned = unitSize == 4 ? address & ~3u : unitSize == 2 ? address & ~1u : address;
    std::vector<std::uint32_t> words = packUnits(bytes, count * unitSize);
    words.insert(words.begin(), {command, aligned, count});
    const bool blind = unitSize == 1 && target->fastMemoryAccessesEnabled();
    writeDCC(std::uint32_t(words.size()), words.data(), handlerTimeout, blind);
}

void ARMDIDebugInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    target->withDebugAccess([&] {
        if (m_handlerRunning)
            handlerWrite(5, address, count, 1, data);
        else
            writeBytesDirect(address, count, data);
    });
}

void ARMDIDebugInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    target->withDebugAccess([&] {
        if (m_handlerRunning)
            handlerRead(2, address, count, 1, data);
        else
            readBytesDirect(address, count, data);
    });
}

void ARMDIDebugInterface::writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    if (m_handlerRunning)
        writeBytes(address, count, data);
    else
        writeBlockDirect(address, count, data);
}

void ARMDIDebugInterface::readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    if (m_handlerRunning)
        readBytes(address, count, data);
    else
        readBlockDirect(address, count, data);
}

bool ARMDIDebugInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    if (!m_handlerRunning)
        return verifyBytesDirect(address, count, data);
    bool equal = false;
    target->withDebugAccess([&] {
        sendHandler({6, address, count, 0xFFFFFFFF, 0x04C11DB7});
        std::uint32_t crc = 0;
        fetchDCCWords(1, &crc, crcTimeout);
        equal = crc == crc32(data, count);
    });
    return equal;
}

bool ARMDIDebugInterface::verifyBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    return ARMDebugInterface::verifyBytes(address, count, data);
}

void ARMDIDebugInterface::writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values)
{
    target->withDebugAccess([&] {
        if (!m_handlerRunning) {
            writeUint16sDirect(address, count, values);
            return;
        }
        std::vector<std::uint8_t> bytes(count * 2);
        for (std::uint32_t i = 0; i < count; ++i) {
            bytes[2 * i] = std::uint8_t(values[i]);
            bytes[2 * i + 1] = std::uint8_t(values[i] >> 8);
        }
        handlerWrite(4, address, count, 2, bytes.data());
    });
}

void ARMDIDebugInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    target->withDebugAccess([&] {
        if (!m_handlerRunning) {
            readUint16sDirect(address, count, values);
            return;
        }
        std::vector<std::uint8_t> bytes(count * 2);
        handlerRead(1, address, count, 2, bytes.data());
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    });
}

void ARMDIDebugInterface::writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values)
{
    target->withDebugAccess([&] {
        if (!m_handlerRunning) {
            writeUint32sDirect(address, count, values);
            return;
        }
        std::vector<std::uint32_t> words{3, address & ~3u, count};
        words.insert(words.end(), values, values + count);
        if (count)
            writeDCC(std::uint32_t(words.size()), words.data(), handlerTimeout, false);
    });
}

void ARMDIDebugInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    target->withDebugAccess([&] {
        if (!m_handlerRunning) {
            readUint32sDirect(address, count, values);
            return;
        }
        if (count == 0)
            return;
        sendHandler({0, address & ~3u, count});
        fetchDCCWords(count, values, handlerTimeout);
    });
}

std::uint32_t ARMDIDebugInterface::callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                std::uint32_t r2, std::uint32_t r3, std::uint32_t sp,
                                                std::uint32_t timeout)
{
    if (m_handlerRunning) {
        sendHandler({9, r0, r1, r2, r3, sp, address});
        return handlerReadReply();
    }
    const WatchpointRecord savedUnit = m_request[0];
    ARMRegisters &regs = registers();
    const ARMRegisters savedRegisters = regs;
    regs.setCurrentRegister(15, address);
    regs.setCurrentRegister(0, r0);
    regs.setCurrentRegister(1, r1);
    regs.setCurrentRegister(2, r2);
    regs.setCurrentRegister(3, r3);
    regs.setCurrentRegister(13, sp);
    regs.setCurrentRegister(14, 0);
    m_request[0] = fetchAtZero;
    go();
    if (!waitForDebugState(timeout)) {
        // leave the core stopped with the caller's unit and registers, as before the call
        try {
            stop();
        } catch (const HException &) {
        }
        regs = savedRegisters;
        m_request[0] = savedUnit;
        if (!halted)
            writeUnit(0, savedUnit, true);
        throw HException("Debug function call timed out");
    }
    const std::uint32_t result = regs.currentRegister(0);
    m_request[0] = savedUnit;
    return result;
}

void ARMDIDebugInterface::stopAndReset(std::uint32_t delay)
{
    requestUnit(0, anyFetch);
    runTestIdle();
    resetAndStop(delay);
}

void ARMDIDebugInterface::resetAndStop(std::uint32_t delay)
{
    pulseResetThenTrst(delay);
    requestUnit(0, anyFetch);
    if (!waitForDebugState(1000))
        throw HException("Cannot halt target after reset");
    clearHardwareBreakpoint(0);
}

void ARMDIDebugInterface::resetAndStopAtZero(std::uint32_t delay)
{
    requestUnit(0, fetchAtZero);
    runTestIdle();
    resetAndStop(delay);
}

void ARMDIDebugInterface::resetWithoutScript()
{
    resetAndStopAtZero(defaultResetDelay);
}

void ARMDIDebugInterface::disableEnabledUnits()
{
    for (unsigned u = 0; u < 2; ++u) {
        if (m_cache[u].controlValue & Enable) {
            writeICERegister(Unit0 + 8 * u + 4, 0);
            m_cache[u].controlValue = 0;
        }
    }
}

void ARMDIDebugInterface::startHandler()
{
    if (dccDataAvailable()) {
        fetchDCCWords(1, &m_pendingDCCWord, handlerTimeout);
        m_pendingDCCWordTaken = false;
    }
    disableEnabledUnits();
    target->pushRegisterSet();
    try {
        ARMRegisters &regs = registers();
        regs.reset();
        regs.setRegisterValue(ARMRegisterNumber::PC, m_handlerAddress);
        restoreContext();
        std::uint32_t id = 0;
        try {
            fetchDCCWords(1, &id, handlerTimeout);
        } catch (const HException &) {
            m_handlerRunning = false;
            throw HException("Debug handler has not started");
        }
        if (id != HandlerIdentification) {
            m_handlerRunning = false;
            throw HException("Debug handler has not started (invalid ID)");
        }
    } catch (...) {
        target->popRegisterSet();
        throw;
    }
    target->popRegisterSet();
}

void ARMDIDebugInterface::downloadDebugHandler()
{
    const QString path = target->debugHandlerFilePath();
    if (path.isEmpty())
        return;
    const QString addressText = target->debugHandlerLoadAddress().trimmed();
    if (addressText.isEmpty())
        throw HException("No debug handler load address specified");
    bool ok = false;
    m_handlerAddress = addressText.toUInt(&ok, 0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException("Cannot open file: " + path.toStdString());
    const QByteArray bytes = file.readAll();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    writeBlockDirect(m_handlerAddress, std::uint32_t(bytes.size()), data);
    if (!verifyBytes(m_handlerAddress, std::uint32_t(bytes.size()), data))
        throw HException("Debug handler verify failed");
    m_handlerRunning = true;
    if (halted)
        startHandler();
}

// Coprocessors.

bool ARMDIDebugInterface::coprocessorRegisterNumber(int opcode1, int opcode2, int crn, int &number) const
{
    number = (opcode1 & 1) << 5 | (crn & 15) << 1 | (opcode2 & 1);
    switch (number) {
    case 0: case 1: case 2: case 0x12: case 0x13: case 0x1A: case 0x1E:
        return true;
    default:
        return false;
    }
}

bool ARMDIDebugInterface::directCoprocessorAccess(bool write, int coprocessor, int opcode1, int opcode2, int crn,
                                                  int crm, std::uint32_t &value)
{
    if (coprocessor != 15)
        return false;
    const QString core = target->projectProperty(QStringLiteral("arm_core_type"), false);
    ARMHardwareTargetInterface &t = *target;
    if (core == QLatin1String("ARM920T")) {
        int number = 0;
        if (!coprocessorRegisterNumber(opcode1, opcode2, crn, number))
            return false;
        selectScanChain(15);
        loadInstructionRegister(0xC);
        t.fillScanChain(0, 0, 79);
        t.packScanChain(1, 0, 0);
        t.packScanChain(write ? value : 0, 1, 32);
        t.packScanChain(std::uint32_t(number), 33, 38);
        t.packScanChain(write ? 1 : 0, 39, 39);
        t.scanDR(40, write ? 1 : 2);
        if (!write)
            value = t.unpackScanChain(41, 72);
        return true;
    }
    if (core == QLatin1String("ARM966E-S")) {
        int number = 0;
        if (!coprocessorRegisterNumber(opcode1, opcode2, crn, number))
            return false;
        if (write)
            writeScanChainRegister(std::uint32_t(number), 6, 15, &value, 1);
        else
            readScanChainRegister(std::uint32_t(number), 6, 15, &value, 1);
        return true;
    }
    if (core == QLatin1String("ARM926EJ-S")) {
        const std::uint32_t field = std::uint32_t(opcode1 << 12 | opcode2 << 8 | crn << 4 | crm);
        selectScanChain(15);
        loadInstructionRegister(0xC);
        t.packScanChain(write ? value : 0, 0, 31);
        t.fillScanChain(0, 32, 47);
        t.packScanChain(1, 32, 32);
        t.packScanChain(field, 33, 46);
        t.packScanChain(write ? 1 : 0, 47, 47);
        t.scanDR(48, 1);
        t.packScanChain(0, 32, 32);
        for (int i = 0; i < 1000; ++i) {
            t.scanDR(48, 1);
            if (t.unpackScanChain(32, 32)) {
                if (!write)
                    value = t.unpackScanChain(0, 31);
                return true;
            }
        }
        return false;
    }
    return false;
}

bool ARMDIDebugInterface::executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm,
                                     std::uint32_t &value)
{
    if (m_handlerRunning) {
        const std::uint32_t instruction = 0xEE100010u | std::uint32_t(opcode1) << 21 | std::uint32_t(crn) << 16
                                          | std::uint32_t(coprocessor) << 8 | std::uint32_t(opcode2) << 5
                                          | std::uint32_t(crm);
        sendHandler({7, 0x100, instruction});
        value = handlerReadReply();
        return true;
    }
    return directCoprocessorAccess(false, coprocessor, opcode1, opcode2, crn, crm, value);
}

bool ARMDIDebugInterface::executeMCR(int coprocessor, int opcode1, int opcode2, int crn, int crm,
                                     std::uint32_t value)
{
    if (m_handlerRunning) {
        const std::uint32_t instruction = 0xEE000010u | std::uint32_t(opcode1) << 21 | std::uint32_t(crn) << 16
                                          | std::uint32_t(coprocessor) << 8 | std::uint32_t(opcode2) << 5
                                          | std::uint32_t(crm);
        sendHandler({7, 1, instruction, value});
        return true;
    }
    return directCoprocessorAccess(true, coprocessor, opcode1, opcode2, crn, crm, value);
}

bool ARMDIDebugInterface::executeMRRC(int coprocessor, int opcode, int crm, std::uint32_t values[2])
{
    if (!m_handlerRunning)
        return false;
    const std::uint32_t instruction = 0xEC510000u | std::uint32_t(coprocessor) << 8 | std::uint32_t(opcode) << 4
                                      | std::uint32_t(crm);
    sendHandler({7, 0x200, instruction});
    fetchDCCWords(2, values, handlerTimeout);
    return true;
}

bool ARMDIDebugInterface::executeMCRR(int coprocessor, int opcode, int crm, std::uint32_t first,
                                      std::uint32_t second)
{
    if (!m_handlerRunning)
        return false;
    const std::uint32_t instruction = 0xEC410000u | std::uint32_t(coprocessor) << 8 | std::uint32_t(opcode) << 4
                                      | std::uint32_t(crm);
    sendHandler({7, 2, instruction, first, second});
    return true;
}

bool ARMDIDebugInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                               ESValue *arguments)
{
    auto arg = [&](int i) { return ESContext::argument(argumentCount, arguments, i); };
    auto u32 = [&](int i) { return context->toUint32(arg(i)); };
    ESValue result;
    switch (callee->methodId) {
    case JTAGScriptMethod::SetICEBreakerBreakpoint:
        setWatchpointUnit(int(u32(0)), u32(1), u32(2), u32(3), u32(4), u32(5), u32(6));
        break;
    case JTAGScriptMethod::SetICEBreakerRegister:
        writeICERegister(u32(0), u32(1));
        break;
    case JTAGScriptMethod::GetICEBreakerRegister:
        result = ESValue::fromNumber(double(readICERegister(u32(0))));
        break;
    case JTAGScriptMethod::SetDBGRQ: {
        const std::uint32_t control = readICERegister(DebugControl);
        writeICERegister(DebugControl, u32(0) ? control | DBGRQ : control & ~DBGRQ);
        break;
    }
    case JTAGScriptMethod::StopAndReset:
        stopAndReset(u32(0));
        break;
    case JTAGScriptMethod::ResetAndStop:
        resetAndStop(u32(0));
        break;
    case JTAGScriptMethod::ResetAndStopAtZero:
        resetAndStopAtZero(u32(0));
        break;
    case JTAGScriptMethod::DownloadDebugHandler:
        downloadDebugHandler();
        break;
    case JTAGScriptMethod::ExecuteMCR: {
        const std::uint32_t w = u32(0);
        executeMCR(int(w >> 8 & 15), int(w >> 21 & 7), int(w >> 5 & 7), int(w >> 16 & 15), int(w & 15), u32(1));
        break;
    }
    case JTAGScriptMethod::ExecuteMRC: {
        const std::uint32_t w = u32(0);
        std::uint32_t value = 0;
        executeMRC(int(w >> 8 & 15), int(w >> 21 & 7), int(w >> 5 & 7), int(w >> 16 & 15), int(w & 15), value);
        result = ESValue::fromNumber(double(value));
        break;
    }
    default:
        return ARMDebugInterface::call(context, callee, thisObject, argumentCount, arguments);
    }
    arguments[0] = result;
    return true;
}
