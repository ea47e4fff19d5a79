#include "target/sim/ThreadedSimulator.h"

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/ARMSimulatorBits.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <new>

SimulatorTargetMemory::SimulatorTargetMemory(QuellinMemoryInterface &memory) : m_memory(memory) {}

bool SimulatorTargetMemory::findFetchWindow(std::uint32_t address, ARMPrefetchSimulator::FetchWindow &window) const
{
    std::uint8_t *bytes = nullptr;
    if (!m_direct.regionOf(address, window.base, window.size, bytes))
        return false;
    window.bytes = bytes;
    window.bigEndian = m_bigEndian;
    return true;
}

std::uint32_t SimulatorTargetMemory::readSystemControlOfLibrary(std::uint32_t address)
{
    if (m_systemControlReads && !m_run.dataHooks()) {
        m_icsrQuiet = m_systemControlReads(&m_memory, m_icsrMade, &m_icsrAnswer);
        m_icsrMade = 0;
        if (m_icsrQuiet) {
            --m_icsrQuiet;
            m_icsrMade = 1;
            return m_icsrAnswer;
        }
    }
    return readPeripheral32(address);
}

std::uint32_t SimulatorTargetMemory::queryInterruptOfLibrary(std::uint32_t executed)
{
    QuellinMemoryInterface &memory = library();
    if (m_interruptQuiet) {
        if (const std::uint32_t quiet = m_interruptQuiet(&memory, executed)) {
            m_interruptQuietFrom = executed;
            m_interruptQuietCount = quiet;
            return 0;
        }
    }
    return memory.queryInterrupt(executed);
}

void SimulatorTargetMemory::settleSystemControlReads()
{
    if (m_systemControlReads && (m_icsrMade || m_icsrQuiet)) {
        std::uint32_t answer = 0;
        m_systemControlReads(&m_memory, m_icsrMade, &answer);
    }
    m_icsrMade = m_icsrQuiet = 0;
}

void SimulatorTargetMemory::watchCode(std::uint64_t *generation, ARMPrefetchSimulator *queue)
{
    constexpr std::size_t words = (std::size_t(1) << (32 - ARMInstructionSetSimulatorWithRegisters::codeLineShift)) / 64;
    // Zero pages from the system: only the lines of code cost memory.
    m_codeLines.reset(static_cast<std::uint64_t *>(std::calloc(words, sizeof(std::uint64_t))));
    if (!m_codeLines)
        throw std::bad_alloc();
    m_codeGeneration = generation;
    m_queue = queue;
}

void SimulatorTargetMemory::codeWritten(std::uint32_t address, unsigned size)
{
    codeMayChange();
    // The lines are marked again as their records are checked again.
    constexpr unsigned shift = ARMInstructionSetSimulatorWithRegisters::codeLineShift;
    for (const std::uint32_t a : {address, address + size - 1})
        m_codeLines.get()[a >> (shift + 6)] &= ~(std::uint64_t(1) << ((a >> shift) & 63));
}

ThreadedSimulator::ThreadedSimulator(QuellinMemoryInterface &memory) : m_targetMemory(memory) {}

void ThreadedSimulator::setBigEndian(bool bigEndian)
{
    m_targetMemory.m_bigEndian = bigEndian;
    core().setBigEndian(bigEndian);
    ++core().codeGeneration;   // the code reads differently
}

void SimulatorTargetMemory::writeLibrary8(std::uint32_t address, std::uint32_t value)
{
    if (std::uint8_t *p = m_direct.writable(address, 1)) {
        noteWrite(address, 1);
        *p = std::uint8_t(value);
    }
    else if (!library().write8(address, value & 0xFF))
        throw MemoryError{address, true};
    m_run.dataAccess(address, value & 0xFF, 1, false);
}

bool SimulatorTargetMemory::writeBytesOf(std::uint32_t address, std::uint32_t value, unsigned size)
{
    const bool bigEndian = m_bigEndian;
    for (unsigned i = 0; i < size; ++i)
        if (!library().write8(address + i, (value >> armsim::byteShift(i, size, bigEndian)) & 0xFF))
            return false;
    return true;
}

bool SimulatorTargetMemory::readBytesOf(std::uint32_t address, std::uint32_t &value, unsigned size)
{
    value = 0;
    const bool bigEndian = m_bigEndian;
    for (unsigned i = 0; i < size; ++i) {
        std::uint8_t byte = 0;
        if (!library().read8(address + i, &byte))
            return false;
        value |= std::uint32_t(byte) << armsim::byteShift(i, size, bigEndian);
    }
    return true;
}

void SimulatorTargetMemory::writeLibrary16(std::uint32_t address, std::uint32_t value)
{
    if (m_exactUnaligned && (address & 1)) {
        if (!writeBytesOf(address, value & 0xFFFF, 2))
            throw MemoryError{address, true};
    } else if (std::uint8_t *p = m_direct.writable(address, 2)) {
        noteWrite(address, 2);
        DirectMemory::store(p, value, 2, m_bigEndian);
    } else if (!library().write16(address, value & 0xFFFF))
        throw MemoryError{address, true};
    m_run.dataAccess(address, value & 0xFFFF, 2, false);
}

void SimulatorTargetMemory::writeLibrary32(std::uint32_t address, std::uint32_t value)
{
    if (m_exactUnaligned && (address & 3)) {
        if (!writeBytesOf(address, value, 4))
            throw MemoryError{address, true};
        m_run.dataAccess(address, value, 4, false);
        return;
    }
    address &= ~3u;
    if (std::uint8_t *p = m_direct.writable(address, 4)) {
        noteWrite(address, 4);
        DirectMemory::store(p, value, 4, m_bigEndian);
    }
    else if (!library().write32(address, value))
        throw MemoryError{address, true};
    m_run.dataAccess(address, value, 4, false);
}

std::uint32_t SimulatorTargetMemory::readLibrary8(std::uint32_t address)
{
    std::uint8_t value = 0;
    if (const std::uint8_t *p = m_direct.readable(address, 1))
        value = *p;
    else if (!library().read8(address, &value))
        throw MemoryError{address, false};
    m_run.dataAccess(address, value, 1, true);
    return value;
}

std::uint32_t SimulatorTargetMemory::readLibrary16(std::uint32_t address)
{
    std::uint16_t value = 0;
    if (m_exactUnaligned && (address & 1)) {
        std::uint32_t composed = 0;
        if (!readBytesOf(address, composed, 2))
            throw MemoryError{address, false};
        value = std::uint16_t(composed);
    } else if (const std::uint8_t *p = m_direct.readable(address, 2)) {
        value = std::uint16_t(DirectMemory::load(p, 2, m_bigEndian));
    } else if (!library().read16(address, &value)) {
        throw MemoryError{address, false};
    }
    m_run.dataAccess(address, value, 2, true);
    return value;
}

std::uint32_t SimulatorTargetMemory::readLibrary32(std::uint32_t address)
{
    std::uint32_t value = 0;
    if (m_exactUnaligned && (address & 3)) {
        if (!readBytesOf(address, value, 4))
            throw MemoryError{address, false};
        m_run.dataAccess(address, value, 4, true);
        return value;
    }
    address &= ~3u;
    if (const std::uint8_t *p = m_direct.readable(address, 4))
        value = DirectMemory::load(p, 4, m_bigEndian);
    else if (!library().read32(address, &value))
        throw MemoryError{address, false};
    m_run.dataAccess(address, value, 4, true);
    return value;
}

bool SimulatorTargetMemory::fetchWord(std::uint32_t address, std::uint32_t &word)
{
    if (const std::uint8_t *p = m_direct.readable(address & ~3u, 4)) {
        word = DirectMemory::load(p, 4, m_bigEndian);
        return true;
    }
    return library().read32(address & ~3u, &word);
}

bool SimulatorTargetMemory::fetchHalfword(std::uint32_t address, std::uint16_t &halfword)
{
    if (const std::uint8_t *p = m_direct.readable(address & ~1u, 2)) {
        halfword = std::uint16_t(DirectMemory::load(p, 2, m_bigEndian));
        return true;
    }
    return library().read16(address & ~1u, &halfword);
}

void ThreadedSimulator::noteUnsupported(const char *mnemonic, std::uint32_t address, bool thumb)
{
    m_stopText = QStringLiteral("The simulator does not simulate the %1 instruction at 0x%2%3")
                     .arg(QString::fromLatin1(mnemonic))
                     .arg(address, 8, 16, QLatin1Char('0'))
                     .arg(thumb ? QStringLiteral(" (Thumb)") : QString());
}

QString ThreadedSimulator::takeStopText()
{
    QString text;
    text.swap(m_stopText);
    return text;
}
