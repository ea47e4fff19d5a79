#include "target/jtag/FT2232Adapter.h"

#include "foundation/HException.h"
#include "target/jtag/UsbDeviceEnumeration.h"

void FT2232AdapterSettings::setTrstOpenDrain(bool openDrain)
{
    const std::uint16_t on = openDrain ? 0x0400 : 0x0100, off = openDrain ? 0x0100 : 0x0400;
    pins.trstMask = on;
    pins.outputValue = std::uint16_t((pins.outputValue | on) & ~off);
}

void FT2232AdapterSettings::setSrstOpenDrain(bool openDrain)
{
    const std::uint16_t on = openDrain ? 0x0800 : 0x0200, off = openDrain ? 0x0200 : 0x0800;
    pins.srstMask = on;
    pins.outputValue = std::uint16_t((pins.outputValue | on) & ~off);
}

namespace {

FT2232AdapterSettings adapter(int vendor, int product, const char *description, std::uint16_t value,
                              std::uint16_t direction, std::uint32_t trst, std::uint32_t trstXor, std::uint32_t srst,
                              std::uint32_t srstXor, std::uint32_t connected, std::uint32_t connectedXor,
                              std::uint32_t running, std::uint32_t runningXor)
{
    FT2232AdapterSettings s;
    s.vendorId = vendor;
    s.productId = product;
    s.deviceDescription = QString::fromLatin1(description);
    s.pins.outputValue = value;
    s.pins.outputDirection = direction;
    s.pins.trstMask = trst;
    s.pins.trstXORMask = trstXor;
    s.pins.srstMask = srst;
    s.pins.srstXORMask = srstXor;
    s.pins.connectedLedMask = connected;
    s.pins.connectedLedXORMask = connectedXor;
    s.pins.runningLedMask = running;
    s.pins.runningLedXORMask = runningXor;
    return s;
}

FT2232AdapterSettings olimexTiny()
{
    return adapter(0x15BA, 0x0004, "Olimex ARM-USB-TINY", 0x0408, 0x0F1B, 0x0400, 0, 0x0200, 0x0200, 0, 0, 0x0800,
                   0x0800);
}

FT2232AdapterSettings olimexOCD()
{
    return adapter(0x15BA, 0x0003, "Olimex ARM-USB-OCD", 0x0408, 0x0F1B, 0x0400, 0, 0x0200, 0x0200, 0, 0, 0x0800,
                   0x0800);
}

FT2232AdapterSettings amontec()
{
    // Reset masks 0 at first; the open-drain defaults then place them.
    FT2232AdapterSettings s =
        adapter(0x0403, 0xCFF8, "Amontec JTAGkey", 0x0C08, 0x0F1B, 0, 0, 0, 0, 0x1000, 0, 0x2000, 0);
    s.setTrstOpenDrain(true);
    s.setSrstOpenDrain(true);
    return s;
}

FT2232AdapterSettings generic()
{
    return adapter(0x0403, 0x6010, "", 0x0C08, 0x0F1B, 0x0400, 0, 0x0200, 0, 0, 0, 0, 0);
}

} // namespace

const FT2232AdapterKind ft2232AdapterKinds[4] = {
    {"olimex_arm_usb_tiny", "Olimex ARM-USB-TINY", olimexTiny},
    {"olimex_arm_usb_ocd", "Olimex ARM-USB-OCD", olimexOCD},
    {"amontec_jtagkey", "Amontec JTAGkey", amontec},
    {"generic_ft2232", "Generic FT2232 Device", generic},
};

const FT2232AdapterKind *findFT2232AdapterKind(const QString &factoryId)
{
    for (const FT2232AdapterKind &k : ft2232AdapterKinds)
        if (factoryId == QLatin1String(k.factoryId))
            return &k;
    return nullptr;
}

QString noFT2232DeviceMessage(const FT2232AdapterSettings &a)
{
    auto hex4 = [](int v) { return QStringLiteral("%1").arg(unsigned(v), 4, 16, QLatin1Char('0')).toUpper(); };
    if (!a.deviceDescription.isEmpty())
        return QStringLiteral("No ") + a.deviceDescription + QStringLiteral(" devices are attached");
    if (a.vendorId < 0 && a.productId < 0)
        return QStringLiteral("No USB devices attached");
    if (a.productId < 0)
        return QStringLiteral("No devices with a USB VID of 0x") + hex4(a.vendorId) + QStringLiteral(" attached.");
    if (a.vendorId < 0)
        return QStringLiteral("No devices with a USB PID of 0x") + hex4(a.productId) + QStringLiteral(" attached.");
    return QStringLiteral("No devices with a USB VID/PID of 0x") + hex4(a.vendorId) + QStringLiteral("/0x") +
           hex4(a.productId) + QStringLiteral(" attached.");
}

bool openFT2232Adapter(JTAGEngine *engine, const FT2232AdapterSettings &a, const QString &wantedSerial,
                       const JTAGConfig &config, QString *connectedSerial)
{
    const UsbDeviceList devices = filterUsbDevicesByIdentifiers(enumerateUsbDevices(), a.vendorId, a.productId);
    if (devices.isEmpty())
        throw HException(noFT2232DeviceMessage(a).toStdString());
    fillFT2232JTAGEngine(engine, wantedSerial, devices.first().vendorId, devices.first().productId, config, a.pins);
    if (!engine->open(engine, nullptr, &config, nullptr))
        return false;
    // The output value may drive nSRST low (the generic adapter's does): the board is let out of
    // reset, which is asserted only for a reset.
    engine->setNSRST(engine, 1);
    if (connectedSerial)
        *connectedSerial = ft2232SerialNumber(engine);
    return true;
}

QString ft2232FieldText(std::uint32_t value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString ft2232IdentifierText(int value)
{
    return value < 0 ? QString() : ft2232FieldText(std::uint32_t(value));
}

bool parseFT2232Number(const QString &text, std::uint32_t *value)
{
    bool ok = false;
    // Base 0: decimal, 0x hexadecimal, leading-0 octal.
    const qulonglong v = text.trimmed().toULongLong(&ok, 0);
    if (!ok || v > 0xFFFFFFFFull)
        return false;
    *value = std::uint32_t(v);
    return true;
}

bool parseFT2232Identifier(const QString &text, int *value)
{
    if (text.trimmed().isEmpty()) {
        *value = -1;
        return true;
    }
    std::uint32_t v = 0;
    if (!parseFT2232Number(text, &v) || v > 0xFFFF)
        return false;
    *value = int(v);
    return true;
}
