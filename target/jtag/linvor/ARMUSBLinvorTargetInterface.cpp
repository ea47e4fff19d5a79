/*
 * Connects an ARM debug session to a USB Linvor adapter. createDebugInterface lists the attached
 * adapters, narrows them by serial number when one is set and hands them to openDevice in turn
 * until one opens. openDevice fits the target's JTAG engine with the functions for that adapter's
 * generation, opens it and checks its firmware, after which the base class builds the debug
 * interface on the open engine. m_engineOpen records whether the engine still has to be closed,
 * and teardown runs the other way round: debug interface first, adapter last.
 */
#include "target/jtag/linvor/ARMUSBLinvorTargetInterface.h"

#include "target/ARMTargetInterfaceFactory.h"
#include "target/jtag/ARMDebugInterface.h"
#include "target/jtag/UsbDeviceEnumeration.h"
#include "target/jtag/linvor/Ftd2xxDataLink.h"
#include "target/jtag/linvor/LinvorJTAGEngine.h"
#include "target/jtag/linvor/LinvorPacketJTAGEngine.h"
#include "target/jtag/linvor/UsbPipeDataLink.h"

#include "foundation/HException.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cmath>

namespace linvor_target {

void describe(ObjectTreeObject *o, const char *property, const char *group, const char *title, const char *text)
{
    o->setPropertyInfo(QString::fromLatin1(property), {QString::fromLatin1(group), QString::fromLatin1(title),
                                                       QString::fromLatin1(text), QString(), QString()});
}

int setFrequency(JTAGEngine *e, std::uint32_t hertz, std::uint16_t product)
{
    // Only the FTDI generation with firmware 2.6 or later takes a frequency in hertz, sent low
    // byte first: 1000000 (0x000F4240) goes out as 40 42 0F 00. Everything else falls through to
    // the divider.
    if (product == ARMUSBLinvorTargetInterface::FtdiGeneration && linvorFirmwareAtLeast(e, 2, 6)) {
        const std::uint8_t request[5] = {Linvor::Frequency, std::uint8_t(hertz), std::uint8_t(hertz >> 8),
                                         std::uint8_t(hertz >> 16), std::uint8_t(hertz >> 24)};
        sendToLinvor(e, request, 5);
        return 1;
    }
    // With adaptive clocking the divider is left alone, and the call still reports success.
    if (e->flags & JTAGFlagAdaptiveClock)
        return 1;
    // The divider sits in bits 8 to 15 of the flags, so the old one is masked out and the rest of
    // the current configuration is kept. 1 MHz on the FTDI generation gives divider 4, stored as
    // 0x0400.
    JTAGConfig config = e->config();
    config.flags = (config.flags & ~0xFF00u) | (ARMUSBLinvorTargetInterface::frequencyDivider(product, hertz) << 8);
    e->configure(e, &config);
    return 1;
}

// The engine's setMaximumFrequency slot passes no product, so each command-protocol generation
// gets its own wrapper to supply it.
int setFrequencyFtdi(JTAGEngine *e, std::uint32_t hertz)
{
    return setFrequency(e, hertz, ARMUSBLinvorTargetInterface::FtdiGeneration);
}
int setFrequencyPipe(JTAGEngine *e, std::uint32_t hertz)
{
    return setFrequency(e, hertz, ARMUSBLinvorTargetInterface::PipeGeneration);
}

} // namespace linvor_target

using namespace linvor_target;

ARMUSBLinvorTargetInterface::ARMUSBLinvorTargetInterface(QObject *parent)
    : TellwynARMTargetInterface(parent, QStringLiteral("USB Linvor for ARM"))
{
    describe(this, "connectToSerialNumber", "Interface", "Use Serial Number",
             "Allows you to specify the serial number of Linvor to use if more than one is currently connected.");
    describe(this, "connectedSerialNumber", "Interface", "Serial Number",
             "The serial number of the currently connected Linvor.");
    describe(this, "firmwareVariant", "Interface", "Firmware Variant",
             "The variant of the firmware running on the currently connected Linvor.");
    describe(this, "interfaceInformation", "Interface", "Information", "Interface connection information.");
    describe(this, "adaptiveClocking", "JTAG", "Adaptive Clocking", "Specifies whether JTAG adaptive clocking should be used.");
}

// The engine is closed here because the base destructor can no longer reach this class's
// overrides.
ARMUSBLinvorTargetInterface::~ARMUSBLinvorTargetInterface()
{
    closeEngine();
}

QString ARMUSBLinvorTargetInterface::pixmap() const
{
    return isConnected() ? QStringLiteral("usb-connected") : QStringLiteral("usb");
}

bool ARMUSBLinvorTargetInterface::isConnectionLost()
{
    if (!isConnected())
        return true;
    // The adapter is polled before the debug interface is asked, since the latter is reached
    // through it. With no debug interface, an answering adapter counts as connected.
    if (engine().pollAdapter(&engine()) == Linvor::PollFailed)
        return true;
    return debugInterface() ? debugInterface()->isConnectionLost() : false;
}

void ARMUSBLinvorTargetInterface::setAdaptiveClocking(bool on)
{
    m_adaptiveClocking = on;
    // The flag takes effect through getJTAGConfig, which is read while connecting, so a live
    // connection has to be made anew.
    reconnectIfConnected();
}

void ARMUSBLinvorTargetInterface::getJTAGConfig(JTAGConfig &config)
{
    TellwynARMTargetInterface::getJTAGConfig(config);
    if (m_adaptiveClocking)
        config.flags |= JTAGFlagAdaptiveClock;
}

// Fast rates come from the thresholds, tested from the highest down; slower ones come from a
// linear fit on the clock period in microseconds. The result stays within 1 to 255 so that it fits
// the eight-bit field that setFrequency fills.
unsigned ARMUSBLinvorTargetInterface::frequencyDivider(std::uint16_t product, std::uint32_t hertz)
{
    struct Row
    {
        double one, two, three, offset, scale;
    };
    static const Row ftdi{6578950, 4545455, 1275510, 0.415058857460529, 2.5004513134799065};
    static const Row pipe{20833350, 19230750, 1543210, 0.051567256599212, 4.279927702240776};
    const Row &r = product == FtdiGeneration ? ftdi : pipe;
    if (hertz >= r.one)
        return 1;
    if (hertz >= r.two)
        return 2;
    if (hertz >= r.three)
        return 3;
    // Zero must be caught before the division below and yields the largest divider.
    if (hertz == 0)
        return 255;
    // Rounding up picks the slower clock when the fit falls between two dividers. At 100000 Hz the
    // period is 10 µs: FTDI gives (10 + 0.415) * 2.500 = 26.04, so 27, and the pipe generation (10
    // + 0.052) * 4.280 = 43.02, so 44.
    const double d = std::ceil((1000000.0 / hertz + r.offset) * r.scale);
    return d >= 255 ? 255u : unsigned(d);
}

void ARMUSBLinvorTargetInterface::closeEngine()
{
    if (!m_engineOpen)
        return;
    // Cleared before the close, so a close that throws is not tried again. Exceptions stop here
    // because the destructor and the catch handlers call this.
    m_engineOpen = false;
    try {
        engine().close(&engine());
    } catch (...) {
    }
}

void ARMUSBLinvorTargetInterface::closeDebugInterface()
{
    // the debug port takes its leave while the adapter still listens
    try {
        TellwynARMTargetInterface::closeDebugInterface();
    } catch (...) {
        // Even if the debug interface fails to close, the adapter is released and the connection
        // details are cleared before the error goes on to the caller.
        closeEngine();
        m_connectedSerialNumber.clear();
        m_interfaceInformation.clear();
        throw;
    }
    closeEngine();
    m_connectedSerialNumber.clear();
    m_interfaceInformation.clear();
}

// The kind of failure decides what createDebugInterface does next. An engine that does not open
// returns 0, and the next adapter is tried; a data link that cannot be made or a firmware check
// that fails throws, which ends the search.
int ARMUSBLinvorTargetInterface::openDevice(const UsbDeviceRecord &device, const JTAGConfig &config, QString *failure)
{
    JTAGEngine *e = &engine();
    char identification[1024] = {};
    LinvorFirmwareInfo info;
    if (device.productId == FirstGeneration) {
        fillLinvorPacketJTAGEngine(e);
    } else {
        fillLinvorJTAGEngine(e);
        // Set after the fill so that the fill cannot replace it.
        e->setMaximumFrequency = device.productId == FtdiGeneration ? setFrequencyFtdi : setFrequencyPipe;
        try {
            std::unique_ptr<HDataLink> link;
            if (device.productId == FtdiGeneration)
                link = std::make_unique<Ftd2xxDataLink>(device);
            else
                link = std::make_unique<UsbPipeDataLink>(device);
            link->setTimeout(10000);
            setLinvorDataLink(e, std::move(link));
        } catch (const HException &x) {
            setLinvorDataLink(e, nullptr);
            throw HException("Cannot open target interface: " + x.message());
        }
    }
    try {
        // The packet engine finds its adapter from the device record and returns a
        // LinvorFirmwareInfo through the character pointer. The command engine already has its
        // data link, so it gets no device and returns identification text.
        const int opened = device.productId == FirstGeneration
                               ? e->open(e, &device, &config, reinterpret_cast<char *>(&info))
                               : e->open(e, nullptr, &config, identification);
        if (!opened)
            return 0;
    } catch (const HException &x) {
        *failure = QString::fromStdString(x.message());
        return 0;
    }
    // Set before the firmware checks, as closeEngine does nothing without it and a failed check
    // must release the adapter.
    m_engineOpen = true;
    try {
        const int type = int(debugInterfaceType());
        if (device.productId == FirstGeneration)
            checkPacketFirmware(type, config, info);
        else
            checkCommandFirmware(type, identification);
    } catch (...) {
        closeEngine();
        throw;
    }
    return 1;
}

void ARMUSBLinvorTargetInterface::checkCommandFirmware(int type, const char *identification)
{
    JTAGEngine *e = &engine();
    if (e->selectCoreType(e, type + 1) == 0)
        throw HException("The selected Linvor does not support this debug interface");
    if (m_adaptiveClocking)
        testRTCK(1000);
    m_firmwareVariant.clear();
    m_interfaceInformation = QString::fromLatin1(identification);
}

void ARMUSBLinvorTargetInterface::checkPacketFirmware(int type, const JTAGConfig &config, const LinvorFirmwareInfo &info)
{
    using namespace LinvorCapability;
    if (info.kind != 2)
        throw HException("Linvor not running ARM version of firmware");
    if (m_adaptiveClocking) {
        if (!(info.capabilities & AdaptiveClock))
            throw HException("Adaptive JTAG clocking mode is not available with the installed Linvor firmware.");
        testRTCK(1000);
    }
    if (jtagDivider() > 1 && !(info.capabilities & ClockDivision))
        throw HException("JTAG clock division mode is not available with the installed Linvor firmware");
    // Non-zero bits before or after the scan mean other devices share the chain.
    if (config.postIR || config.preIR || config.postDR || config.preDR)
        throw HException("JTAG daisychaining is not supported with this target interface");
    if ((type == ARM7DI || type == ARM7TDI) && !(info.capabilities & ARM7))
        throw HException("ARM7 support is not available with the installed Linvor firmware.");
    if (type == ARM9TDI && !(info.capabilities & ARM9))
        throw HException("ARM9 support is not available with the installed Linvor firmware.");
    // Plain XScale is the inherited debug interface type, which hides the capability bit of the
    // same name; the bit therefore needs its qualifier.
    if ((type == XScale || type == XScale7BitIR) && !(info.capabilities & LinvorCapability::XScale))
        throw HException("XScale support is not available with the installed Linvor firmware.");
    QStringList variant{(info.capabilities & AdaptiveClock) ? QStringLiteral("Variable Rate Clock")
                                                            : QStringLiteral("Maximum Rate Clock")};
    if (info.capabilities & ARM7)
        variant << QStringLiteral("ARM7");
    if (info.capabilities & ARM9)
        variant << QStringLiteral("ARM9");
    if (info.capabilities & LinvorCapability::XScale)
        variant << QStringLiteral("XScale");
    m_firmwareVariant = variant.join(QStringLiteral(", "));
}

// Drives TCK low, then high, and waits for RTCK to follow each time. The timer restarts for each
// level, so a timeout of 1000 ms allows about two seconds in all. TMS is held high, so a TAP
// already in Test-Logic-Reset stays there.
void ARMUSBLinvorTargetInterface::testRTCK(unsigned timeout)
{
    JTAGEngine *e = &engine();
    e->setTMS(e, 1);
    for (int level : {0, 1}) {
        e->setTCK(e, level);
        QElapsedTimer since;
        since.start();
        while (e->readRTCK(e) != level)
            if (since.elapsed() > qint64(timeout))
                throwOpenError("The RTCK signal is not responding, disable \"Adaptive Clocking\" mode.");
    }
}

std::unique_ptr<ARMDebugInterface> ARMUSBLinvorTargetInterface::createDebugInterface(int type)
{
    UsbDeviceList devices = filterUsbDevicesByIdentifiers(enumerateUsbDevices(), VendorId, -1);
    if (devices.isEmpty())
        throw HException("No USB Linvors are attached");
    if (!m_connectToSerialNumber.isEmpty()) {
        devices = filterUsbDevicesBySerialNumber(devices, m_connectToSerialNumber);
        if (devices.isEmpty())
            throw HException("No USB Linvors are attached that have the serial number \""
                             + m_connectToSerialNumber.toStdString() + "\"");
    }
    JTAGConfig config;
    getJTAGConfig(config);
    QString failure;
    bool opened = false;
    for (const UsbDeviceRecord &device : devices) {
        // The list was filtered by vendor alone, so products outside 2 to 4 are skipped here.
        if (device.productId < FirstGeneration || device.productId > PipeGeneration)
            continue;
        if (openDevice(device, config, &failure)) {
            m_connectedSerialNumber = device.serialNumber;
            opened = true;
            break;
        }
    }
    if (!opened) {
        if (failure.isEmpty())
            throw HException("Cannot open target interface");
        // The failure text is overwritten by each adapter that reports one, so the last reason is
        // shown.
        throw HException("Cannot open target interface: " + failure.toStdString());
    }
    // Comes last because the engine must be open and its firmware accepted before a debug
    // interface uses it.
    return TellwynARMTargetInterface::createDebugInterface(type);
}

void registerLinvorTargetInterface()
{
    ARMTargetInterfaceFactory::instance().registerCreator(
        "ARMUSBLinvorTargetInterface", &ARMTargetInterfaceFactory::make<ARMUSBLinvorTargetInterface>);
}
