#include "target/jtag/jlink/SeggerJLinkADIv5DebugInterface.h"

#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/Numbers.h"

#include <vector>

SeggerJLinkADIv5DebugInterface::SeggerJLinkADIv5DebugInterface(SeggerJLINKTargetInterface *target)
    : ADIv5DebugInterface(target), m_target(target)
{
}

JLinkLibrary &SeggerJLinkADIv5DebugInterface::library() const
{
    return m_target->library();
}

std::uint32_t SeggerJLinkADIv5DebugInterface::idcode()
{
    if (m_target->tif() != SeggerJLINKTargetInterface::JTAG)
        return SWDIdcode;
    JLinkLibrary &lib = library();
    return lib.call(lib.entries().JLINKARM_GetId);
}

void SeggerJLinkADIv5DebugInterface::connect(std::uint32_t *idcode)
{
    if (idcode)
        *idcode = this->idcode();
    enableHaltingDebug();
    writeUint32(FP_CTRL, 3);
    halted = false;
}

void SeggerJLinkADIv5DebugInterface::trst()
{
    m_target->rawTestLogicReset();
    enableHaltingDebug();
    writeUint32(FP_CTRL, 3);
}

// C_DEBUGEN with the control bits kept: a halted core stays halted (the library would otherwise take
// it for halted while it runs, and move its registers in vain).
void SeggerJLinkADIv5DebugInterface::enableHaltingDebug()
{
    writeUint32(DHCSR, (readUint32(DHCSR) & 0xFFFE) | 0xA05F0001);
}

void SeggerJLinkADIv5DebugInterface::setNSRST(bool level)
{
    JLinkLibrary &lib = library();
    lib.call(level ? lib.entries().JLINKARM_SetRESET : lib.entries().JLINKARM_ClrRESET);
}

void SeggerJLinkADIv5DebugInterface::runTestIdle()
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_ClrTMS);
    lib.call(lib.entries().JLINKARM_Clock);
}

void SeggerJLinkADIv5DebugInterface::selectAccessPort(unsigned instruction)
{
    m_target->packScanChain(instruction, 0, 3);
    m_target->scanIR(4, 1);
}

void SeggerJLinkADIv5DebugInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    JLinkLibrary &lib = library();
    for (std::uint32_t i = 0; i < count; ++i)
        lib.call(lib.entries().JLINKARM_WriteU8, address + i, data[i]);
}

void SeggerJLinkADIv5DebugInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_ReadMem, address, count, static_cast<void *>(data));
}

void SeggerJLinkADIv5DebugInterface::writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_WriteMem, address, count, static_cast<const void *>(data));
}

void SeggerJLinkADIv5DebugInterface::readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    readBytes(address, count, data);
}

void SeggerJLinkADIv5DebugInterface::writeUint16s(std::uint32_t address, std::uint32_t count,
                                                  const std::uint16_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 2);
    for (std::uint32_t i = 0; i < count; ++i)
        putU16(bytes.data(), 2 * i, values[i], target->isBigEndian());
    writeBlock(address, count * 2, bytes.data());
}

void SeggerJLinkADIv5DebugInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 2);
    readBytes(address, count * 2, bytes.data());
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = getU16(bytes.data(), 2 * i, target->isBigEndian());
}

void SeggerJLinkADIv5DebugInterface::writeUint32s(std::uint32_t address, std::uint32_t count,
                                                  const std::uint32_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 4);
    for (std::uint32_t i = 0; i < count; ++i)
        putU32(bytes.data(), 4 * i, values[i], target->isBigEndian());
    writeBlock(address, count * 4, bytes.data());
}

void SeggerJLinkADIv5DebugInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 4);
    readBytes(address, count * 4, bytes.data());
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = getU32(bytes.data(), 4 * i, target->isBigEndian());
}

void SeggerJLinkADIv5DebugInterface::readCoreRegisters()
{
    JLinkLibrary &lib = library();
    lib.call(lib.entries().JLINKARM_Halt);
    ARMRegisters &regs = registers();
    for (int n = 0; n <= 18; ++n)
        regs.words[n] = lib.call(lib.entries().JLINKARM_ReadReg, n);
    regs.words[19] = lib.call(lib.entries().JLINKARM_ReadReg, 20);
    halted = true;
}

void SeggerJLinkADIv5DebugInterface::stop()
{
    readCoreRegisters();
}

bool SeggerJLinkADIv5DebugInterface::readProcessorState()
{
    std::uint32_t dhcsr = 0;
    readUint32s(DHCSR, 1, &dhcsr);
    noteDhcsr(dhcsr);
    if (!(dhcsr & S_HALT)) {
        if (!(dhcsr & S_LOCKUP))
            return false;
        // Locked up, the core makes no progress: the library's halt ends the lockup.
        noteLockup();
    }
    readCoreRegisters();
    return true;
}

void SeggerJLinkADIv5DebugInterface::writeProcessorState(bool step)
{
    JLinkLibrary &lib = library();
    const ARMRegisters &regs = registers();
    for (int n = 0; n <= 16; ++n)
        lib.call(lib.entries().JLINKARM_WriteReg, n, n == 15 ? regs.words[n] & ~1u : regs.words[n]);
    if (step)
        lib.call(lib.entries().JLINKARM_Step);
    else
        lib.call(lib.entries().JLINKARM_Go);
    halted = false;
}

void SeggerJLinkADIv5DebugInterface::resetAndStopAtVector(std::uint32_t delay) { m_target->libraryReset(0, delay); }
void SeggerJLinkADIv5DebugInterface::resetAndStop(std::uint32_t delay) { m_target->libraryReset(0, delay); }
