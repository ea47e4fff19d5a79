#include "target/jtag/jlink/SeggerJLINKARMDIDebugInterface.h"

#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "foundation/Numbers.h"

#include <chrono>
#include <vector>

namespace jlink_armdi {

using Clock = std::chrono::steady_clock;

// In whole milliseconds, so that 0 lasts until the millisecond timer moves on.
bool longerThan(Clock::time_point since, std::uint32_t ms)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count() > std::int64_t(ms);
}

// A DCC transfer without limit asks the library in rounds of this many milliseconds.
constexpr int unlimitedRoundMs = 200;
constexpr std::uint32_t noLimit = 0xFFFFFFFF;

} // namespace jlink_armdi

using namespace jlink_armdi;

// r0-r7, r8-r14, r15, CPSR, FIQ r8-r14 and SPSR, then r13, r14 and SPSR of SVC, ABT, IRQ and UND.
const int SeggerJLINKARMDIDebugInterface::registerIndex[37] = {
    0,  1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15, 16, 9,  8,  18, 19,
    20, 21, 22, 23, 24, 17, 26, 27, 25, 29, 30, 28, 32, 33, 31, 35, 36, 34,
};

SeggerJLINKARMDIDebugInterface::SeggerJLINKARMDIDebugInterface(SeggerJLINKTargetInterface *target)
    : ARMDIDebugInterface(target), m_target(target)
{
}

JLinkLibrary &SeggerJLINKARMDIDebugInterface::library() const
{
    return m_target->library();
}

void SeggerJLINKARMDIDebugInterface::restoreLibraryState()
{
    if (m_currentChain == 1 && m_currentInstruction == EmbeddedICE::INTEST)
        return;
    selectScanChain(1);
    loadInstructionRegister(EmbeddedICE::INTEST);
}

void SeggerJLINKARMDIDebugInterface::connect(std::uint32_t *idcode)
{
    if (idcode)
        *idcode = this->idcode();
    ARMDIDebugInterface::connect(idcode);
}

std::uint32_t SeggerJLINKARMDIDebugInterface::idcode()
{
    JLinkLibrary &lib = library();
    return lib.call(lib.entries().JLINKARM_GetId);
}

void SeggerJLINKARMDIDebugInterface::setNSRST(bool level)
{
    JLinkLibrary &lib = library();
    lib.call(level ? lib.entries().JLINKARM_SetRESET : lib.entries().JLINKARM_ClrRESET);
}

void SeggerJLINKARMDIDebugInterface::runTestIdle()
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_ClrTMS);
    lib.call(lib.entries().JLINKARM_Clock);
}

void SeggerJLINKARMDIDebugInterface::writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout,
                                              bool noHandshake)
{
    JLinkLibrary &lib = library();
    if (noHandshake) {
        lib.call(lib.entries().JLINKARM_WriteDCCFast, words, int(count));
        return;
    }
    if (timeout != noLimit) {
        if (lib.call(lib.entries().JLINKARM_WriteDCC, words, int(count), int(timeout)) != int(count))
            throw HException("Write to ARM debug comm port timed out");
        return;
    }
    while (count > 0) {
        const int n = lib.call(lib.entries().JLINKARM_WriteDCC, words, int(count), unlimitedRoundMs);
        const std::uint32_t moved = n > 0 ? std::min<std::uint32_t>(std::uint32_t(n), count) : 0;
        words += moved;
        count -= moved;
        if (count > 0 && takeStopRequest())
            throw HException("Write to ARM debug comm port timed out");
    }
}

void SeggerJLINKARMDIDebugInterface::fetchDCCWords(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout)
{
    JLinkLibrary &lib = library();
    if (timeout != noLimit) {
        if (lib.call(lib.entries().JLINKARM_ReadDCC, words, int(count), int(timeout)) != int(count))
            throw HException("Read from ARM debug comm port timed out");
        return;
    }
    while (count > 0) {
        const int n = lib.call(lib.entries().JLINKARM_ReadDCC, words, int(count), unlimitedRoundMs);
        const std::uint32_t moved = n > 0 ? std::min<std::uint32_t>(std::uint32_t(n), count) : 0;
        words += moved;
        count -= moved;
        if (count > 0 && takeStopRequest())
            throw HException("Read from ARM debug comm port timed out");
    }
}

bool SeggerJLINKARMDIDebugInterface::dccDataAvailable()
{
    return (readICERegister(DCCControl) & 2) != 0;
}

bool SeggerJLINKARMDIDebugInterface::waitForDebugState(std::uint32_t timeout)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (readICERegister(DebugStatus) & 1) {
            enterDebugState();
            return true;
        }
        if (longerThan(start, timeout))
            return false;
    }
}

void SeggerJLINKARMDIDebugInterface::writeICERegister(unsigned reg, std::uint32_t value)
{
    restoreLibraryState();
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_WriteICEReg, int(reg), value, 0);
}

std::uint32_t SeggerJLINKARMDIDebugInterface::readICERegister(unsigned reg)
{
    restoreLibraryState();
    JLinkLibrary &lib = library();
    return lib.call(lib.entries().JLINKARM_ReadICEReg, int(reg));
}

void SeggerJLINKARMDIDebugInterface::stopAndReset(std::uint32_t delay) { m_target->libraryReset(0, delay); }
void SeggerJLINKARMDIDebugInterface::resetAndStop(std::uint32_t delay) { m_target->libraryReset(0, delay); }
void SeggerJLINKARMDIDebugInterface::resetAndStopAtZero(std::uint32_t delay) { m_target->libraryReset(1, delay); }

void SeggerJLINKARMDIDebugInterface::scanChainRegister(std::uint32_t address, unsigned addressBits,
                                                       std::uint32_t value, bool write)
{
    m_target->packScanChain(value, 0, 31);
    if (addressBits > 0)
        m_target->packScanChain(address, 32, 32 + addressBits - 1);
    m_target->packScanChain(write ? 1 : 0, 32 + addressBits, 32 + addressBits);
    m_target->scanDR(33 + addressBits, 1);
}

void SeggerJLINKARMDIDebugInterface::writeScanChainRegister(std::uint32_t address, unsigned addressBits,
                                                            unsigned chain, const std::uint32_t *values,
                                                            unsigned count)
{
    selectScanChain(chain);
    loadInstructionRegister(EmbeddedICE::INTEST);
    for (unsigned i = 0; i < count; ++i)
        scanChainRegister(address, addressBits, values[i], true);
}

void SeggerJLINKARMDIDebugInterface::readScanChainRegister(std::uint32_t address, unsigned addressBits,
                                                           unsigned chain, std::uint32_t *values, unsigned count)
{
    selectScanChain(chain);
    loadInstructionRegister(EmbeddedICE::INTEST);
    for (unsigned i = 0; i < count; ++i) {
        scanChainRegister(address, addressBits, 0, false);
        scanChainRegister(address, addressBits, 0, false);
        values[i] = m_target->unpackScanChain(0, 31);
    }
}

void SeggerJLINKARMDIDebugInterface::resetTAP()
{
    m_target->rawTestLogicReset();
    // Test-Logic-Reset leaves IDCODE or BYPASS in the instruction register
    m_currentInstruction = Unknown;
}

void SeggerJLINKARMDIDebugInterface::loadInstructionRegister(unsigned instruction)
{
    m_currentInstruction = instruction;
    m_target->packScanChain(instruction, 0, 3);
    m_target->scanIR(4, 1);
}

void SeggerJLINKARMDIDebugInterface::selectScanChain(unsigned chain)
{
    m_currentChain = chain;
    loadInstructionRegister(EmbeddedICE::SCAN_N);
    if (debugInterfaceType() == ARMTargetInterface::ARM9TDI) {
        m_target->packScanChain(chain, 0, 4);
        m_target->scanDR(5, 1);
    } else {
        m_target->packScanChain(chain, 0, 3);
        m_target->scanDR(4, 1);
    }
}

void SeggerJLINKARMDIDebugInterface::saveContext()
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_Halt);
    ARMRegisters &regs = registers();
    for (int i = 0; i < 37; ++i)
        regs.words[i] = lib.call(lib.entries().JLINKARM_ReadReg, registerIndex[i]);
}

void SeggerJLINKARMDIDebugInterface::restoreContext()
{
    JLinkLibrary &lib = library();
    const ARMRegisters &regs = registers();
    for (int i = 0; i < 37; ++i)
        lib.call(lib.entries().JLINKARM_WriteReg, registerIndex[i], regs.words[i]);
    lib.call(lib.entries().JLINKARM_Go);
}

void SeggerJLINKARMDIDebugInterface::readMemory(std::uint32_t address, std::uint32_t count, void *data)
{
    target->withDebugAccess([&] {
        restoreLibraryState();
        JLinkLibrary &lib = library();
        lib.call(lib.entries().JLINKARM_ReadMem, address, count, data);
    });
}

void SeggerJLINKARMDIDebugInterface::writeBytesDirect(std::uint32_t address, std::uint32_t count,
                                                      const std::uint8_t *data)
{
    target->withDebugAccess([&] {
        restoreLibraryState();
        JLinkLibrary &lib = library();
        for (std::uint32_t i = 0; i < count; ++i)
            lib.call(lib.entries().JLINKARM_WriteU8, address + i, data[i]);
    });
}

void SeggerJLINKARMDIDebugInterface::readBytesDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    readMemory(address, count, data);
}

void SeggerJLINKARMDIDebugInterface::writeBlockDirect(std::uint32_t address, std::uint32_t count,
                                                      const std::uint8_t *data)
{
    target->withDebugAccess([&] {
        restoreLibraryState();
        JLinkLibrary &lib = library();
        lib.call(lib.entries().JLINKARM_WriteMem, address, count, data);
    });
}

void SeggerJLINKARMDIDebugInterface::readBlockDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    readMemory(address, count, data);
}

void SeggerJLINKARMDIDebugInterface::writeUint16sDirect(std::uint32_t address, std::uint32_t count,
                                                        const std::uint16_t *values)
{
    const bool big = target->isBigEndian();
    target->withDebugAccess([&] {
        restoreLibraryState();
        JLinkLibrary &lib = library();
        for (std::uint32_t i = 0; i < count; ++i, address += 2) {
            std::uint16_t value = 0;
            putU16(&value, 0, values[i], big);
            lib.call(lib.entries().JLINKARM_WriteU16, address, value);
        }
    });
}

void SeggerJLINKARMDIDebugInterface::readUint16sDirect(std::uint32_t address, std::uint32_t count,
                                                       std::uint16_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 2);
    readMemory(address, count * 2, bytes.data());
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = getU16(bytes.data(), 2 * i, target->isBigEndian());
}

void SeggerJLINKARMDIDebugInterface::writeUint32sDirect(std::uint32_t address, std::uint32_t count,
                                                        const std::uint32_t *values)
{
    std::vector<std::uint32_t> converted;
    const void *data = values;
    if (target->isBigEndian()) {
        converted.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            putU32(converted.data(), 4 * i, values[i], true);
        data = converted.data();
    }
    target->withDebugAccess([&] {
        restoreLibraryState();
        JLinkLibrary &lib = library();
        lib.call(lib.entries().JLINKARM_WriteMem, address, 4 * count, data);
    });
}

void SeggerJLINKARMDIDebugInterface::readUint32sDirect(std::uint32_t address, std::uint32_t count,
                                                       std::uint32_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 4);
    readMemory(address, count * 4, bytes.data());
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = getU32(bytes.data(), 4 * i, target->isBigEndian());
}
