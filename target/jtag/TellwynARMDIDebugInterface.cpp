#include "target/jtag/TellwynARMDIDebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/JTAGEngine.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"

#include <algorithm>
#include <chrono>

namespace tellwyn_armdi {

using Clock = std::chrono::steady_clock;

std::uint64_t elapsedMs(Clock::time_point since)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

} // namespace tellwyn_armdi

using namespace tellwyn_armdi;

TellwynARMDIDebugInterface::TellwynARMDIDebugInterface(ARMHardwareTargetInterface *target, JTAGEngine *engine)
    : ARMDIDebugInterface(target), m_engine(engine)
{
}

void TellwynARMDIDebugInterface::connect(std::uint32_t *idcode)
{
    if (!resetTAPAndReadIdcode(m_engine, idcode))
        return;
    ARMDIDebugInterface::connect(idcode);
}

std::uint32_t TellwynARMDIDebugInterface::idcode()
{
    m_engine->scanIR(m_engine, EmbeddedICE::IDCODE);
    return m_engine->readDR32(m_engine);
}

void TellwynARMDIDebugInterface::setNSRST(bool level) { m_engine->setNSRST(m_engine, level ? 1 : 0); }
void TellwynARMDIDebugInterface::runTestIdle() { m_engine->runTestIdle(m_engine); }

template <class Word, class Transfer>
void TellwynARMDIDebugInterface::moveDCCWords(std::uint32_t count, Word *words, std::uint32_t timeout,
                                              const char *timedOut, Transfer transfer)
{
    bool timing = false;
    Clock::time_point since;
    while (count > 0) {
        const unsigned moved = transfer(count, words);
        if (moved > 0) {
            words += moved;
            count -= std::min<std::uint32_t>(moved, count);
            timing = false;
            continue;
        }
        if (timeout == 0xFFFFFFFF) {
            if (takeStopRequest())
                throw HException(timedOut);
            continue;
        }
        if (!timing) {
            timing = true;
            since = Clock::now();
        }
        if (elapsedMs(since) >= timeout)
            throw HException(timedOut);
    }
}

void TellwynARMDIDebugInterface::writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout,
                                          bool noHandshake)
{
    moveDCCWords(count, words, timeout, "Write to ARM debug comm port timed out",
                 [&](unsigned n, const std::uint32_t *at) {
                     return noHandshake ? m_engine->writeDCCNoHandshake(m_engine, n, at)
                                        : m_engine->writeDCC(m_engine, n, at);
                 });
}

void TellwynARMDIDebugInterface::fetchDCCWords(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout)
{
    moveDCCWords(count, words, timeout, "Read from ARM debug comm port timed out",
                 [&](unsigned n, std::uint32_t *at) { return m_engine->readDCC(m_engine, n, at); });
}

bool TellwynARMDIDebugInterface::dccDataAvailable()
{
    return m_engine->dccStatus(m_engine) != 0;
}

bool TellwynARMDIDebugInterface::waitForDebugState(std::uint32_t timeout)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (readICERegister(DebugStatus) & 1) {
            enterDebugState();
            return true;
        }
        if (elapsedMs(start) > timeout)
            return false;
    }
}

void TellwynARMDIDebugInterface::writeICERegister(unsigned reg, std::uint32_t value)
{
    m_engine->writeICE(m_engine, reg, value);
}

std::uint32_t TellwynARMDIDebugInterface::readICERegister(unsigned reg)
{
    return m_engine->readICE(m_engine, reg);
}

void TellwynARMDIDebugInterface::readScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                                       std::uint32_t *values, unsigned count)
{
    m_engine->readChainRegister(m_engine, address, std::uint8_t(addressBits), std::uint8_t(chain), values, count);
}

void TellwynARMDIDebugInterface::writeScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                                        const std::uint32_t *values, unsigned count)
{
    m_engine->writeChainRegister(m_engine, address, std::uint8_t(addressBits), std::uint8_t(chain), values, count);
}

void TellwynARMDIDebugInterface::setHalted(bool h)
{
    ARMDIDebugInterface::setHalted(h);
    // the indicator shows a running core
    m_engine->setRunningIndicator(m_engine, h ? 0 : 1);
}

void TellwynARMDIDebugInterface::resetTAP()
{
    m_engine->resetTAP(m_engine);
    m_engine->runTestIdle(m_engine);
}

void TellwynARMDIDebugInterface::loadInstructionRegister(unsigned instruction)
{
    m_engine->scanIR(m_engine, std::uint8_t(instruction));
}

void TellwynARMDIDebugInterface::selectScanChain(unsigned chain)
{
    m_engine->selectScanChain(m_engine, std::uint8_t(chain));
}

void TellwynARMDIDebugInterface::saveContext()
{
    m_engine->saveContext(m_engine, registers().words);
}

void TellwynARMDIDebugInterface::restoreContext()
{
    // the engine clears the Thumb bit of what it is given; the register set keeps it
    ARMRegisters copy = registers();
    m_engine->restoreContext(m_engine, copy.words);
}

void TellwynARMDIDebugInterface::writeBytesDirect(std::uint32_t address, std::uint32_t count,
                                                  const std::uint8_t *data)
{
    target->withDebugAccess([&] { m_engine->writeMemory8(m_engine, address, count, data); });
}

void TellwynARMDIDebugInterface::readBytesDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    target->withDebugAccess([&] { m_engine->readMemory8(m_engine, address, count, data); });
}

void TellwynARMDIDebugInterface::writeBlockDirect(std::uint32_t address, std::uint32_t count,
                                                  const std::uint8_t *data)
{
    target->withDebugAccess([&] {
        JTAGEngine *e = m_engine;
        if (address & 3) {
            const std::uint32_t head = std::min<std::uint32_t>(count, 4 - (address & 3));
            e->writeMemory8(e, address, head, data);
            address += head;
            data += head;
            count -= head;
        }
        const std::uint32_t whole = count & ~3u;
        if (whole)
            e->writeMemoryBlock(e, address, whole, data, target->isBigEndian() ? 1 : 0);
        if (count > whole)
            e->writeMemory8(e, address + whole, count - whole, data + whole);
    });
}

void TellwynARMDIDebugInterface::readBlockDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    target->withDebugAccess([&] {
        JTAGEngine *e = m_engine;
        if (address & 3) {
            const std::uint32_t head = std::min<std::uint32_t>(count, 4 - (address & 3));
            e->readMemory8(e, address, head, data);
            address += head;
            data += head;
            count -= head;
        }
        const std::uint32_t whole = count & ~3u;
        if (whole)
            e->readMemoryBlock(e, address, whole, data, target->isBigEndian() ? 1 : 0);
        if (count > whole)
            e->readMemory8(e, address + whole, count - whole, data + whole);
    });
}

bool TellwynARMDIDebugInterface::verifyBytesDirect(std::uint32_t address, std::uint32_t count,
                                                   const std::uint8_t *data)
{
    bool equal = true;
    target->withDebugAccess([&] {
        JTAGEngine *e = m_engine;
        std::uint8_t bytes[4];
        if (address & 3) {
            const std::uint32_t head = std::min<std::uint32_t>(count, 4 - (address & 3));
            e->readMemory8(e, address, head, bytes);
            if (!std::equal(bytes, bytes + head, data)) {
                equal = false;
                return;
            }
            address += head;
            data += head;
            count -= head;
        }
        const std::uint32_t whole = count & ~3u;
        if (whole && !e->verifyMemoryBlock(e, address, whole, data, target->isBigEndian() ? 1 : 0)) {
            equal = false;
            return;
        }
        if (count > whole) {
            e->readMemory8(e, address + whole, count - whole, bytes);
            equal = std::equal(bytes, bytes + (count - whole), data + whole);
        }
    });
    return equal;
}

void TellwynARMDIDebugInterface::writeUint16sDirect(std::uint32_t address, std::uint32_t count,
                                                    const std::uint16_t *values)
{
    target->withDebugAccess([&] { m_engine->writeMemory16(m_engine, address, count, values); });
}

void TellwynARMDIDebugInterface::readUint16sDirect(std::uint32_t address, std::uint32_t count,
                                                   std::uint16_t *values)
{
    target->withDebugAccess([&] { m_engine->readMemory16(m_engine, address, count, values); });
}

void TellwynARMDIDebugInterface::writeUint32sDirect(std::uint32_t address, std::uint32_t count,
                                                    const std::uint32_t *values)
{
    target->withDebugAccess([&] { m_engine->writeMemory32(m_engine, address, count, values); });
}

void TellwynARMDIDebugInterface::readUint32sDirect(std::uint32_t address, std::uint32_t count,
                                                   std::uint32_t *values)
{
    target->withDebugAccess([&] { m_engine->readMemory32(m_engine, address, count, values); });
}
