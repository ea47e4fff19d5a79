#include "target/jtag/ARMHardwareTargetInterface.h"

#include "target/ScriptMethodRow.h"
#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/ARMDebugInterface.h"
#include "target/jtag/JTAGDeviceTable.h"
#include "target/sim/StepSimulator.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "target/jtag/HardwareDebugSupport.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "foundation/Numbers.h"
#include "script/ESContext.h"
#include "script/ESValue.h"

#include <QMetaEnum>

namespace hardware_target {

constexpr ScriptMethodRow jtagMethods[] = {
    {"loaderPeekBytes", 2, JTAGScriptMethod::LoaderPeekBytes},
    {"loaderPokeBytes", 2, JTAGScriptMethod::LoaderPokeBytes},
    {"loaderMemsetBytes", 3, JTAGScriptMethod::LoaderMemsetBytes},
    {"loaderEraseBytes", 2, JTAGScriptMethod::LoaderEraseBytes},
    {"loaderEraseAll", 0, JTAGScriptMethod::LoaderEraseAll},
    {"setICEBreakerBreakpoint", 7, JTAGScriptMethod::SetICEBreakerBreakpoint},
    {"setICEBreakerRegister", 2, JTAGScriptMethod::SetICEBreakerRegister},
    {"getICEBreakerRegister", 1, JTAGScriptMethod::GetICEBreakerRegister},
    {"waitForDebugState", 1, JTAGScriptMethod::WaitForDebugState},
    {"setNSRST", 1, JTAGScriptMethod::SetNSRST},
    {"beginDebugAccess", 0, JTAGScriptMethod::BeginDebugAccess},
    {"endDebugAccess", 1, JTAGScriptMethod::EndDebugAccess},
    {"trst", 1, JTAGScriptMethod::Trst},
    {"idcode", 0, JTAGScriptMethod::Idcode},
    {"setDBGRQ", 1, JTAGScriptMethod::SetDBGRQ},
    {"runTestIdle", 0, JTAGScriptMethod::RunTestIdle},
    {"stopAndReset", 1, JTAGScriptMethod::StopAndReset},
    {"resetAndStop", 1, JTAGScriptMethod::ResetAndStop},
    {"resetAndStopAtZero", 1, JTAGScriptMethod::ResetAndStopAtZero},
    {"stop", 0, JTAGScriptMethod::Stop},
    {"downloadDebugHandler", 0, JTAGScriptMethod::DownloadDebugHandler},
    {"selectDevice", 4, JTAGScriptMethod::SelectDevice},
    {"packScanChain", 3, JTAGScriptMethod::PackScanChain},
    {"unpackScanChain", 2, JTAGScriptMethod::UnpackScanChain},
    {"scanIR", 2, JTAGScriptMethod::ScanIR},
    {"scanDR", 2, JTAGScriptMethod::ScanDR},
    {"setMaximumJTAGFrequency", 1, JTAGScriptMethod::SetMaximumJTAGFrequency},
    {"setDebugInterfaceProperty", 2, JTAGScriptMethod::SetDebugInterfaceProperty},
    {"executeMCR", 2, JTAGScriptMethod::ExecuteMCR},
    {"executeMRC", 1, JTAGScriptMethod::ExecuteMRC},
};
static_assert(int(JTAGScriptMethod::LoaderPeekBytes) == int(ARMTargetInterface::FirstHardwareScriptMethod),
              "the JTAG script methods follow the ARM target's");

constexpr std::uint32_t noAccessWord = 0xFEFEFEFE;

// The live target's memory as the step simulator reads and writes it.
class TargetStepMemory : public StepSimulatorMemory
{
public:
    explicit TargetStepMemory(ARMDebugInterface &port, bool bigEndian) : m_port(port), m_bigEndian(bigEndian) {}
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
    std::uint32_t readWord(std::uint32_t a) override { return m_port.readWord(a); }
    void writeByte(std::uint32_t a, std::uint8_t v) override { m_port.writeBytes(a, 1, &v); }
    void writeHalfword(std::uint32_t a, std::uint16_t v) override { m_port.writeUint16s(a, 1, &v); }
    void writeWord(std::uint32_t a, std::uint32_t v) override { m_port.writeWord(a, v); }
    bool isBigEndian() const override { return m_bigEndian; }

private:
    ARMDebugInterface &m_port;
    bool m_bigEndian;
};

std::uint32_t decimalSetting(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 10);
    return ok ? v : 0;
}

unsigned stepArchitecture(int debugInterfaceType)
{
    switch (debugInterfaceType) {
    case ARMTargetInterface::XScale:
    case ARMTargetInterface::XScale7BitIR:
        return 3;
    case ARMTargetInterface::ADIv5:
        return 6;
    default:
        return 1;
    }
}

} // namespace hardware_target

using namespace hardware_target;

ARMHardwareTargetInterface::ARMHardwareTargetInterface(QObject *parent, const QString &name)
    : ARMTargetInterface(TargetCapability::HardwareTarget, parent, name)
{
    setPropertyInfo(QStringLiteral("stopTimeout"),
                    {QStringLiteral("Target"), QStringLiteral("Processor Stop Timeout"),
                     QStringLiteral("The timeout period for stopping the processor in milliseconds."), QString(),
                     QStringLiteral("milliseconds")});
    setPropertyInfo(QStringLiteral("memoryAccessTimeout"),
                    {QStringLiteral("Target"), QStringLiteral("Memory Access Timeout"),
                     QStringLiteral("The timeout period for memory accesses in milliseconds."), QString(),
                     QStringLiteral("milliseconds")});
    setPropertyInfo(QStringLiteral("endianProperty"),
                    {QStringLiteral("Target"), QStringLiteral("Processor Byte Order"),
                     QStringLiteral("Specifies whether the target processor byteorder is big endian or little "
                                    "endian."),
                     QString(), QString()});
    setPropertyInfo(
        QStringLiteral("identifyTargetOnConnect"),
        {QStringLiteral("JTAG"), QStringLiteral("Identify Target"),
         QStringLiteral("Specify whether the target should be identified on connect. Use this setting with caution "
                        "as setting this to \"No\" disables the checks carried out on connection that the JTAG "
                        "interface is functioning correctly and may make an malfunctioning JTAG connection appear "
                        "as if it is working."),
         QString(), QString()});
    setPropertyInfo(QStringLiteral("debugInterfaceType"),
                    {QStringLiteral("Target"), QStringLiteral("Debug Interface Type"),
                     QStringLiteral("The type of debug interface the target has."), QString(), QString()});
}

ARMHardwareTargetInterface::~ARMHardwareTargetInterface()
{
    // the breakpoints refer to the debug interface: let them go before it does
    breakpointSet().discardAll();
}

ARMDebugInterface &ARMHardwareTargetInterface::port() const
{
    if (!m_debugInterface)
        throw HException("Target not connected");
    return *m_debugInterface;
}

void ARMHardwareTargetInterface::connect()
{
    m_debugAccessCount = 0;
    try {
        m_debugInterface = createDebugInterface(int(debugInterfaceType()));
        if (!m_debugInterface)
            throw HException("No ARM debug interface");
        identifyTarget();
        m_vectorCatchMask = 0;
        // a new debug interface starts with interrupts enabled: keep the user's choice of an earlier connection
        if (!m_interruptsEnabled)
            m_debugInterface->setInterruptsEnabled(false);
        connected = true;
    } catch (...) {
        disconnect();
        throw;
    }
}

void ARMHardwareTargetInterface::disconnect()
{
    closeDebugInterface();
    connected = false;
}

void ARMHardwareTargetInterface::closeDebugInterface()
{
    if (!m_debugInterface)
        return;
    breakpointSet().discardAll();
    executeDisconnectScript();
    m_debugInterface->disconnect();
    m_debugInterface.reset();
}

void ARMHardwareTargetInterface::identifyTarget()
{
    setDeviceId(QString());
    executeConnectScript();
    const bool identify = m_identifyTargetOnConnect && deviceId().isEmpty();
    std::uint32_t idcode = 0;
    port().connect(identify ? &idcode : nullptr);
    if (!identify)
        return;
    const QString file = expandMacros(QStringLiteral("$(VeskDir)/bin/devices.xml"), globalMacros());
    const QString name = jtagDeviceText(idcode, file);
    setDeviceId(name);
}

bool ARMHardwareTargetInterface::supportsConnectionCheck() const
{
    return m_debugInterface && m_debugInterface->supportsConnectionCheck();
}

bool ARMHardwareTargetInterface::isConnectionLost()
{
    return m_debugInterface && m_debugInterface->isConnectionLost();
}

std::uint32_t ARMHardwareTargetInterface::executionCount()
{
    return m_debugInterface ? m_debugInterface->cycleCount() : 0;
}

std::uint32_t ARMHardwareTargetInterface::capabilities() const
{
    std::uint32_t word = TargetInterface::capabilities();
    if (m_debugInterface) {
        if (m_debugInterface->canAttach())
            word |= TargetCapability::Attach;
        if (m_debugInterface->countsCycles())
            word |= TargetCapability::CountsCycles;
    }
    return word;
}

void ARMHardwareTargetInterface::reset(bool stopAfter, bool forLoader)
{
    m_debugAccessCount = 0;
    registers()->reset();
    pushRegisterSet();
    try {
        port().prepareReset();
        // Without a script of the project's the port resets the core itself: a reset that only
        // stopped it would start the program in whatever state core and board were left.
        if (resetScript(forLoader).isEmpty()) {
            port().resetWithoutScript();
        } else if (!executeResetScript(forLoader)) {
            popRegisterSet();
            return;
        }
        port().resetComplete();
    } catch (...) {
        popRegisterSet();
        throw;
    }
    popRegisterSet();
    // without a reset script that halts it the core still runs: a stopped reset stops it, so that
    // what follows (a loader's start among them) finds the core in debug state
    if (stopAfter && !port().isHalted())
        port().stop();
    state = Stopped;
    if (!stopAfter) {
        port().go();
        state = Running;
    }
}

void ARMHardwareTargetInterface::stepOverBreakpoint()
{
    ARMDebugInterface &p = port();
    TargetStepMemory memory(p, isBigEndian());
    if (!StepSimulator::simulateStep(&memory, registers(), stepArchitecture(int(debugInterfaceType()))))
        p.singleStep();
}

void ARMHardwareTargetInterface::go()
{
    ARMDebugInterface &p = port();
    const std::uint32_t pc = registers()->pc();
    if (breakpointSet().find(pc, true)) {
        stepOverBreakpoint();
        const std::uint32_t next = registers()->pc();
        std::uint8_t counted = 0;
        bool hit = breakpointSet().checkHitsAt(*registers(), &counted);
        if (!hit && p.hasVectorCatch()) {
            static constexpr std::uint32_t vectors[] = {0x4, 0x8, 0xC, 0x10, 0x18, 0x1C};
            for (std::uint32_t v : vectors)
                if (next == v && (m_vectorCatchMask & (1u << (v >> 2))))
                    hit = true;
        }
        if (hit) {
            state = Stopped;
            return;
        }
    }
    breakpointSet().applyAll(registers()->pc());
    executeRunScript();
    p.go();
    flush();
    state = Running;
}

void ARMHardwareTargetInterface::goFrom(std::uint32_t address)
{
    registers()->setPc(address);
    go();
}

void ARMHardwareTargetInterface::attach()
{
    m_debugAccessCount = 0;
    port().attach();
    ARMTargetInterface::attach();
}

bool ARMHardwareTargetInterface::waitForStop(int, int timeout, int)
{
    return port().waitForDebugState(std::uint32_t(timeout));
}

bool ARMHardwareTargetInterface::stop(bool notify)
{
    port().stop();
    state = Stopped;
    executeStopScript();
    breakpointSet().suspendAll();
    clearBreakpoints();
    if (notify)
        emit stateChanged(Stopped);
    return true;
}

std::unique_ptr<ARMBreakpoint> ARMHardwareTargetInterface::createBreakpoint(std::uint32_t address,
                                                                            std::uint32_t length,
                                                                            std::uint32_t dataValue,
                                                                            std::uint32_t dataMask,
                                                                            std::uint32_t count, std::uint32_t flags,
                                                                            bool hardware)
{
    return createHardwareBreakpoint(int(debugInterfaceType()), &port(), address, length, dataValue, dataMask, count,
                                    flags, hardware, this);
}

void ARMHardwareTargetInterface::writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout,
                                          bool noHandshake)
{
    port().writeDCC(count, words, std::uint32_t(timeout), noHandshake);
}

void ARMHardwareTargetInterface::readDCC(std::uint32_t count, std::uint32_t *words, int timeout)
{
    port().readDCC(count, words, std::uint32_t(timeout));
}

bool ARMHardwareTargetInterface::dccDataAvailable()
{
    return port().dccDataAvailable();
}

bool ARMHardwareTargetInterface::setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask,
                                                   std::uint32_t dataValue, std::uint32_t dataMask,
                                                   std::uint32_t controlValue, std::uint32_t controlMask)
{
    auto *embeddedICE = dynamic_cast<ARMDIDebugInterface *>(m_debugInterface.get());
    return embeddedICE
           && embeddedICE->setWatchpointUnit(unit, addressValue, addressMask, dataValue, dataMask, controlValue,
                                             controlMask);
}

TargetInterface::TargetState ARMHardwareTargetInterface::beginDebugAccess()
{
    if (m_debugAccessCount++ == 0) {
        m_wasStopped = port().isHalted();
        if (!m_wasStopped) {
            try {
                stop(false);
            } catch (...) {
                m_debugAccessCount = 0;
                throw;
            }
        }
    }
    return m_wasStopped ? Stopped : Running;
}

void ARMHardwareTargetInterface::endDebugAccess(int flags)
{
    if (flags & 1)
        m_wasStopped = false;
    if (flags & 2)
        m_wasStopped = true;
    if (m_debugAccessCount <= 0)
        return;
    if (--m_debugAccessCount == 0 && !m_wasStopped)
        go();
}

std::uint32_t ARMHardwareTargetInterface::executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                          std::uint32_t r2, std::uint32_t r3, std::uint32_t sp,
                                                          int timeout)
{
    beginDebugAccess();
    bool pushed = false;
    try {
        if (sp == 0xFFFFFFFF)
            sp = registers()->currentRegister(13);
        pushRegisterSet();
        pushed = true;
        registers()->setThumb((address & 1) != 0);
        const std::uint32_t result = port().callFunction(address, r0, r1, r2, r3, sp, std::uint32_t(timeout));
        popRegisterSet();
        pushed = false;
        endDebugAccess(0);
        return result;
    } catch (const HException &e) {
        if (pushed)
            popRegisterSet();
        try {
            endDebugAccess(0);
        } catch (const HException &) {
        }
        throw HException("cannot execute function: " + e.message());
    }
}

void ARMHardwareTargetInterface::poll()
{
    bool stopped = false, dcc = false;
    try {
        port().pollState(stopped, dcc);
    } catch (...) {
        return;
    }
    if (!stopped) {
        if (dcc)
            emit commRXReady();
        return;
    }
    state = Stopped;
    breakpointSet().suspendAll();
    breakpointSet().clearHits();
    switch (port().stopReason()) {
    case 0: {
        const std::uint32_t pc = registers()->pc();
        // A pass that a breakpoint's count takes: the core halted on it, the program goes on unseen.
        if (!breakpointSet().recordExecutionHits(pc) && breakpointSet().find(pc, true)) {
            go();
            return;
        }
        break;
    }
    case 1: {
        // A watchpoint whose value was not the one asked for: the program goes on unseen.
        const bool passedOver = breakpointSet().collectHardwareHits(
            [this](std::uint32_t address, std::uint32_t size, std::uint32_t &value) {
                std::uint8_t bytes[4] = {};
                try {
                    readBytes(address, size, bytes);
                } catch (const HException &) {
                    return false;
                }
                value = std::uint32_t(getUInt(bytes, 0, int(size), m_bigEndian));
                return true;
            });
        if (passedOver && breakpointSet().hits().empty()) {
            go();
            return;
        }
        break;
    }
    default:
        break;
    }
    executeStopScript();
    emit stateChanged(Stopped);
}

bool ARMHardwareTargetInterface::canDisableInterrupts() { return port().canDisableInterrupts(); }

void ARMHardwareTargetInterface::setInterruptsEnabled(bool enabled)
{
    m_interruptsEnabled = enabled;
    port().setInterruptsEnabled(enabled);
}

bool ARMHardwareTargetInterface::hasVectorCatch() { return m_debugInterface && m_debugInterface->hasVectorCatch(); }

void ARMHardwareTargetInterface::setVectorCatch(std::uint32_t mask)
{
    m_vectorCatchMask = mask;
    port().setVectorCatch(mask);
}

std::uint32_t ARMHardwareTargetInterface::caughtException() { return port().caughtException(); }

bool ARMHardwareTargetInterface::executeMRRC(int c, int o, int m, std::uint32_t &first, std::uint32_t &second)
{
    std::uint32_t values[2] = {0, 0};
    const bool ok = port().executeMRRC(c, o, m, values);
    first = values[0];
    second = values[1];
    return ok;
}

bool ARMHardwareTargetInterface::executeMRC(int c, int o1, int o2, int n, int m, std::uint32_t &value)
{
    return port().executeMRC(c, o1, o2, n, m, value);
}

bool ARMHardwareTargetInterface::executeMCRR(int c, int o, int m, std::uint32_t first, std::uint32_t second)
{
    return port().executeMCRR(c, o, m, first, second);
}

bool ARMHardwareTargetInterface::executeMCR(int c, int o1, int o2, int n, int m, std::uint32_t value)
{
    return port().executeMCR(c, o1, o2, n, m, value);
}

// Memory.

bool ARMHardwareTargetInterface::isNoAccess(std::uint32_t address, std::uint64_t length)
{
    if (length == 0)
        return false;
    const std::uint64_t end = std::uint64_t(address) + length - 1;
    auto inside = [&](std::uint32_t first, std::uint32_t last) {
        for (const MemoryRange &r : memoryRanges())
            if (r.kind == MemoryRange::NoAccess && rangeContains(r, first, last))
                return true;
        return false;
    };
    if (end > 0xFFFFFFFFu)
        return inside(address, 0xFFFFFFFF) || inside(0, std::uint32_t(end));
    return inside(address, std::uint32_t(end));
}

void ARMHardwareTargetInterface::writeBytes(std::uint32_t a, std::uint32_t n, const std::uint8_t *d)
{
    if (!isNoAccess(a, n))
        port().writeBytes(a, n, d);
}

void ARMHardwareTargetInterface::readBytes(std::uint32_t a, std::uint32_t n, std::uint8_t *d)
{
    if (!isNoAccess(a, n))
        port().readBytes(a, n, d);
}

void ARMHardwareTargetInterface::writeBlock(std::uint32_t a, std::uint32_t n, const std::uint8_t *d)
{
    if (!isNoAccess(a, n))
        port().writeBlock(a, n, d);
}

void ARMHardwareTargetInterface::readBlock(std::uint32_t a, std::uint32_t n, std::uint8_t *d)
{
    if (!isNoAccess(a, n))
        port().readBlock(a, n, d);
}

bool ARMHardwareTargetInterface::verifyBytes(std::uint32_t a, std::uint32_t n, const std::uint8_t *d)
{
    return isNoAccess(a, n) || port().verifyBytes(a, n, d);
}

void ARMHardwareTargetInterface::writeUint16s(std::uint32_t a, std::uint32_t n, const std::uint16_t *v)
{
    if (!isNoAccess(a, std::uint64_t(n) * 2))
        port().writeUint16s(a, n, v);
}

void ARMHardwareTargetInterface::readUint16s(std::uint32_t a, std::uint32_t n, std::uint16_t *v)
{
    if (!isNoAccess(a, std::uint64_t(n) * 2))
        port().readUint16s(a, n, v);
}

void ARMHardwareTargetInterface::writeUint32s(std::uint32_t a, std::uint32_t n, const std::uint32_t *v)
{
    if (!isNoAccess(a, std::uint64_t(n) * 4))
        port().writeUint32s(a, n, v);
}

void ARMHardwareTargetInterface::readUint32s(std::uint32_t a, std::uint32_t n, std::uint32_t *v)
{
    if (!isNoAccess(a, std::uint64_t(n) * 4))
        port().readUint32s(a, n, v);
}

void ARMHardwareTargetInterface::writeWord(std::uint32_t address, std::uint64_t value)
{
    if (!isNoAccess(address, 4))
        port().writeWord(address, std::uint32_t(value));
}

std::uint64_t ARMHardwareTargetInterface::readWord(std::uint32_t address)
{
    if (isNoAccess(address, 4))
        return noAccessWord;
    return port().readWord(address);
}

// Configuration and scripts.

void ARMHardwareTargetInterface::projectPadding(std::uint32_t padding[4]) const
{
    static const char *const names[4] = {"arm_linker_jtag_pad_post_ir", "arm_linker_jtag_pad_pre_ir",
                                         "arm_linker_jtag_pad_post_dr", "arm_linker_jtag_pad_pre_dr"};
    for (int i = 0; i < 4; ++i)
        padding[i] = decimalSetting(projectProperty(QString::fromLatin1(names[i]), false));
}

void ARMHardwareTargetInterface::bindToProject(ProjectElement *project, const QString &configuration)
{
    ARMTargetInterface::bindToProject(project, configuration);
    if (connected) {
        std::uint32_t p[4];
        projectPadding(p);
        selectDevice(p[0], p[1], p[2], p[3]);
    }
}

void ARMHardwareTargetInterface::setMaximumJTAGFrequency(std::uint32_t)
{
    throw HException("cannot set maximum JTAG frequency using this target interface");
}

void ARMHardwareTargetInterface::requestStop()
{
    if (m_debugInterface)
        m_debugInterface->requestStop();
}

void ARMHardwareTargetInterface::defineScriptMethods(ESContext *context)
{
    ARMTargetInterface::defineScriptMethods(context);
    ESObject *holder = scriptObject(context);
    for (const ScriptMethodRow &row : jtagMethods)
        defineScriptMethod(context, holder, "ARM7JTAGTargetInterface", row.name, row.argumentCount, row.method);
}

void ARMHardwareTargetInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                                      ESValue *arguments)
{
    const int method = callee->methodId;
    if (method < JTAGScriptMethod::LoaderPeekBytes || method >= JTAGScriptMethod::End) {
        ARMTargetInterface::call(context, callee, thisObject, argumentCount, arguments);
        return;
    }
    try {
        bool served = false;
        if (m_debugInterface)
            served = m_debugInterface->call(context, callee, thisObject, argumentCount, arguments);
        if (!served)
            callJTAGScriptMethod(context, method, argumentCount, arguments);
    } catch (const HException &e) {
        context->throwPlainError(QString::fromStdString(e.message()));
    }
}

bool ARMHardwareTargetInterface::callJTAGScriptMethod(ESContext *c, int method, int argumentCount,
                                                      ESValue *arguments)
{
    auto arg = [&](int i) { return ESContext::argument(argumentCount, arguments, i); };
    auto u32 = [&](int i) { return c->toUint32(arg(i)); };
    auto bit = [&](int i) {
        const std::uint32_t v = u32(i);
        if (v >= 8192)
            throw HException("scan chain bit position out of range");
        return v;
    };
    ESValue result;
    switch (method) {
    case JTAGScriptMethod::BeginDebugAccess:
        beginDebugAccess();
        break;
    case JTAGScriptMethod::EndDebugAccess:
        endDebugAccess(c->toBoolean(arg(0)) ? 1 : 0);
        break;
    case JTAGScriptMethod::SelectDevice:
        selectDevice(u32(0), u32(1), u32(2), u32(3));
        break;
    case JTAGScriptMethod::PackScanChain:
        packScanChain(u32(0), bit(1), bit(2));
        break;
    case JTAGScriptMethod::UnpackScanChain:
        result = ESValue::fromNumber(double(unpackScanChain(bit(0), bit(1))));
        break;
    case JTAGScriptMethod::ScanIR:
        scanIR(u32(0), u32(1));
        break;
    case JTAGScriptMethod::ScanDR:
        scanDR(u32(0), u32(1));
        break;
    case JTAGScriptMethod::SetMaximumJTAGFrequency:
        setMaximumJTAGFrequency(u32(0));
        break;
    default:
        return false;
    }
    arguments[0] = result;
    return true;
}
