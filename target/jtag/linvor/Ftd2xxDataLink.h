#pragma once

#include "target/HDataLink.h"
#include "target/jtag/UsbDeviceRecord.h"

#include <cstdint>
#include <memory>

class UsbPipeSet;

// An FTDI-based USB device through its two bulk pipes: every 64-byte packet the chip sends begins
// with two status bytes, which reading drops. Reads that time out return what arrived.
class Ftd2xxDataLink : public HDataLink
{
public:
    static constexpr int PacketBytes = 64;
    static constexpr int RawReadBytes = 4096;

    explicit Ftd2xxDataLink(const UsbDeviceRecord &device);
    ~Ftd2xxDataLink() override;

    int read(std::uint8_t *buffer, int count) override;
    int write(const std::uint8_t *buffer, int count) override;
    void purge() override;
    void setTimeout(unsigned milliseconds) override { m_timeout = milliseconds; }

    // Appends what a raw read brought to the receive buffer without the packets' status bytes.
    void unframe(const std::uint8_t *raw, int count);
    int buffered() const { return m_count - m_position; }

private:
    void vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, const char *failure);

    std::unique_ptr<UsbPipeSet> m_pipes;
    std::uint8_t m_buffer[RawReadBytes] = {};
    int m_count = 0;
    int m_position = 0;
};
