#include "target/jtag/TellwynARMTargetInterface.h"

#include "target/jtag/JTAGScans.h"
#include "target/jtag/TellwynADIv5DebugInterface.h"
#include "target/jtag/TellwynARMDIDebugInterface.h"
#include "target/jtag/TellwynARMXScaleDebugInterface.h"
#include "target/ObjectPropertyValue.h"

#include "foundation/HException.h"
#include "foundation/PropertyClass.h"

TellwynARMTargetInterface::TellwynARMTargetInterface(QObject *parent, const QString &name)
    : ARMHardwareTargetInterface(parent, name),
      m_dividerValue(std::make_unique<VeskObjectPropertyValue>(this, jtagDividerDefinition()))
{
    setPropertyInfo(QStringLiteral("interfaceVersion"),
                    {QStringLiteral("Interface"), QStringLiteral("Version"),
                     QStringLiteral("The target interface version number."), QString(), QString()});
    setPropertyInfo(QStringLiteral("fastMemoryAccessesEnabled"),
                    {QStringLiteral("JTAG"), QStringLiteral("Fast Memory Accesses"),
                     QStringLiteral("Enables ARM7/ARM9/CM3 fast (not synchronised) memory accesses."), QString(),
                     QString()});
}

TellwynARMTargetInterface::~TellwynARMTargetInterface() = default;

PropertyClass *TellwynARMTargetInterface::jtagDividerDefinition()
{
    static PropertyClass definition(QStringLiteral("jtagDivider"), PropertyClass::IntegerRange, 1, 255,
                                    QStringLiteral("JTAG"), QStringLiteral("JTAG Clock Divider"),
                                    QStringLiteral("The amount to divide the JTAG clock frequency."), 1);
    return &definition;
}

PropertyValue *TellwynARMTargetInterface::findChild(const PropertyClass *definition) const
{
    if (definition == jtagDividerDefinition())
        return m_dividerValue.get();
    return ARMHardwareTargetInterface::findChild(definition);
}

PropertyClass *TellwynARMTargetInterface::propertyDefinition(const QString &property) const
{
    if (property == jtagDividerDefinition()->name())
        return jtagDividerDefinition();
    return ARMHardwareTargetInterface::propertyDefinition(property);
}

void TellwynARMTargetInterface::connect()
{
    ARMHardwareTargetInterface::connect();
    unsigned major = 0, minor = 0;
    const char *description = m_engine.getVersion(&m_engine, &major, &minor);
    m_interfaceVersion = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (description && *description)
        m_interfaceVersion += QStringLiteral(" - ") + QString::fromUtf8(description);
}

void TellwynARMTargetInterface::disconnect()
{
    m_interfaceVersion.clear();
    ARMHardwareTargetInterface::disconnect();
}

std::uint32_t TellwynARMTargetInterface::maximumWriteBytesSize() const { return 64512 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumProgramSize() const { return 64512 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumReadBlockSize() const { return 64512 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumReadBytesSize() const { return 64512 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumFillSize() const { return 65536 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumEraseSize() const { return 131072 / m_jtagDivider; }
std::uint32_t TellwynARMTargetInterface::maximumVerifySize() const { return 65536 / m_jtagDivider; }

void TellwynARMTargetInterface::selectDevice(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR,
                                             std::uint32_t preDR)
{
    setJTAGPadding(postIR, preIR, postDR, preDR);
}

void TellwynARMTargetInterface::packScanChain(std::uint32_t value, std::uint32_t from, std::uint32_t to)
{
    if (from >= ScanBufferBits || to >= ScanBufferBits)
        throw HException("scan chain bit position out of range");
    packBits(m_scanOut, value, from, to);
}

std::uint32_t TellwynARMTargetInterface::unpackScanChain(std::uint32_t from, std::uint32_t to)
{
    if (from >= ScanBufferBits || to >= ScanBufferBits)
        throw HException("scan chain bit position out of range");
    return unpackBits(m_scanIn, from, to);
}

void TellwynARMTargetInterface::fillScanChain(std::uint32_t bit, std::uint32_t from, std::uint32_t to)
{
    if (from > to)
        return;
    if (to >= ScanBufferBits)
        throw HException("scan chain bit position out of range");
    fillBits(m_scanOut, int(bit != 0), from, to);
}

void TellwynARMTargetInterface::checkScan(std::uint32_t bitCount, std::uint32_t scanCount)
{
    if (bitCount == 0 || std::uint64_t(bitCount) * scanCount > ScanBufferBits)
        throw HException("scan chain bit position out of range");
}

void TellwynARMTargetInterface::scanIR(std::uint32_t bitCount, std::uint32_t scanCount)
{
    checkScan(bitCount, scanCount);
    m_engine.shiftInOut(&m_engine, bitCount, scanCount, m_scanOut, m_scanIn, 1);
}

void TellwynARMTargetInterface::scanDR(std::uint32_t bitCount, std::uint32_t scanCount)
{
    checkScan(bitCount, scanCount);
    m_engine.shiftInOut(&m_engine, bitCount, scanCount, m_scanOut, m_scanIn, 0);
}

std::unique_ptr<ARMDebugInterface> TellwynARMTargetInterface::createDebugInterface(int type)
{
    switch (type) {
    case ARM7DI:
    case ARM7TDI:
    case ARM9TDI:
        return std::make_unique<TellwynARMDIDebugInterface>(this, &m_engine);
    case ADIv5:
        return std::make_unique<TellwynADIv5DebugInterface>(this, &m_engine);
    case XScale:
    case XScale7BitIR:
        return std::make_unique<TellwynARMXScaleDebugInterface>(this, &m_engine);
    default:
        return nullptr;
    }
}

void TellwynARMTargetInterface::setMaximumJTAGFrequency(std::uint32_t hertz)
{
    if (!m_engine.setMaximumFrequency(&m_engine, hertz))
        throw HException("cannot set maximum JTAG frequency using this target interface");
}

void TellwynARMTargetInterface::getJTAGConfig(JTAGConfig &config)
{
    const int type = int(debugInterfaceType());
    config.flags = 0;
    if (type == ARM9TDI)
        config.flags |= JTAGFlagARM9;
    if (m_fastMemoryAccessesEnabled)
        config.flags |= JTAGFlagFastMemory;
    if (type != ARM7DI)
        config.flags |= JTAGFlagThumb;
    if (type == XScale7BitIR)
        config.flags |= JTAGFlagXScale7BitIR;
    config.flags |= (m_jtagDivider & 0xFF) << 8;
    std::uint32_t padding[4];
    projectPadding(padding);
    config.postIR = padding[0];
    config.preIR = padding[1];
    config.postDR = padding[2];
    config.preDR = padding[3];
}

int TellwynARMTargetInterface::setJTAGPadding(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR,
                                              std::uint32_t preDR)
{
    JTAGConfig config;
    getJTAGConfig(config);
    config.postIR = postIR;
    config.preIR = preIR;
    config.postDR = postDR;
    config.preDR = preDR;
    return m_engine.configure(&m_engine, &config);
}

int TellwynARMTargetInterface::restoreJTAGConfig()
{
    JTAGConfig config;
    getJTAGConfig(config);
    return m_engine.configure(&m_engine, &config);
}

std::uint32_t TellwynARMTargetInterface::readETMRegister(std::uint32_t number)
{
    std::uint32_t value = 0;
    m_engine.readChainRegister(&m_engine, number, 7, 6, &value, 1);
    return value;
}

void TellwynARMTargetInterface::writeETMRegister(std::uint32_t number, std::uint32_t value)
{
    m_engine.writeChainRegister(&m_engine, number, 7, 6, &value, 1);
}

void TellwynARMTargetInterface::setJTAGDivider(uint divider)
{
    m_jtagDivider = divider == 0 ? 1 : divider;
    reconnectIfConnected();
}

void TellwynARMTargetInterface::setFastMemoryAccessesEnabled(bool enabled)
{
    m_fastMemoryAccessesEnabled = enabled;
    reconnectIfConnected();
}

void TellwynARMTargetInterface::throwOpenError(const std::string &message)
{
    if (m_engine.lastError) {
        const std::string reason = m_engine.lastError;
        m_engine.lastError = nullptr;
        throw HException(message + ": " + reason);
    }
    throw HException(message);
}

TellwynARMETBInterface::TellwynARMETBInterface(TellwynARMTargetInterface *target) : m_target(target)
{
    std::uint32_t p[4];
    target->projectPadding(p);
    target->setJTAGPadding(p[1], p[0], p[3], p[2]);
}

TellwynARMETBInterface::~TellwynARMETBInterface()
{
    m_target->restoreJTAGConfig();
}

std::uint32_t TellwynARMETBInterface::readETBRegister(std::uint32_t index)
{
    JTAGEngine &e = m_target->engine();
    std::uint32_t value = 0;
    e.readChainRegister(&e, index, 7, 0, &value, 1);
    return value;
}

void TellwynARMETBInterface::writeETBRegister(std::uint32_t index, std::uint32_t value)
{
    JTAGEngine &e = m_target->engine();
    e.writeChainRegister(&e, index, 7, 0, &value, 1);
}

void TellwynARMETBInterface::readETBData(std::uint32_t count, std::uint32_t *words)
{
    JTAGEngine &e = m_target->engine();
    e.readChainRegister(&e, 4, 7, 0, words, count);
}
