#pragma once

#include "target/HDataLink.h"
#include "target/jtag/FtdiDriver.h"
#include "target/jtag/UsbDeviceRecord.h"

#include <QString>

// An FTDI device opened through the FTDI call table (FtdiDriver.h): a device of the record's vendor
// and product, chosen by the record's serial number or, without one, by channel.
class FtdiDriverFtd2xxDataLink : public HDataLink
{
public:
    // Throws "Cannot open FTD2XX.DLL, check it has been installed", "cannot find USB device (...)",
    // "cannot set baud rate", "cannot reset port", "cannot set latency timer", "cannot set timeout".
    FtdiDriverFtd2xxDataLink(const UsbDeviceRecord &device, int channel);
    ~FtdiDriverFtd2xxDataLink() override;

    int read(std::uint8_t *buffer, int count) override;
    int write(const std::uint8_t *buffer, int count) override;
    void purge() override;                          // "cannot purge USB port"
    void setTimeout(unsigned milliseconds) override; // "cannot set timeout"
    void setBitMode(std::uint8_t mask, std::uint8_t mode); // "cannot set bit mode"

    // The serial number of the device opened.
    const QString &serialNumber() const { return m_serialNumber; }

private:
    bool findDevice(std::uint16_t vendor, std::uint16_t product, int channel);

    const FtdiDriverTable *m_driver = nullptr;
    FtdiHandle m_handle = nullptr;
    QString m_serialNumber;
};
