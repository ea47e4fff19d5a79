/*
 * Carries bytes between the host and an FTDI chip over a UsbPipeSet. The constructor readies the
 * pipe, the latency timer and empty buffers; read then drains m_buffer and refills it through
 * unframe, while write sends straight from the caller's memory. m_position and m_count bound the
 * bytes received but not yet handed out, and purge clears them together with the chip's buffers.
 */
#include "target/jtag/linvor/Ftd2xxDataLink.h"

#include "target/jtag/linvor/UsbPipeDataLink.h"

#include "foundation/HException.h"
#include "foundation/Process.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

Ftd2xxDataLink::Ftd2xxDataLink(const UsbDeviceRecord &device) : m_pipes(std::make_unique<UsbPipeSet>(device))
{
    if (m_pipes->driver().resetPipe(m_pipes->handle(), UsbPipe::In) != 0)
        throw HException("Cannot set reset on pipe");
    vendorRequest(9, 1, 1, "Cannot set latency timer");
    purge();
}

// Defined here because unique_ptr needs the complete UsbPipeSet, which the header only declares.
Ftd2xxDataLink::~Ftd2xxDataLink() = default;

// Makes up to ten tries, sleeping 10 ms after each failure, then throws with the caller's text.
void Ftd2xxDataLink::vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, const char *failure)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (m_pipes->driver().vendorRequest(m_pipes->handle(), request, value, index) == 0)
            return;
        sleepMs(10);
    }
    throw HException(failure);
}

void Ftd2xxDataLink::purge()
{
    vendorRequest(0, 1, 1, "cannot purge RX");
    vendorRequest(0, 2, 1, "cannot purge TX");
    // Bytes already unframed on the host are stale too.
    m_count = m_position = 0;
}

void Ftd2xxDataLink::unframe(const std::uint8_t *raw, int count)
{
    if (m_position == m_count)
        m_count = m_position = 0;
    for (int at = 0; at < count; at += PacketBytes) {
        const int packet = std::min(PacketBytes, count - at);
        // A packet of two bytes or fewer carries no data.
        if (packet <= 2)
            continue;
        // A raw count of 70 is packets of 64 and 6 bytes, giving 62 and 4 data bytes.
        const int data = std::min(packet - 2, RawReadBytes - m_count);
        std::memcpy(m_buffer + m_count, raw + at + 2, std::size_t(data));
        m_count += data;
    }
}

int Ftd2xxDataLink::read(std::uint8_t *buffer, int count)
{
    QElapsedTimer started;
    started.start();
    int delivered = 0;
    std::uint8_t scratch[RawReadBytes];
    for (;;) {
        const int take = std::min(buffered(), count - delivered);
        std::memcpy(buffer + delivered, m_buffer + m_position, std::size_t(std::max(take, 0)));
        m_position += take;
        delivered += take;
        if (delivered == count)
            return count;
        // the receive buffer is empty here, so a full raw read fits it unframed
        const UsbPipeSet::Result r = m_pipes->transfer(UsbPipe::In, scratch, RawReadBytes, m_timeout);
        if (r.status == UsbPipeSet::Status::NotStarted || r.status == UsbPipeSet::Status::Failed)
            return -1;
        unframe(scratch, int(r.bytes));
        // Time is checked only when nothing arrived, so late data is still delivered.
        if (buffered() == 0 && started.elapsed() > qint64(m_timeout))
            return delivered;
    }
}

// Sends at most 65536 bytes per transfer; a failure returns -1 even if earlier pieces went out.
int Ftd2xxDataLink::write(const std::uint8_t *buffer, int count)
{
    int sent = 0;
    while (sent < count) {
        const std::uint32_t n = std::uint32_t(std::min(count - sent, 65536));
        const UsbPipeSet::Result r =
            m_pipes->transfer(UsbPipe::Out, const_cast<std::uint8_t *>(buffer) + sent, n, m_timeout);
        if (r.status != UsbPipeSet::Status::Done || r.bytes == 0)
            return -1;
        sent += int(r.bytes);
    }
    return count;
}
