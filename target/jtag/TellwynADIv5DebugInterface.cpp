#include "target/jtag/TellwynADIv5DebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/JTAGADIv5Access.h"
#include "target/jtag/JTAGEngine.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"

#include <chrono>

namespace tellwyn_adiv5 {

using Clock = std::chrono::steady_clock;

bool longerThan(Clock::time_point since, std::uint32_t ms)
{
    return Clock::now() - since > std::chrono::milliseconds(ms);
}

constexpr std::uint32_t debugRegion = 0x20000000;

} // namespace tellwyn_adiv5

using namespace tellwyn_adiv5;

TellwynADIv5DebugInterface::TellwynADIv5DebugInterface(ARMHardwareTargetInterface *target, JTAGEngine *engine)
    : ADIv5DebugInterface(target), m_engine(engine)
{
}

void TellwynADIv5DebugInterface::connect(std::uint32_t *idcode)
{
    if (!resetTAPAndReadIdcode(m_engine, idcode))
        return;
    powerUp();
    halted = false;
}

void TellwynADIv5DebugInterface::powerUp()
{
    JTAGEngine *e = m_engine;
    selectAccessPort(JTAGDAP::DPACC);
    if (!e->writeDPAP(e, JTAGDAP::CTRL_STAT, 0x50000032))
        throw HException("Cannot set debug register");
    const Clock::time_point start = Clock::now();
    for (;;) {
        std::uint32_t status = 0;
        if (!e->readDPAP(e, JTAGDAP::CTRL_STAT, 1, &status))
            throw HException("Cannot get debug register");
        if ((status & 0xA0000000) == 0xA0000000)
            break;
        if (longerThan(start, 1000))
            throw HException("Cannot power up debug port");
    }
    if (!e->writeDPAP(e, JTAGDAP::SELECT, 0))
        throw HException("Cannot set debug register");
    selectAccessPort(JTAGDAP::APACC);
    writeUint32(DHCSR, (readUint32(DHCSR) & 0xFFFE) | 0xA05F0001);
    writeUint32(FP_CTRL, 3);
}

void TellwynADIv5DebugInterface::trst()
{
    m_engine->resetTAP(m_engine);
    m_engine->runTestIdle(m_engine);
    powerUp();
}

std::uint32_t TellwynADIv5DebugInterface::idcode()
{
    m_engine->scanIR(m_engine, 0xE);
    const std::uint32_t id = m_engine->readDR32(m_engine);
    // the MEM-AP entries expect APACC in the instruction register
    m_engine->scanIR(m_engine, JTAGDAP::APACC);
    return id;
}

void TellwynADIv5DebugInterface::setNSRST(bool level) { m_engine->setNSRST(m_engine, level ? 1 : 0); }
void TellwynADIv5DebugInterface::runTestIdle() { m_engine->runTestIdle(m_engine); }
void TellwynADIv5DebugInterface::selectAccessPort(unsigned instruction)
{
    m_engine->scanIR(m_engine, std::uint8_t(instruction));
}

template <class T, class Transfer>
void TellwynADIv5DebugInterface::write(std::uint32_t address, std::uint32_t count, const T *values, Transfer transfer)
{
    const Clock::time_point start = Clock::now();
    while (count > 0) {
        const int done = transfer(m_engine, address, count, values);
        if (done < 0)
            throw HException("Error writing to memory");
        const std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(done), count);
        address += n * sizeof(T);
        values += n;
        count -= n;
        if (count > 0 && longerThan(start, target->memoryAccessTimeout()))
            throw HException("Memory write operation timed out");
    }
}

template <class T, class Transfer>
void TellwynADIv5DebugInterface::read(std::uint32_t address, std::uint32_t count, T *values, Transfer transfer)
{
    auto body = [&] {
        const Clock::time_point start = Clock::now();
        while (count > 0) {
            const int done = transfer(m_engine, address, count, values);
            if (done < 0)
                throw HException("Error reading from memory");
            const std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(done), count);
            address += n * sizeof(T);
            values += n;
            count -= n;
            if (count > 0 && longerThan(start, target->memoryAccessTimeout()))
                throw HException("Memory read operation timed out");
        }
    };
    if (address >= debugRegion) {
        body();
        return;
    }
    target->withDebugAccess(body);
}

void TellwynADIv5DebugInterface::writeBytes(std::uint32_t a, std::uint32_t n, const std::uint8_t *d)
{
    write(a, n, d, m_engine->writeMemAP8);
}
void TellwynADIv5DebugInterface::readBytes(std::uint32_t a, std::uint32_t n, std::uint8_t *d)
{
    read(a, n, d, m_engine->readMemAP8);
}
void TellwynADIv5DebugInterface::writeUint16s(std::uint32_t a, std::uint32_t n, const std::uint16_t *v)
{
    write(a, n, v, m_engine->writeMemAP16);
}
void TellwynADIv5DebugInterface::readUint16s(std::uint32_t a, std::uint32_t n, std::uint16_t *v)
{
    read(a, n, v, m_engine->readMemAP16);
}
void TellwynADIv5DebugInterface::writeUint32s(std::uint32_t a, std::uint32_t n, const std::uint32_t *v)
{
    write(a, n, v, m_engine->writeMemAP32);
}
void TellwynADIv5DebugInterface::readUint32s(std::uint32_t a, std::uint32_t n, std::uint32_t *v)
{
    read(a, n, v, m_engine->readMemAP32);
}

bool TellwynADIv5DebugInterface::readProcessorState()
{
    std::uint32_t dhcsr = 0;
    if (m_engine->readMemAP32(m_engine, DHCSR, 1, &dhcsr) != 1)
        return false;
    noteDhcsr(dhcsr);
    if (!(dhcsr & S_HALT)) {
        if (!(dhcsr & S_LOCKUP))
            return false;
        // Locked up, the core makes no progress: a halt ends the lockup and shows where it is.
        const std::uint32_t halt = 0xA05F0003;
        if (m_engine->writeMemAP32(m_engine, DHCSR, 1, &halt) != 1
            || m_engine->readMemAP32(m_engine, DHCSR, 1, &dhcsr) != 1 || !(dhcsr & S_HALT))
            return false;
        noteLockup();
    }
    if (m_engine->readCortexM3Registers(m_engine, registers().words) < 0)
        throw HException("Cannot read processor state");
    halted = true;
    return true;
}

void TellwynADIv5DebugInterface::writeProcessorState(bool step)
{
    haltForRegisterTransfer();
    if (m_engine->writeCortexM3Registers(m_engine, registers().words, step ? 1 : 0) < 0)
        throw HException("Cannot write processor state");
    halted = false;
}
