#pragma once

#include "target/HDataLink.h"
#include "target/jtag/UsbDeviceRecord.h"
#include "target/jtag/linvor/UsbBulkDriver.h"

#include <cstdint>
#include <memory>
#include <vector>

// The two bulk pipes of a USB device, opened by its device path and closed with the set. A transfer
// that does not finish in time is cancelled and awaited before its buffer is given up.
class UsbPipeSet
{
public:
    enum class Status { Done, NotStarted, TimedOut, Failed };
    struct Result
    {
        Status status;
        std::uint32_t bytes; // moved, also when it timed out
    };

    // Throws "device already in use" or "cannot open device driver".
    explicit UsbPipeSet(const UsbDeviceRecord &device);
    ~UsbPipeSet();
    UsbPipeSet(const UsbPipeSet &) = delete;
    UsbPipeSet &operator=(const UsbPipeSet &) = delete;

    Result transfer(std::uint8_t endpoint, std::uint8_t *buffer, std::uint32_t count, unsigned timeout);
    const UsbBulkDriverTable &driver() const { return *m_driver; }
    UsbBulkHandle handle() const { return m_handle; }

private:
    const UsbBulkDriverTable *m_driver = nullptr;
    UsbBulkHandle m_handle = nullptr;
    // buffers of transfers that never reported their end after a cancel; kept until the pipes close
    std::vector<std::unique_ptr<std::uint8_t[]>> m_parked;
};

// A USB device through its two bulk pipes, raw bytes. Reads and writes move every byte or throw.
class UsbPipeDataLink : public HDataLink
{
public:
    static constexpr unsigned RequestBytes = 65536;

    explicit UsbPipeDataLink(const UsbDeviceRecord &device);
    ~UsbPipeDataLink() override;

    int read(std::uint8_t *buffer, int count) override;
    int write(const std::uint8_t *buffer, int count) override;
    void purge() override {}
    void setTimeout(unsigned milliseconds) override { m_timeout = milliseconds; }

private:
    std::unique_ptr<UsbPipeSet> m_pipes;
};
