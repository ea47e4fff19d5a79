/*
 * Picks the table of USB calls for the process: an installed table wins, otherwise the exported
 * entry of a driver library is resolved and its table kept for later calls.
 */
#include "target/jtag/linvor/UsbBulkDriver.h"

#include "foundation/FileUtil.h"

#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace usb_bulk_driver {

const UsbBulkDriverTable *installedDriver = nullptr;

const UsbBulkDriverTable *environmentDriver()
{
    QString path = qEnvironmentVariable("KESTRUN_USB_DRIVER");
    if (path.isEmpty())
        path = QFileInfo(executablePath()).absolutePath() + QStringLiteral("/usbdriver.so");
    // Loaded once and kept for the life of the process.
    static std::unique_ptr<QLibrary> library;
    static const UsbBulkDriverTable *table = nullptr;
    // While the path matches, the earlier outcome is returned, including the null left when the
    // entry could not be resolved.
    if (!library || library->fileName() != path) {
        library = std::make_unique<QLibrary>(path);
        auto entry = reinterpret_cast<UsbBulkDriverEntry>(library->resolve("kestrunUsbDriver"));
        table = entry ? entry() : nullptr;
    }
    return table;
}

} // namespace usb_bulk_driver

const UsbBulkDriverTable *usbBulkDriver()
{
    return usb_bulk_driver::installedDriver ? usb_bulk_driver::installedDriver : usb_bulk_driver::environmentDriver();
}

void setUsbBulkDriver(const UsbBulkDriverTable *table)
{
    usb_bulk_driver::installedDriver = table;
}
