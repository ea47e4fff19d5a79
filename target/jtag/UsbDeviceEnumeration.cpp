#include "target/jtag/UsbDeviceEnumeration.h"

#include <QDir>
#include <QFile>

namespace {

QString &deviceRootSetting()
{
    static QString root = qEnvironmentVariable("KESTRUN_USB_DEVICES", QStringLiteral("/sys/bus/usb/devices"));
    return root;
}

QString readAttribute(const QString &folder, const char *name)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Attribute files are small; a longer one is damaged.
    return QString::fromUtf8(f.read(256)).trimmed();
}

constexpr int MaxUsbInterfaces = 127;

} // namespace

QString usbDeviceRoot()
{
    return deviceRootSetting();
}

void setUsbDeviceRoot(const QString &folder)
{
    deviceRootSetting() = folder;
}

std::uint16_t parseUsbIdentifier(const QString &key, const QString &text)
{
    const int at = text.indexOf(key);
    if (at < 0 || text.size() - at < 8)
        return 0;
    std::uint16_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = text[at + key.size() + i].toLower().unicode();
        int v = -1;
        if (c >= u'0' && c <= u'9')
            v = c - u'0';
        else if (c >= u'a' && c <= u'f')
            v = c - u'a' + 10;
        if (v < 0)
            break;
        value = std::uint16_t(value * 16 + v);
    }
    return value;
}

bool usbRecordFromInstanceId(const QString &instanceId, const QString &description, UsbDeviceRecord *record)
{
    const QStringList parts = instanceId.split(QLatin1Char('\\'));
    if (instanceId.isEmpty() || parts.size() < 3)
        return false;
    const QString ids = parts[1].toLower();
    *record = UsbDeviceRecord(parseUsbIdentifier(QStringLiteral("vid_"), ids),
                              parseUsbIdentifier(QStringLiteral("pid_"), ids), parts[2], description);
    return true;
}

UsbDeviceList enumerateUsbDevices()
{
    UsbDeviceList list;
    const QDir root(usbDeviceRoot());
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // Interface folders are no devices and do not count towards the limit.
    int examined = 0;
    for (int i = 0; i < entries.size() && examined < MaxUsbInterfaces; ++i) {
        const QString folder = root.filePath(entries[i]);
        const QString vendor = readAttribute(folder, "idVendor");
        const QString product = readAttribute(folder, "idProduct");
        if (vendor.isEmpty() || product.isEmpty())
            continue;
        ++examined;
        QString serial = readAttribute(folder, "serial");
        if (serial.isEmpty())
            serial = entries[i];
        const QString instanceId = QStringLiteral("USB\\VID_%1&PID_%2\\%3").arg(vendor, product, serial);
        UsbDeviceRecord record;
        if (!usbRecordFromInstanceId(instanceId, readAttribute(folder, "product"), &record))
            continue;
        record.devicePath = folder;
        list.append(record);
    }
    return list;
}

UsbDeviceList filterUsbDevicesByIdentifiers(const UsbDeviceList &list, int vendor, int product)
{
    UsbDeviceList kept;
    for (const UsbDeviceRecord &r : list)
        if ((vendor < 0 || r.vendorId == vendor) && (product < 0 || r.productId == product))
            kept.append(r);
    return kept;
}

UsbDeviceList filterUsbDevicesBySerialNumber(const UsbDeviceList &list, const QString &serial)
{
    UsbDeviceList kept;
    for (const UsbDeviceRecord &r : list)
        if (r.serialNumber == serial)
            kept.append(r);
    return kept;
}
