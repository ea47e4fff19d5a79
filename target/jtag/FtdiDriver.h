#pragma once

#include <cstdint>

// The small table of FTDI device-library calls the FTDI data link uses. Every call returns a status,
// 0 on success. The process's table is the one installed with setFtdiDriver, else the one a shared
// library named by the environment setting KESTRUN_FTDI_DRIVER exports as kestrunFtdiDriver, else the
// table over libftdi1 that the module beside the program (bin/ftdidriver.so) exports so, loaded on
// first use. A table from elsewhere (an emulated adapter in tests) thus takes the place of the USB
// device without any change to the programs.

extern "C" {

typedef void *FtdiHandle;

struct FtdiDriverTable
{
    // Number of devices the library can open (each channel of a dual-channel chip is one device).
    int (*listDevices)(std::uint32_t *count);
    int (*open)(int index, FtdiHandle *handle);
    // id: vendor in the high half, product in the low half; serial and description: 64 bytes each,
    // zero-terminated.
    int (*getDeviceInfo)(FtdiHandle handle, std::uint32_t *type, std::uint32_t *id, char *serial,
                         char *description);
    int (*close)(FtdiHandle handle);
    // Waits at most the read time-out for count bytes; done is what arrived.
    int (*read)(FtdiHandle handle, void *buffer, std::uint32_t count, std::uint32_t *done);
    int (*write)(FtdiHandle handle, const void *buffer, std::uint32_t count, std::uint32_t *done);
    int (*purge)(FtdiHandle handle, std::uint32_t mask); // 1 receive, 2 transmit
    int (*setTimeouts)(FtdiHandle handle, std::uint32_t readMs, std::uint32_t writeMs);
    int (*setBitMode)(FtdiHandle handle, std::uint8_t mask, std::uint8_t mode); // mode 2: MPSSE
    int (*setBaudRate)(FtdiHandle handle, std::uint32_t baud);
    int (*resetDevice)(FtdiHandle handle);
    int (*setLatencyTimer)(FtdiHandle handle, std::uint8_t ms);
};

// What a driver library exports under the name "kestrunFtdiDriver".
typedef const FtdiDriverTable *(*FtdiDriverEntry)();
}

// The process's table, or null when the library named by KESTRUN_FTDI_DRIVER (or the module) cannot
// be loaded.
const FtdiDriverTable *ftdiDriver();
// Installs a table for the process (null: back to the environment's choice).
void setFtdiDriver(const FtdiDriverTable *table);
