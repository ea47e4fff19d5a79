#pragma once

#include <cstdint>

// The small table of USB calls the pipe links use: a device opened by its device path, bulk transfers
// that are started, awaited with a time-out and cancelled, and control requests. The process's table is
// the one installed with setUsbBulkDriver, else the one a shared library named by the environment
// setting KESTRUN_USB_DRIVER exports as kestrunUsbDriver, else the table over libusb-1.0 that the
// module beside the program (bin/usbdriver.so) exports so, loaded on first use. A table from
// elsewhere (an emulated adapter in tests) thus takes the device's place.

extern "C" {

typedef void *UsbBulkHandle;
typedef void *UsbBulkTransfer;

struct UsbBulkDriverTable
{
    // 0 on success, 170 when the device is in use by another program, anything else when it cannot open.
    int (*open)(const char *devicePath, UsbBulkHandle *handle);
    void (*close)(UsbBulkHandle handle);
    // Starts moving count bytes on the endpoint; null when the transfer could not start. The buffer
    // must stay until the transfer is released.
    UsbBulkTransfer (*submit)(UsbBulkHandle handle, std::uint8_t endpoint, std::uint8_t *buffer,
                              std::uint32_t count);
    // Waits at most ms: 1 done (done holds the bytes moved), 0 still pending, -1 failed.
    int (*wait)(UsbBulkTransfer transfer, std::uint32_t ms, std::uint32_t *done);
    // Asks a pending transfer to end; a later wait reports when it has.
    void (*cancel)(UsbBulkTransfer transfer);
    // Frees a transfer that is no longer pending.
    void (*release)(UsbBulkTransfer transfer);
    // A vendor request without data to the device (0 on success).
    int (*vendorRequest)(UsbBulkHandle handle, std::uint8_t request, std::uint16_t value, std::uint16_t index);
    // Clears the endpoint's halt and its data toggle (0 on success).
    int (*resetPipe)(UsbBulkHandle handle, std::uint8_t endpoint);
};

// What a driver library exports under the name "kestrunUsbDriver".
typedef const UsbBulkDriverTable *(*UsbBulkDriverEntry)();
}

namespace UsbPipe {
constexpr std::uint8_t In = 0x81;  // device to host
constexpr std::uint8_t Out = 0x02; // host to device
constexpr int DeviceBusy = 170;
}

// The process's table, or null when the library named by KESTRUN_USB_DRIVER cannot be loaded.
const UsbBulkDriverTable *usbBulkDriver();
// Installs a table for the process (null: back to the environment's choice).
void setUsbBulkDriver(const UsbBulkDriverTable *table);
