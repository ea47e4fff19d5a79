#pragma once

#include "target/jtag/UsbDeviceRecord.h"

// The attached USB devices, read from the kernel's device tree (sysfs): each device folder's
// instance identifier "USB\VID_vvvv&PID_pppp\serial" (the folder name stands in for a missing serial
// number), its product text and its folder as the device path. At most 127 entries are examined;
// unreadable devices are left out and an unreadable tree gives an empty list.
UsbDeviceList enumerateUsbDevices();
// The folder enumerateUsbDevices reads: the environment setting KESTRUN_USB_DEVICES, else
// "/sys/bus/usb/devices", unless set here (tests set a fake tree).
QString usbDeviceRoot();
void setUsbDeviceRoot(const QString &folder);

// Records whose identifiers equal vendor and product; a negative value matches any.
UsbDeviceList filterUsbDevicesByIdentifiers(const UsbDeviceList &list, int vendor, int product);
// Records whose serial number equals serial exactly.
UsbDeviceList filterUsbDevicesBySerialNumber(const UsbDeviceList &list, const QString &serial);
// The four hexadecimal digits after key in text (at least eight characters from key on), else 0.
std::uint16_t parseUsbIdentifier(const QString &key, const QString &text);
// The record an instance identifier and description give, or false when it has fewer than three
// parts.
bool usbRecordFromInstanceId(const QString &instanceId, const QString &description, UsbDeviceRecord *record);
