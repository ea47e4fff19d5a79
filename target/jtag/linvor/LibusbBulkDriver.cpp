// The bulk-transfer table over libusb-1.0: a device path is the device's folder in the kernel's
// device tree, whose busnum and devnum find it; interface 0 is claimed while it is open.
#include "target/jtag/linvor/UsbBulkDriver.h"

#include <QFile>
#include <QString>

#include <libusb.h>

#include <chrono>

namespace libusb_bulk {

// Initialised once, on first use; a failed libusb_init leaves null for good, and openDevice then
// returns -1.
libusb_context *context()
{
    static libusb_context *ctx = [] {
        libusb_context *c = nullptr;
        return libusb_init(&c) == 0 ? c : nullptr;
    }();
    return ctx;
}

// Reads a decimal number from a one-value file, or gives -1 when the file is missing or holds no
// number.
int attribute(const QString &folder, const char *name)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int v = QString::fromLatin1(f.read(32)).trimmed().toInt(&ok);
    return ok ? v : -1;
}

struct Transfer
{
    libusb_transfer *transfer = nullptr;
    int completed = 0;
};

// libusb calls this while events are handled, for errors and cancellation as well as success, so
// wait still has to look at the status.
void LIBUSB_CALL finished(libusb_transfer *t)
{
    static_cast<Transfer *>(t->user_data)->completed = 1;
}

int openDevice(const char *devicePath, UsbBulkHandle *handle)
{
    libusb_context *ctx = context();
    const QString folder = QString::fromLocal8Bit(devicePath);
    const int bus = attribute(folder, "busnum"), address = attribute(folder, "devnum");
    if (!ctx || bus < 0 || address < 0)
        return -1;
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    libusb_device_handle *h = nullptr;
    int result = -1;
    for (ssize_t i = 0; i < n; ++i) {
        if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address) {
            // The device must be opened before the list is freed, since freeing drops the list's
            // references; an open handle keeps its own.
            result = libusb_open(list[i], &h) == 0 ? 0 : -1;
            break;
        }
    }
    libusb_free_device_list(list, 1);
    if (result != 0)
        return result;
    // Set before the claim, so that claiming detaches a kernel driver bound to the interface and
    // releasing gives it back.
    libusb_set_auto_detach_kernel_driver(h, 1);
    const int claim = libusb_claim_interface(h, 0);
    if (claim != 0) {
        libusb_close(h);
        // A busy interface gets its own code; every other failure is -1, and *handle is written
        // only on success.
        return claim == LIBUSB_ERROR_BUSY ? UsbPipe::DeviceBusy : -1;
    }
    *handle = h;
    return 0;
}

void closeDevice(UsbBulkHandle handle)
{
    auto *h = static_cast<libusb_device_handle *>(handle);
    libusb_release_interface(h, 0);
    libusb_close(h);
}

// Starts a transfer and returns at once. The buffer must outlive the transfer, and the caller owns
// the result until release. The libusb timeout of 0 means none: wait does the timing.
UsbBulkTransfer submit(UsbBulkHandle handle, std::uint8_t endpoint, std::uint8_t *buffer, std::uint32_t count)
{
    auto *t = new Transfer;
    t->transfer = libusb_alloc_transfer(0);
    if (!t->transfer) {
        delete t;
        return nullptr;
    }
    libusb_fill_bulk_transfer(t->transfer, static_cast<libusb_device_handle *>(handle), endpoint, buffer, int(count),
                              finished, t, 0);
    if (libusb_submit_transfer(t->transfer) != 0) {
        libusb_free_transfer(t->transfer);
        delete t;
        return nullptr;
    }
    return t;
}

// Returns 0 if the transfer is still running after ms, 1 if it completed or was cancelled, -1 on
// other endings. *done is set only once it has ended, and then also counts bytes moved before a
// cancellation.
int wait(UsbBulkTransfer transfer, std::uint32_t ms, std::uint32_t *done)
{
    auto *t = static_cast<Transfer *>(transfer);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!t->completed) {
        // Event handling can return early for other events, so the time left is worked out anew
        // each round; 1.5 s becomes 1 s and 500000 us.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return 0;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval tv{long(us / 1000000), long(us % 1000000)};
        libusb_handle_events_timeout_completed(context(), &tv, &t->completed);
    }
    *done = std::uint32_t(t->transfer->actual_length);
    const libusb_transfer_status s = t->transfer->status;
    return s == LIBUSB_TRANSFER_COMPLETED || s == LIBUSB_TRANSFER_CANCELLED ? 1 : -1;
}

// Only asks for cancellation; the end is reported through finished during a later wait, which must
// come before release.
void cancel(UsbBulkTransfer transfer)
{
    libusb_cancel_transfer(static_cast<Transfer *>(transfer)->transfer);
}

void release(UsbBulkTransfer transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    libusb_free_transfer(t->transfer);
    delete t;
}

// Has no data stage, so success is a transfer of 0 bytes and only negative results are errors.
int vendorRequest(UsbBulkHandle handle, std::uint8_t request, std::uint16_t value, std::uint16_t index)
{
    const int r = libusb_control_transfer(static_cast<libusb_device_handle *>(handle),
                                          LIBUSB_REQUEST_TYPE_VENDOR | LIBUSB_RECIPIENT_DEVICE | LIBUSB_ENDPOINT_OUT,
                                          request, value, index, nullptr, 0, 1000);
    return r < 0 ? -1 : 0;
}

int resetPipe(UsbBulkHandle handle, std::uint8_t endpoint)
{
    return libusb_clear_halt(static_cast<libusb_device_handle *>(handle), endpoint) == 0 ? 0 : -1;
}

// Filled by position: the order must follow the table's fields, and cancel and release share a
// signature, so the compiler would not notice them swapped.
const UsbBulkDriverTable table = {openDevice, closeDevice, submit, wait, cancel, release, vendorRequest, resetPipe};

} // namespace libusb_bulk

// The module's entry: libusb-1.0 comes into a program with its first USB adapter.
extern "C" Q_DECL_EXPORT const UsbBulkDriverTable *kestrunUsbDriver()
{
    return &libusb_bulk::table;
}
