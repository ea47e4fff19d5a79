// The USB transport over emulated Linvor adapters, for programs run from outside (KESTRUN_USB_DRIVER
// names this library). Each device folder of the fake device tree (KESTRUN_USB_DEVICES) with vendor
// 131b gets an adapter of the generation its idProduct gives, in front of the board
// KESTRUN_LINVOR_MODEL names ("arm7:<memory library>" or "cm3:<memory library>"), with the firmware
// version KESTRUN_LINVOR_FIRMWARE ("2.8" unless set). KESTRUN_LINVOR_MODEL_DUMP="<file>:<address>:<size>"
// writes the board's memory out when the program ends.
#include "target/jtag/linvor/tests/LinvorAdapterModel.h"

#include <QDir>
#include <QFile>

namespace {

QString attribute(const QString &folder, const char *name)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(64)).trimmed() : QString();
}

void registerAdapters()
{
    FakeUsbTransport &t = FakeUsbTransport::instance();
    const QStringList version = qEnvironmentVariable("KESTRUN_LINVOR_FIRMWARE", QStringLiteral("2.8")).split('.');
    const QDir root(qEnvironmentVariable("KESTRUN_USB_DEVICES"));
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = root.filePath(entry);
        if (attribute(folder, "idVendor").toLower() != QLatin1String("131b"))
            continue;
        auto adapter = std::make_unique<LinvorAdapterModel>(attribute(folder, "idProduct").toInt(nullptr, 16),
                                                            qEnvironmentVariable("KESTRUN_LINVOR_MODEL"),
                                                            version.value(0).toUInt(), version.value(1).toUInt());
        adapter->board().setDump(qEnvironmentVariable("KESTRUN_LINVOR_MODEL_DUMP"));
        t.adapters[folder.toStdString()] = std::move(adapter);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) const UsbBulkDriverTable *kestrunUsbDriver()
{
    static const bool registered = (registerAdapters(), true);
    (void)registered;
    return FakeUsbTransport::table();
}
