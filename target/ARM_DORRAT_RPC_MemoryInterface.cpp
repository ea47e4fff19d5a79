#include "target/ARM_DORRAT_RPC_MemoryInterface.h"

#include "target/ARMCommsChannelMemoryInterface.h"
#include "target/ARMTargetInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <algorithm>

namespace {

// Symbols of the library functions, in the order of the Function enumeration.
constexpr const char *functionNames[] = {
    "dorrat_crc32", "dorrat_erase", "dorrat_erase_all", "dorrat_write", "dorrat_read",
    "dorrat_fill", "dorrat_unlock", "dorrat_unlock_all", "dorrat_flush",
};

constexpr std::uint32_t LockedStatus = std::uint32_t(-2);

// The symbol's address with bit 0 set for Thumb code; 0 when the image lacks it.
std::uint32_t functionAddress(ElfDwarfFile &image, const char *name)
{
    const ElfSymbol *symbol = image.elfImage().findSymbol(QLatin1String(name));
    if (!symbol)
        return 0;
    return symbol->value() | (symbol->instructionSet == ElfThumbCode ? 1u : 0u);
}

bool isEmbeddedICE(ARMTargetInterface::DebugInterfaceType type)
{
    return type == ARMTargetInterface::ARM7DI || type == ARMTargetInterface::ARM7TDI
           || type == ARMTargetInterface::ARM9TDI;
}

} // namespace

ARM_DORRAT_RPC_MemoryInterface::ARM_DORRAT_RPC_MemoryInterface(ElfDwarfFile &image, ARMTargetInterface &target)
    : ARMChannelMemoryInterface(target)
{
    for (int i = 0; i < FunctionCount; ++i)
        m_functions[i] = functionAddress(image, functionNames[i]);
    if (functionAddress(image, "dorrat_dcc_rpc_loader_start")) {
        m_dcc = std::make_unique<ARMCommsChannelMemoryInterface>(target, false);
        m_exitFunction = functionAddress(image, "dorrat_dcc_rpc_loader_exit");
    } else if (functionAddress(image, "dorrat_rpc_loader_start")) {
        m_exitFunction = functionAddress(image, "dorrat_rpc_loader_exit");
    } else {
        throw HException("Loader does not have a dorrat_rpc_loader_start or dorrat_dcc_rpc_loader_start function");
    }
}

ARM_DORRAT_RPC_MemoryInterface::~ARM_DORRAT_RPC_MemoryInterface() = default;

TargetMemoryInterface &ARM_DORRAT_RPC_MemoryInterface::transfer() const
{
    if (m_dcc)
        return *m_dcc;
    return *target().memoryInterface();
}

std::uint32_t ARM_DORRAT_RPC_MemoryInterface::call(std::uint32_t function, std::uint32_t a0, std::uint32_t a1,
                                                   std::uint32_t a2, std::uint32_t a3, int timeout)
{
    if (m_dcc)
        return m_dcc->callFunction(function, a0, a1, a2, a3, timeout);
    return target().executeFunction(function, a0, a1, a2, a3, m_stackAddress, timeout);
}

std::uint32_t ARM_DORRAT_RPC_MemoryInterface::need(Function function, const char *name) const
{
    if (!m_functions[function])
        throw HException(std::string("The function \"") + name
                         + "\" has not been linked into the loader executable");
    return m_functions[function];
}

void ARM_DORRAT_RPC_MemoryInterface::checkLoaderStatus(std::uint32_t status, std::uint32_t message)
{
    if (status == 1)
        return;
    if (status == 0 && message != 0)
        throw HException("Loader error: "
                         + target().memoryInterface()->readString(message, 1024).toStdString());
    throwLoaderError("Loader error", int(status));
}

void ARM_DORRAT_RPC_MemoryInterface::programStopOnFetch(std::uint32_t word)
{
    target().setWatchpointUnit(0, 0, 0xFFFFFFFF, word, 0, 0x100, 0xFFFFFFF7);
}

void ARM_DORRAT_RPC_MemoryInterface::init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter)
{
    m_running = false;
    ARMRegisters *registers = target().registers();
    registers->setCurrentRegister(0, hasParameter ? 1 : 0);
    registers->setCurrentRegister(1, hasParameter ? parameter : 0);
    registers->setCurrentRegister(15, entryPoint);
    std::uint32_t w[4] = {};
    if (m_dcc) {
        target().go();
        try {
            target().readDCC(4, w, 5000);
        } catch (const HException &) {
            throw HException("DORRAT DCC RPC loader has not initialized correctly.");
        }
    } else {
        if (isEmbeddedICE(target().debugInterfaceType()))
            programStopOnFetch(0xDFFFDFFF);
        target().go();
        if (!target().waitForStop(4, 5000, 1))
            throw HException("DORRAT RPC loader has not initialized correctly.");
        for (int i = 0; i < 4; ++i)
            w[i] = target().registers()->currentRegister(i);
    }
    if (w[3] != LoaderTag)
        throw HException("Loader is not a DORRAT RPC loader");
    if (w[2] == 1) {
        checkLoaderStatus(w[0], w[1]);
        throw HException("DORRAT RPC loader has exited without starting server");
    }
    if (w[2] != 0)
        throw HException("Unknown DORRAT RPC loader tag");
    if (!m_dcc) {
        m_stackAddress = target().registers()->currentRegister(13);
        m_returnAddress = target().registers()->currentRegister(14);
    }
    // the buffer [w0, w1] must hold 8 bytes; in 64 bits an end below the start is too small, not huge
    if (std::uint64_t(w[1]) + 1 < std::uint64_t(w[0]) + 8)
        throw HException("Loader communication buffer too small");
    m_bufferAddress = w[0];
    m_bufferSize = w[1] - w[0] + 1;
    m_running = true;
}

void ARM_DORRAT_RPC_MemoryInterface::terminate()
{
    if (!m_running)
        return;
    m_running = false;
    flush();
    if (m_exitFunction && m_dcc) {
        m_dcc->terminate();
        std::uint32_t w[4] = {};
        try {
            target().readDCC(4, w, 10000);
        } catch (const HException &) {
            throw HException("DORRAT DCC RPC loader exit timed out.");
        }
        if (w[3] != LoaderTag || w[2] != 1)
            throw HException("DORRAT DCC RPC loader exit failed");
        checkLoaderStatus(w[0], w[1]);
    } else if (m_exitFunction) {
        target().registers()->setCurrentRegister(15, m_returnAddress);
        target().go();
        if (!target().waitForStop(4, 10000, 1))
            throw HException("DORRAT RPC loader exit timed out");
        ARMRegisters *registers = target().registers();
        if (registers->currentRegister(3) != LoaderTag || registers->currentRegister(2) != 1)
            throw HException("DORRAT RPC loader exit failed");
        checkLoaderStatus(registers->currentRegister(0), registers->currentRegister(1));
    } else {
        const bool watchpoint = target().setWatchpointUnit(0, 0, 0xFFFFFFFF, 0xEAFFFFFE, 0, 0x100, 0xFFFFFFF7);
        target().registers()->setCurrentRegister(15, m_returnAddress);
        target().go();
        if (watchpoint && !target().waitForStop(4, 10000, 1))
            throw HException("DORRAT RPC exit timed out.");
    }
}

void ARM_DORRAT_RPC_MemoryInterface::setParameter(std::uint32_t, std::uint32_t) {}

void ARM_DORRAT_RPC_MemoryInterface::flush()
{
    if (m_functions[Flush]) {
        m_unflushed = false;
        const std::uint32_t status = call(m_functions[Flush]);
        if (status != 1)
            throwLoaderError("Memory flush operation failed", int(status));
    }
    m_unflushed = false;
}

void ARM_DORRAT_RPC_MemoryInterface::write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    const std::uint32_t function = need(Write, "dorrat_write");
    m_unflushed = true;
    while (count > 0) {
        const std::uint32_t chunk = std::min(count, m_bufferSize);
        transfer().writeBlock(m_bufferAddress, chunk, data);
        const std::uint32_t status = call(function, address, m_bufferAddress, chunk, 0);
        if (status != 1)
            throwLoaderError("Memory write operation failed", int(status));
        address += chunk;
        data += chunk;
        count -= chunk;
    }
}

void ARM_DORRAT_RPC_MemoryInterface::read(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    if (m_unflushed)
        flush();
    if (!m_functions[Read]) {
        transfer().readBlock(address, count, data);
        return;
    }
    while (count > 0) {
        const std::uint32_t chunk = std::min(count, m_bufferSize);
        const std::uint32_t status = call(m_functions[Read], m_bufferAddress, address, chunk, 0);
        if (status != 1)
            throwLoaderError("Memory read operation failed", int(status));
        transfer().readBlock(m_bufferAddress, chunk, data);
        address += chunk;
        data += chunk;
        count -= chunk;
    }
}

void ARM_DORRAT_RPC_MemoryInterface::fill(std::uint32_t address, std::uint32_t count, std::uint8_t value)
{
    const std::uint32_t function = need(Fill, "dorrat_fill");
    m_unflushed = true;
    const std::uint32_t status = call(function, address, value, count, 0);
    if (status != 1)
        throwLoaderError("Memory set operation failed", int(status));
}

bool ARM_DORRAT_RPC_MemoryInterface::crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    if (m_unflushed)
        flush();
    if (!m_functions[Crc32])
        return transfer().verifyBytes(address, count, data);
    const std::uint32_t result = call(m_functions[Crc32], address, count, 0xFFFFFFFF, 0);
    return ~result == ::crc32(data, count);
}

void ARM_DORRAT_RPC_MemoryInterface::erase(std::uint32_t address, std::uint32_t count, std::uint32_t &erasedStart,
                                           std::uint32_t &erasedCount)
{
    const std::uint32_t function = need(Erase, "dorrat_erase");
    m_unflushed = true;
    erasedStart = address;
    erasedCount = count;
    auto eraseOnce = [&] {
        const std::uint32_t status = call(function, address, count, m_bufferAddress, m_bufferAddress + 4);
        erasedStart = transfer().readUint32(m_bufferAddress);
        erasedCount = transfer().readUint32(m_bufferAddress + 4);
        return status;
    };
    std::uint32_t status = eraseOnce();
    if (status == LockedStatus && m_functions[Unlock]) {
        m_unflushed = true;
        const std::uint32_t unlocked = call(m_functions[Unlock], erasedStart, erasedCount, 0, 0);
        if (unlocked != 1)
            throwLoaderError("Memory unlock operation failed", int(unlocked));
        status = eraseOnce();
    }
    if (status != 1)
        throwLoaderError("Memory erase operation failed", int(status));
}

void ARM_DORRAT_RPC_MemoryInterface::eraseAll()
{
    const std::uint32_t function = need(EraseAll, "dorrat_erase_all");
    confirmEraseAll();
    const int timeout = int(target().loaderEraseAllTimeout());
    std::uint32_t status = call(function, 0, 0, 0, 0, timeout);
    if (status == LockedStatus && m_functions[UnlockAll]) {
        const std::uint32_t unlocked = call(m_functions[UnlockAll]);
        if (unlocked != 1)
            throwLoaderError("Memory unlock operation failed", int(unlocked));
        status = call(function, 0, 0, 0, 0, timeout);
    }
    if (status != 1)
        throwLoaderError("Memory erase all operation failed", int(status));
}
