#include "target/jtag/FtdiDriverFtd2xxDataLink.h"

#include "foundation/HException.h"

FtdiDriverFtd2xxDataLink::FtdiDriverFtd2xxDataLink(const UsbDeviceRecord &device, int channel)
{
    m_timeout = 1000;
    m_serialNumber = device.serialNumber;
    m_driver = ftdiDriver();
    if (!m_driver)
        throw HException("Cannot open FTD2XX.DLL, check it has been installed");
    if (!findDevice(device.vendorId, device.productId, channel)) {
        throw HException(QString::asprintf("cannot find USB device (vid=0x%04X, pid=0x%04X, serial=%s, channel=%d)",
                                           device.vendorId, device.productId,
                                           device.serialNumber.toUtf8().constData(), channel)
                             .toStdString());
    }
    auto fail = [this](const char *message) {
        m_driver->close(m_handle);
        m_handle = nullptr;
        throw HException(message);
    };
    if (m_driver->setBaudRate(m_handle, 115200) != 0)
        fail("cannot set baud rate");
    if (m_driver->resetDevice(m_handle) != 0)
        fail("cannot reset port");
    if (m_driver->setLatencyTimer(m_handle, 2) != 0)
        fail("cannot set latency timer");
    if (m_driver->setTimeouts(m_handle, 1000, 1000) != 0)
        fail("cannot set timeout");
}

FtdiDriverFtd2xxDataLink::~FtdiDriverFtd2xxDataLink()
{
    m_serialNumber.clear();
    if (m_handle)
        m_driver->close(m_handle);
}

bool FtdiDriverFtd2xxDataLink::findDevice(std::uint16_t vendor, std::uint16_t product, int channel)
{
    std::uint32_t count = 0;
    if (m_driver->listDevices(&count) != 0 || count == 0)
        return false;
    const QString wanted = m_serialNumber;
    for (std::uint32_t i = 0; i < count; ++i) {
        FtdiHandle handle = nullptr;
        if (m_driver->open(int(i), &handle) != 0)
            continue;
        std::uint32_t type = 0, id = 0;
        char serial[64] = {}, description[64] = {};
        if (m_driver->getDeviceInfo(handle, &type, &id, serial, description) != 0) {
            m_driver->close(handle);
            continue;
        }
        serial[63] = 0;
        const QString s = QString::fromLatin1(serial);
        bool take = false;
        if ((id >> 16) == vendor && (id & 0xFFFF) == product) {
            if (!wanted.isEmpty())
                take = s == wanted;
            else
                take = channel == -1 || s.isEmpty() || s.endsWith(QChar('A' + channel));
        }
        if (!take) {
            m_driver->close(handle);
            continue;
        }
        m_handle = handle;
        m_serialNumber = s;
        return true;
    }
    return false;
}

int FtdiDriverFtd2xxDataLink::read(std::uint8_t *buffer, int count)
{
    std::uint32_t done = 0;
    if (count <= 0)
        return 0;
    if (m_driver->read(m_handle, buffer, std::uint32_t(count), &done) != 0)
        return -1;
    return int(done);
}

int FtdiDriverFtd2xxDataLink::write(const std::uint8_t *buffer, int count)
{
    std::uint32_t done = 0;
    if (count <= 0)
        return 0;
    if (m_driver->write(m_handle, buffer, std::uint32_t(count), &done) != 0)
        return -1;
    return int(done);
}

void FtdiDriverFtd2xxDataLink::purge()
{
    if (m_driver->purge(m_handle, 3) != 0)
        throw HException("cannot purge USB port");
}

void FtdiDriverFtd2xxDataLink::setTimeout(unsigned milliseconds)
{
    if (m_driver->setTimeouts(m_handle, milliseconds, milliseconds) != 0)
        throw HException("cannot set timeout");
    m_timeout = milliseconds;
}

void FtdiDriverFtd2xxDataLink::setBitMode(std::uint8_t mask, std::uint8_t mode)
{
    if (m_driver->setBitMode(m_handle, mask, mode) != 0)
        throw HException("cannot set bit mode");
}
