// The FTDI call table over libftdi1 and libusb-1.0: each channel of a dual- or quad-channel chip is
// one device whose serial number carries the channel letter, as the device library reports them.
#include "target/jtag/FtdiDriver.h"

#include <ftdi.h>
#include <libusb.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstring>
#include <string>
#include <vector>

namespace LibftdiBackEnd {
namespace {

struct LibftdiChannel
{
    libusb_device *device;
    int channel;  // 0 = A
    int channels; // channels of the chip
};

struct LibftdiHandle
{
    ftdi_context *context = nullptr;
    LibftdiChannel where{};
    std::uint32_t readTimeout = 1000;
    std::uint32_t writeTimeout = 1000;
};

constexpr int FtdiError = 4; // "I/O error" status

std::vector<LibftdiChannel> &channels()
{
    static std::vector<LibftdiChannel> list;
    return list;
}

libusb_context *usbContext()
{
    static libusb_context *context = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (libusb_init(&context) != 0)
            context = nullptr;
    }
    return context;
}

// Channels of the chip behind a device descriptor, 0 for devices that are no FTDI chip.
int chipChannels(const libusb_device_descriptor &d)
{
    switch (d.bcdDevice) {
    case 0x0500: // dual-channel chips
    case 0x0700:
        return 2;
    case 0x0800:
        return 4;
    case 0x0200:
    case 0x0400:
    case 0x0600:
    case 0x0900:
    case 0x1000:
        return 1;
    default:
        return 0;
    }
}

int listDevices(std::uint32_t *count)
{
    for (LibftdiChannel &c : channels())
        libusb_unref_device(c.device);
    channels().clear();
    *count = 0;
    libusb_context *context = usbContext();
    if (!context)
        return FtdiError;
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d;
        if (libusb_get_device_descriptor(list[i], &d) != 0 || d.bDeviceClass == LIBUSB_CLASS_HUB)
            continue;
        const int k = chipChannels(d);
        for (int ch = 0; ch < k; ++ch)
            channels().push_back({libusb_ref_device(list[i]), ch, k});
    }
    if (list)
        libusb_free_device_list(list, 1);
    *count = std::uint32_t(channels().size());
    return 0;
}

int openDevice(int index, FtdiHandle *handle)
{
    if (index < 0 || size_t(index) >= channels().size())
        return FtdiError;
    auto *h = new LibftdiHandle;
    h->where = channels()[size_t(index)];
    h->context = ftdi_new();
    if (!h->context || ftdi_set_interface(h->context, ftdi_interface(INTERFACE_A + h->where.channel)) != 0 ||
        ftdi_usb_open_dev(h->context, h->where.device) != 0) {
        if (h->context)
            ftdi_free(h->context);
        delete h;
        return FtdiError;
    }
    *handle = h;
    return 0;
}

LibftdiHandle *handleOf(FtdiHandle handle)
{
    return static_cast<LibftdiHandle *>(handle);
}

int getDeviceInfo(FtdiHandle handle, std::uint32_t *type, std::uint32_t *id, char *serial, char *description)
{
    LibftdiHandle *h = handleOf(handle);
    libusb_device_descriptor d;
    if (libusb_get_device_descriptor(h->where.device, &d) != 0)
        return FtdiError;
    if (type)
        *type = d.bcdDevice >> 8;
    if (id)
        *id = (std::uint32_t(d.idVendor) << 16) | d.idProduct;
    char serialText[64] = {}, descriptionText[64] = {};
    ftdi_usb_get_strings(h->context, h->where.device, nullptr, 0, descriptionText, sizeof descriptionText - 1,
                         serialText, sizeof serialText - 2);
    std::string s = serialText;
    std::string text = descriptionText;
    if (h->where.channels > 1) {
        if (!s.empty())
            s += char('A' + h->where.channel);
        text += ' ';
        text += char('A' + h->where.channel);
    }
    if (serial)
        std::snprintf(serial, 64, "%s", s.c_str());
    if (description)
        std::snprintf(description, 64, "%s", text.c_str());
    return 0;
}

int closeDevice(FtdiHandle handle)
{
    LibftdiHandle *h = handleOf(handle);
    ftdi_usb_close(h->context);
    ftdi_free(h->context);
    delete h;
    return 0;
}

int readData(FtdiHandle handle, void *buffer, std::uint32_t count, std::uint32_t *done)
{
    LibftdiHandle *h = handleOf(handle);
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::uint32_t got = 0;
    QElapsedTimer timer;
    timer.start();
    while (got < count) {
        const int n = ftdi_read_data(h->context, bytes + got, int(count - got));
        if (n < 0) {
            *done = got;
            return FtdiError;
        }
        got += std::uint32_t(n);
        if (n == 0) {
            if (timer.elapsed() > h->readTimeout)
                break;
            QThread::usleep(100);
        }
    }
    *done = got;
    return 0;
}

int writeData(FtdiHandle handle, const void *buffer, std::uint32_t count, std::uint32_t *done)
{
    LibftdiHandle *h = handleOf(handle);
    const int n = ftdi_write_data(h->context, static_cast<const unsigned char *>(buffer), int(count));
    *done = n < 0 ? 0 : std::uint32_t(n);
    return n < 0 ? FtdiError : 0;
}

int purge(FtdiHandle handle, std::uint32_t mask)
{
    LibftdiHandle *h = handleOf(handle);
    if ((mask & 1) && ftdi_tciflush(h->context) != 0)
        return FtdiError;
    if ((mask & 2) && ftdi_tcoflush(h->context) != 0)
        return FtdiError;
    return 0;
}

int setTimeouts(FtdiHandle handle, std::uint32_t readMs, std::uint32_t writeMs)
{
    LibftdiHandle *h = handleOf(handle);
    h->readTimeout = readMs;
    h->writeTimeout = writeMs;
    h->context->usb_read_timeout = int(readMs);
    h->context->usb_write_timeout = int(writeMs);
    return 0;
}

int setBitMode(FtdiHandle handle, std::uint8_t mask, std::uint8_t mode)
{
    return ftdi_set_bitmode(handleOf(handle)->context, mask, mode) == 0 ? 0 : FtdiError;
}

int setBaudRate(FtdiHandle handle, std::uint32_t baud)
{
    return ftdi_set_baudrate(handleOf(handle)->context, int(baud)) == 0 ? 0 : FtdiError;
}

int resetDevice(FtdiHandle handle)
{
    return ftdi_usb_reset(handleOf(handle)->context) == 0 ? 0 : FtdiError;
}

int setLatencyTimer(FtdiHandle handle, std::uint8_t ms)
{
    return ftdi_set_latency_timer(handleOf(handle)->context, ms) == 0 ? 0 : FtdiError;
}

const FtdiDriverTable table = {listDevices, openDevice,  getDeviceInfo, closeDevice, readData,
                               writeData,   purge,       setTimeouts,   setBitMode,  setBaudRate,
                               resetDevice, setLatencyTimer};

} // namespace
} // namespace LibftdiBackEnd

// The module's entry: libftdi1 and libusb-1.0 come into a program with its first FTDI adapter.
extern "C" Q_DECL_EXPORT const FtdiDriverTable *kestrunFtdiDriver()
{
    return &LibftdiBackEnd::table;
}
