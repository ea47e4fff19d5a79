#include "tools/quellin/QuellinImpl2.h"

#include "target/sim/include/QuellinMemoryInterface.h"

QuellinImpl2::QuellinImpl2(QuellinMemoryInterface *memory, unsigned architecture, unsigned core)
    : InstructionSetSimulatorMemory(memory), Quellin(&registerRecord, architecture, core)
{
    oneAhead = true;
}

void QuellinImpl2::recorded(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead)
{
    runControl.dataAccess(address, value, size, isRead);
}

void QuellinImpl2::write8(std::uint32_t address, std::uint32_t value)
{
    if (std::uint8_t *p = direct.writable(address, 1))
        DirectMemory::store(p, value, 1, bigEndian);
    else if (!memory->write8(address, value & 0xFF))
        throw MemoryError{address, true};
    recorded(address, value & 0xFF, 1, false);
}

void QuellinImpl2::write16(std::uint32_t address, std::uint32_t value)
{
    if (std::uint8_t *p = direct.writable(address, 2))
        DirectMemory::store(p, value, 2, bigEndian);
    else if (!memory->write16(address, value & 0xFFFF))
        throw MemoryError{address, true};
    recorded(address, value & 0xFFFF, 2, false);
}

void QuellinImpl2::write32(std::uint32_t address, std::uint32_t value)
{
    address &= ~3u;
    if (std::uint8_t *p = direct.writable(address, 4))
        DirectMemory::store(p, value, 4, bigEndian);
    else if (!memory->write32(address, value))
        throw MemoryError{address, true};
    recorded(address, value, 4, false);
}

std::uint32_t QuellinImpl2::read8(std::uint32_t address)
{
    std::uint8_t value = 0;
    if (const std::uint8_t *p = direct.readable(address, 1))
        value = *p;
    else if (!memory->read8(address, &value))
        throw MemoryError{address, false};
    recorded(address, value, 1, true);
    return value;
}

std::uint32_t QuellinImpl2::read16(std::uint32_t address)
{
    std::uint16_t value = 0;
    if (const std::uint8_t *p = direct.readable(address, 2))
        value = std::uint16_t(DirectMemory::load(p, 2, bigEndian));
    else if (!memory->read16(address, &value))
        throw MemoryError{address, false};
    recorded(address, value, 2, true);
    return value;
}

std::uint32_t QuellinImpl2::read32(std::uint32_t address)
{
    address &= ~3u;
    std::uint32_t value = 0;
    if (const std::uint8_t *p = direct.readable(address, 4))
        value = DirectMemory::load(p, 4, bigEndian);
    else if (!memory->read32(address, &value))
        throw MemoryError{address, false};
    recorded(address, value, 4, true);
    return value;
}

bool QuellinImpl2::fetchWord(std::uint32_t address, std::uint32_t &word)
{
    if (const std::uint8_t *p = direct.readable(address, 4)) {
        word = DirectMemory::load(p, 4, bigEndian);
        return true;
    }
    return memory->read32(address, &word);
}

bool QuellinImpl2::fetchHalfword(std::uint32_t address, std::uint16_t &halfword)
{
    if (const std::uint8_t *p = direct.readable(address, 2)) {
        halfword = std::uint16_t(DirectMemory::load(p, 2, bigEndian));
        return true;
    }
    return memory->read16(address, &halfword);
}

void QuellinImpl2::reset()
{
    Quellin::reset();
    m_auxiliary = 0;
    memory->reset();
}

void QuellinImpl2::step()
{
    do
        Quellin::step();
    while (holdsFirstHalf());
}

RunStop QuellinImpl2::run(const RunLimits &limits)
{
    return runControl.run(static_cast<Quellin &>(*this), [this] { step(); }, limits);
}

void QuellinImpl2::raiseInterrupt(std::uint32_t kind)
{
    if (kind == 0)
        irqRequest = true;
    else if (kind == 1)
        fiqRequest = true;
}

void QuellinImpl2::resetStatistics()
{
    traceEnabled = traceWrap = countingEnabled = true;
    traceCapacity = 256;
    trace.clear();
    executionCounts.clear();
    instructionCount = 0;
}
