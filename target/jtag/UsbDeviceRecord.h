#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// One attached USB device.
struct UsbDeviceRecord
{
    UsbDeviceRecord() = default;
    UsbDeviceRecord(std::uint16_t vendor, std::uint16_t product, const QString &serial, const QString &text)
        : vendorId(vendor), productId(product), serialNumber(serial), description(text)
    {
    }

    std::uint16_t vendorId = 0;  // 0 when the instance identifier holds none
    std::uint16_t productId = 0;
    QString serialNumber;        // the last part of the instance identifier
    QString description;         // empty when the device has none
    QString devicePath;          // what opens the device
};

using UsbDeviceList = QList<UsbDeviceRecord>;
