#include "target/jtag/FTD2xxARMTargetInterface.h"

#include "target/ARMTargetInterfaceFactory.h"

namespace {

void describe(ObjectTreeObject *o, const char *property, const char *group, const char *title, const char *text)
{
    o->setPropertyInfo(QString::fromLatin1(property),
                       {QString::fromLatin1(group), QString::fromLatin1(title), QString::fromLatin1(text), QString(),
                        QString()});
}

FT2232AdapterSettings row(const char *factoryId)
{
    return findFT2232AdapterKind(QString::fromLatin1(factoryId))->settings();
}

} // namespace

FTD2xxARMTargetInterface::FTD2xxARMTargetInterface(const FT2232AdapterSettings &adapter, QObject *parent,
                                                   const QString &name)
    : TellwynARMTargetInterface(parent, name), m_adapter(adapter)
{
    describe(this, "connectToSerialNumber", "Interface", "Use Serial Number",
             "Allows you to specify the serial number of FT2232 device to use if more than one is currently "
             "connected.");
    describe(this, "connectedSerialNumber", "Interface", "Serial Number",
             "The serial number of the currently connected FT2232 device.");
    setFastMemoryAccessesEnabled(true);
}

FTD2xxARMTargetInterface::~FTD2xxARMTargetInterface()
{
    if (m_engineOpen)
        engine().close(&engine());
}

QString FTD2xxARMTargetInterface::pixmap() const
{
    return isConnected() ? QStringLiteral("usb-connected") : QStringLiteral("usb");
}

void FTD2xxARMTargetInterface::flush()
{
    if (m_engineOpen)
        flushFT2232JTAGEngine(&engine());
}

void FTD2xxARMTargetInterface::identifyTarget()
{
    JTAGConfig config;
    getJTAGConfig(config);
    QString serial;
    if (!openFT2232Adapter(&engine(), m_adapter, m_connectToSerialNumber, config, &serial))
        throwOpenError("Cannot open target interface");
    m_connectedSerialNumber = serial;
    m_engineOpen = true;
    TellwynARMTargetInterface::identifyTarget();
}

void FTD2xxARMTargetInterface::closeDebugInterface()
{
    // The debug port says goodbye to the core while the adapter still listens.
    TellwynARMTargetInterface::closeDebugInterface();
    if (m_engineOpen) {
        m_engineOpen = false;
        engine().close(&engine());
    }
    m_connectedSerialNumber.clear();
}

OlimexARMUSBTargetInterface::OlimexARMUSBTargetInterface(const FT2232AdapterSettings &adapter, QObject *parent,
                                                         const QString &name)
    : FTD2xxARMTargetInterface(adapter, parent, name)
{
    describe(this, "trstOpenDrain", "JTAG", "nTRST Open Drain",
             "Specifies whether the nTRST signal is open-drain or push-pull.");
}

void OlimexARMUSBTargetInterface::setTrstOpenDrain(bool openDrain)
{
    m_trstOpenDrain = openDrain;
    m_adapter.setTrstOpenDrain(openDrain);
}

OlimexARMUSBTinyTargetInterface::OlimexARMUSBTinyTargetInterface(QObject *parent)
    : OlimexARMUSBTargetInterface(row("olimex_arm_usb_tiny"), parent, QStringLiteral("Olimex ARM-USB-TINY"))
{
}

OlimexARMUSBOCDTargetInterface::OlimexARMUSBOCDTargetInterface(QObject *parent)
    : OlimexARMUSBTargetInterface(row("olimex_arm_usb_ocd"), parent, QStringLiteral("Olimex ARM-USB-OCD"))
{
}

AmontecJTAGkeyTargetInterface::AmontecJTAGkeyTargetInterface(QObject *parent)
    : FTD2xxARMTargetInterface(row("amontec_jtagkey"), parent, QStringLiteral("Amontec JTAGkey"))
{
    describe(this, "trstOpenDrain", "JTAG", "nTRST Open Drain",
             "Specifies whether the nTRST signal is open-drain or push-pull.");
    describe(this, "srstOpenDrain", "JTAG", "nSRST Open Drain",
             "Specifies whether the nSRST signal is open-drain or push-pull.");
}

void AmontecJTAGkeyTargetInterface::setTrstOpenDrain(bool openDrain)
{
    m_trstOpenDrain = openDrain;
    m_adapter.setTrstOpenDrain(openDrain);
}

void AmontecJTAGkeyTargetInterface::setSrstOpenDrain(bool openDrain)
{
    m_srstOpenDrain = openDrain;
    m_adapter.setSrstOpenDrain(openDrain);
}

GenericFT2232TargetInterface::GenericFT2232TargetInterface(QObject *parent)
    : FTD2xxARMTargetInterface(row("generic_ft2232"), parent, QStringLiteral("Generic FT2232 Device"))
{
    static const char *const pins[][3] = {
        {"outputValue", "Output Value", "Specifies the initial value of the FT2232 output pins on connection."},
        {"outputDirection", "Output Pins", "Specifies the FT2232 pins that are to be configured for output."},
        {"trstMask", "nTRST Mask", "Specifies the FT2232 output pin(s) to use for the nTRST signal."},
        {"trstXORMask", "nTRST Inversion Mask",
         "Specifies the FT2232 output pin(s) to invert when setting the nTRST signal."},
        {"srstMask", "nSRST Mask", "Specifies the FT2232 output pin(s) to use for the nSRST signal."},
        {"srstXORMask", "nSRST Inversion Mask",
         "Specifies the FT2232 output pin(s) to invert when setting the nSRST signal."},
        {"connectedLedMask", "Connected LED Mask", "Specifies the FT2232 output pin(s) to use for the 'connected' LED."},
        {"connectedLedXORMask", "Connected LED Inversion Mask",
         "Specifies the FT2232 output pin(s) to invert when setting 'connected' LED."},
        {"runningLedMask", "Running LED Mask", "Specifies the FT2232 output pin(s) to use for the 'running' LED"},
        {"runningLedXORMask", "Running LED Inversion Mask",
         "Specifies the FT2232 output pin(s) to invert when setting the 'running' LED."},
    };
    for (const auto &p : pins)
        describe(this, p[0], "FT2232 Pin Configuration", p[1], p[2]);
    describe(this, "usbVid", "FT2232 USB", "VID", "Specifies the USB vendor ID of the FT2232 device.");
    describe(this, "usbPid", "FT2232 USB", "PID", "Specifies the USB product ID of the FT2232 device.");
}

void GenericFT2232TargetInterface::setPins16(const QString &text, std::uint16_t *field)
{
    std::uint32_t v = 0;
    if (parseFT2232Number(text, &v))
        *field = std::uint16_t(v);
}

void GenericFT2232TargetInterface::setMask(const QString &text, std::uint32_t *field)
{
    std::uint32_t v = 0;
    if (parseFT2232Number(text, &v))
        *field = v & 0xFFFF;
}

void registerFT2232TargetInterfaces()
{
    ARMTargetInterfaceFactory &factory = ARMTargetInterfaceFactory::instance();
    factory.registerCreator("OlimexARMUSBOCDTargetInterface", &ARMTargetInterfaceFactory::make<OlimexARMUSBOCDTargetInterface>);
    factory.registerCreator("OlimexARMUSBTinyTargetInterface",
                            &ARMTargetInterfaceFactory::make<OlimexARMUSBTinyTargetInterface>);
    factory.registerCreator("AmontecJTAGkeyTargetInterface", &ARMTargetInterfaceFactory::make<AmontecJTAGkeyTargetInterface>);
    factory.registerCreator("GenericFT2232TargetInterface", &ARMTargetInterfaceFactory::make<GenericFT2232TargetInterface>);
}
