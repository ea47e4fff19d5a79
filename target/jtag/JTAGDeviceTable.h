#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The devices file (bin/devices.xml): "device" elements, in document order, with hexadecimal
// "idcode" and "mask" attributes (no or an empty mask: all 32 bits) and the device name as text. An
// element whose attributes do not parse, or whose name is empty, is left out.
class JTAGDeviceTable
{
public:
    struct Device
    {
        std::uint32_t idcode = 0;
        std::uint32_t mask = 0xFFFFFFFF;
        QString name;
    };

    // False when the file is missing or is no well-formed XML; errorText says why.
    bool load(const QString &path);
    bool parse(const QByteArray &text, const QString &fileName);

    // The name of the first device whose idcode equals idcode AND its mask, else empty.
    QString deviceName(std::uint32_t idcode) const;
    const std::vector<Device> &devices() const { return m_devices; }
    const QString &errorText() const { return m_errorText; }

private:
    std::vector<Device> m_devices;
    QString m_errorText;
};

// The device text of a connected target: the devices file's name for idcode, else "Device ID: 0x"
// and eight upper-case digits. A dead chain (IDCODE 0 or 0xFFFFFFFF) throws "Cannot identify
// target.<p>Check JTAG connections and that the target is powered.". A devices file that cannot be
// read leaves its reason in warning (when given) and identification goes on without it.
QString jtagDeviceText(std::uint32_t idcode, const QString &devicesFile, QString *warning = nullptr);
