#include "target/jtag/parallel/ARMWigglerTargetInterface.h"

#include "target/ARMTargetInterfaceFactory.h"
#include "target/jtag/parallel/WigglerJTAGEngine.h"

#include <cstring>

namespace {

void describeWiggler(ObjectTreeObject *o, const char *property, const char *group, const char *title, const char *text)
{
    o->setPropertyInfo(QString::fromLatin1(property),
                       {QString::fromLatin1(group), QString::fromLatin1(title), QString::fromLatin1(text), QString(),
                        QString()});
}

} // namespace

ARMWigglerTargetInterface::ARMWigglerTargetInterface(int pinout, QObject *parent, const QString &name)
    : TellwynARMTargetInterface(parent, name), m_pinout(pinout)
{
    describeWiggler(this, "portName", "Connection", "Parallel Port",
                    "The parallel port connection to use to connect to target.");
    describeWiggler(this, "portAddress", "Connection", "Parallel Port Address",
                    "The base address of the currently connected parallel port.");
    describeWiggler(this, "portSharing", "Connection", "Parallel Port Sharing",
                    "Specifies whether sharing of the parallel port with other device drivers or programs is "
                    "permitted.");
    describeWiggler(this, "invertNSRST", "JTAG", "Invert nSRST", "Specify whether the nSRST signal should be inverted.");
}

ARMWigglerTargetInterface::~ARMWigglerTargetInterface()
{
    if (m_engineOpen)
        engine().close(&engine());
}

QString ARMWigglerTargetInterface::pixmap() const
{
    return isConnected() ? QStringLiteral("parallel-connected") : QStringLiteral("parallel");
}

JTAGConfig ARMWigglerTargetInterface::openConfig()
{
    JTAGConfig config;
    getJTAGConfig(config);
    if (m_pinout == 1)
        config.flags |= JTAGFlagParallel14Pin;
    if (m_portSharing)
        config.flags |= JTAGFlagSharePort;
    if (!m_invertNSRST)
        config.flags |= JTAGFlagSRSTNotInverted;
    return config;
}

std::unique_ptr<WigglerDriverLink> ARMWigglerTargetInterface::openDriverLink()
{
    return openWendrikSocket();
}

void ARMWigglerTargetInterface::identifyTarget()
{
    JTAGEngine &e = engine();
    fillWigglerJTAGEngine(&e, [this] { return openDriverLink(); });
    const JTAGConfig config = openConfig();
    const QByteArray name = m_portName.toLatin1();
    char address[4] = {};
    if (!e.open(&e, name.constData(), &config, address))
        throwOpenError("Cannot open target interface");
    m_engineOpen = true;
    std::uint32_t base = 0;
    std::memcpy(&base, address, sizeof base);
    if (base)
        m_portAddress = QStringLiteral("0x") + QString::number(base, 16).toUpper();
    TellwynARMTargetInterface::identifyTarget();
}

void ARMWigglerTargetInterface::closeDebugInterface()
{
    m_portAddress.clear();
    if (m_engineOpen) {
        engine().close(&engine());
        m_engineOpen = false;
    }
    TellwynARMTargetInterface::closeDebugInterface();
}

ARM20PinWigglerTargetInterface::ARM20PinWigglerTargetInterface(QObject *parent)
    : ARMWigglerTargetInterface(0, parent, QStringLiteral("Macraigor Wiggler (20 Pin)"))
{
}

ARM14PinWigglerTargetInterface::ARM14PinWigglerTargetInterface(QObject *parent)
    : ARMWigglerTargetInterface(1, parent, QStringLiteral("Macraigor Wiggler (14 Pin)"))
{
}

void registerWigglerTargetInterfaces()
{
    ARMTargetInterfaceFactory &factory = ARMTargetInterfaceFactory::instance();
    factory.registerCreator("ARM20PinWigglerTargetInterface", &ARMTargetInterfaceFactory::make<ARM20PinWigglerTargetInterface>);
    factory.registerCreator("ARM14PinWigglerTargetInterface", &ARMTargetInterfaceFactory::make<ARM14PinWigglerTargetInterface>);
}
