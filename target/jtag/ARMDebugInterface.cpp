#include "target/jtag/ARMDebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"

#include "foundation/HException.h"
#include "foundation/Process.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESValue.h"

#include <algorithm>
#include <cstring>

ARMDebugInterface::ARMDebugInterface(ARMHardwareTargetInterface *target) : target(target) {}

ARMDebugInterface::~ARMDebugInterface() = default;

bool ARMDebugInterface::supportsConnectionCheck() { return false; }
bool ARMDebugInterface::isConnectionLost() { return false; }
void ARMDebugInterface::disconnect() {}
void ARMDebugInterface::attach() {}
int ARMDebugInterface::stopReason() { return 0; }
std::uint32_t ARMDebugInterface::cycleCount() { return 0; }
bool ARMDebugInterface::executeMRRC(int, int, int, std::uint32_t[2]) { return false; }
bool ARMDebugInterface::executeMRC(int, int, int, int, int, std::uint32_t &) { return false; }
bool ARMDebugInterface::executeMCRR(int, int, int, std::uint32_t, std::uint32_t) { return false; }
bool ARMDebugInterface::executeMCR(int, int, int, int, int, std::uint32_t) { return false; }

ARMRegisters &ARMDebugInterface::registers() const
{
    return *target->registers();
}

bool ARMDebugInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    constexpr std::uint32_t pieceSize = 16384;
    std::uint8_t buffer[pieceSize];
    while (count > 0) {
        const std::uint32_t n = std::min(count, pieceSize);
        readBlock(address, n, buffer);
        if (std::memcmp(buffer, data, n) != 0)
            return false;
        address += n;
        data += n;
        count -= n;
    }
    return true;
}

void ARMDebugInterface::pulseResetThenTrst(std::uint32_t delay)
{
    setNSRST(false);
    delayMs(int(delay));
    setNSRST(true);
    delayMs(int(delay));
    trst();
}

void ARMDebugInterface::writeUint32(std::uint32_t address, std::uint32_t value)
{
    writeUint32s(address, 1, &value);
}

std::uint32_t ARMDebugInterface::readUint32(std::uint32_t address)
{
    std::uint32_t value = 0;
    readUint32s(address, 1, &value);
    return value;
}

void ARMDebugInterface::writeWord(std::uint32_t address, std::uint32_t value)
{
    writeUint32s(address, 1, &value);
}

std::uint32_t ARMDebugInterface::readWord(std::uint32_t address)
{
    std::uint32_t value = 0;
    readUint32s(address, 1, &value);
    return value;
}

bool ARMDebugInterface::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments)
{
    auto arg = [&](int i) { return ESContext::argument(argumentCount, arguments, i); };
    ESValue result;
    switch (callee->methodId) {
    case JTAGScriptMethod::WaitForDebugState:
        if (!waitForDebugState(context->toUint32(arg(0))))
            throw HException("cannot stop CPU");
        break;
    case JTAGScriptMethod::SetNSRST:
        setNSRST(context->toBoolean(arg(0)));
        break;
    case JTAGScriptMethod::Trst:
        trst();
        break;
    case JTAGScriptMethod::Idcode:
        result = ESValue::fromNumber(double(idcode()));
        break;
    case JTAGScriptMethod::RunTestIdle:
        runTestIdle();
        break;
    case JTAGScriptMethod::Stop:
        stop();
        break;
    case JTAGScriptMethod::SetDebugInterfaceProperty:
        throw HException("cannot set debug interface property : " + context->toString(arg(0)).toStdString());
    default:
        return false;
    }
    arguments[0] = result;
    return true;
}
