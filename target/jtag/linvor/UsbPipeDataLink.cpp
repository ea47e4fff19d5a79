/*
 * Moves an exact number of bytes over the adapter's two bulk endpoints or throws. UsbPipeDataLink
 * cuts a read or write into requests and loops until the count is reached; UsbPipeSet owns the
 * device handle and runs each request through the process's driver table with submit, wait and
 * release. The table is fetched once at construction, so installing another one affects only links
 * made later.
 */
#include "target/jtag/linvor/UsbPipeDataLink.h"

#include "foundation/HException.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace usb_pipe_link {

// Rounds of waiting for a cancelled transfer to report its end.
constexpr int cancelWaitRounds = 10;
constexpr std::uint32_t cancelWaitMs = 1000;

} // namespace usb_pipe_link

UsbPipeSet::UsbPipeSet(const UsbDeviceRecord &device) : m_driver(usbBulkDriver())
{
    if (!m_driver)
        throw HException("cannot open device driver");
    // The named array keeps the path bytes alive while open reads them.
    const QByteArray path = device.devicePath.toLocal8Bit();
    const int status = m_driver->open(path.constData(), &m_handle);
    if (status != 0) {
        m_handle = nullptr;
        throw HException(status == UsbPipe::DeviceBusy ? "device already in use" : "cannot open device driver");
    }
}

UsbPipeSet::~UsbPipeSet()
{
    if (m_handle)
        m_driver->close(m_handle);
}

// The status is decided by the first wait; the waits after cancel only find out whether the buffer
// and transfer may be freed, and can add up to 10 * 1000 ms to the timeout.
UsbPipeSet::Result UsbPipeSet::transfer(std::uint8_t endpoint, std::uint8_t *buffer, std::uint32_t count,
                                        unsigned timeout)
{
    // the request moves through a buffer of its own, so a transfer that outlives its wait never
    // writes into the caller's
    auto own = std::make_unique<std::uint8_t[]>(count ? count : 1);
    if (endpoint == UsbPipe::Out && count)
        std::memcpy(own.get(), buffer, count);
    UsbBulkTransfer t = m_driver->submit(m_handle, endpoint, own.get(), count);
    if (!t)
        return {Status::NotStarted, 0};
    std::uint32_t done = 0;
    int state = m_driver->wait(t, timeout, &done);
    Status status = state > 0 ? Status::Done : state < 0 ? Status::Failed : Status::TimedOut;
    if (state == 0) {
        m_driver->cancel(t);
        for (int round = 0; round < usb_pipe_link::cancelWaitRounds && state == 0; ++round)
            state = m_driver->wait(t, usb_pipe_link::cancelWaitMs, &done);
        if (state == 0) {
            // The driver may still write into this buffer, so it is kept with the pipe set and the
            // transfer is not released.
            m_parked.push_back(std::move(own));
            return {Status::TimedOut, 0};
        }
    }
    m_driver->release(t);
    done = std::min(done, count);
    if (endpoint == UsbPipe::In && done)
        std::memcpy(buffer, own.get(), done);
    return {status, done};
}

UsbPipeDataLink::UsbPipeDataLink(const UsbDeviceRecord &device)
{
    setTimeout(10000);
    m_pipes = std::make_unique<UsbPipeSet>(device);
}

UsbPipeDataLink::~UsbPipeDataLink() = default;

int UsbPipeDataLink::read(std::uint8_t *buffer, int count)
{
    int got = 0;
    // Empty packets end transfers without bytes: a device that sends nothing else times out too.
    std::chrono::steady_clock::time_point emptySince;
    bool empty = false;
    while (got < count) {
        const std::uint32_t n = std::uint32_t(std::min<int>(count - got, int(RequestBytes)));
        // The time-out applies to each request, so a long read may take longer in total.
        const UsbPipeSet::Result r = m_pipes->transfer(UsbPipe::In, buffer + got, n, m_timeout);
        switch (r.status) {
        case UsbPipeSet::Status::NotStarted:
            throw HException("read operation failed (I/O pending)");
        case UsbPipeSet::Status::TimedOut:
            throw HException("read operation timed out");
        case UsbPipeSet::Status::Failed:
            throw HException("read operation failed (GetOverlappedResult)");
        case UsbPipeSet::Status::Done:
            break;
        }
        got += int(r.bytes);
        if (r.bytes) {
            empty = false;
        } else if (!empty) {
            // The clock starts at the first empty packet and arriving bytes reset it, so only an
            // unbroken run of empty ones gives up.
            empty = true;
            emptySince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - emptySince >= std::chrono::milliseconds(m_timeout)) {
            throw HException("read operation timed out");
        }
    }
    return count;
}

int UsbPipeDataLink::write(const std::uint8_t *buffer, int count)
{
    int sent = 0;
    while (sent < count) {
        const std::uint32_t n = std::uint32_t(std::min<int>(count - sent, int(RequestBytes)));
        // The cast only fits the shared signature: for the Out endpoint transfer copies from the
        // buffer and does not write to it.
        const UsbPipeSet::Result r =
            m_pipes->transfer(UsbPipe::Out, const_cast<std::uint8_t *>(buffer) + sent, n, m_timeout);
        switch (r.status) {
        case UsbPipeSet::Status::NotStarted:
        case UsbPipeSet::Status::Failed:
            throw HException("write operation failed");
        case UsbPipeSet::Status::TimedOut:
            throw HException("write operation timed out");
        case UsbPipeSet::Status::Done:
            break;
        }
        sent += int(r.bytes);
        // A finished request that moved nothing could otherwise be repeated without end.
        if (r.bytes == 0)
            throw HException("write operation failed");
    }
    return count;
}
