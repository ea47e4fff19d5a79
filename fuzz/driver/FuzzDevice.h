#pragma once

// What the driver's fuzz targets share: the input as a byte source, a port that answers from it,
// the request codes, and the bounds that keep one request short.
#include "driver/WendrikDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FuzzInput
{
    const std::uint8_t *data;
    size_t size;
    size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() { return next() | next() << 8 | std::uint32_t(next()) << 16 | std::uint32_t(next()) << 24; }
    bool done() const { return at >= size; }
    // A code chosen from the table, or now and then taken whole.
    std::uint32_t code()
    {
        static const std::uint32_t codes[] = {
#define WENDRIK_REQUEST(name, code, drivesPort) code,
#include "driver/WendrikRequests.def"
#undef WENDRIK_REQUEST
        };
        const std::uint8_t pick = next();
        return pick < 0xF0 ? codes[pick % (sizeof codes / sizeof codes[0])] : word();
    }
};

struct FuzzPort : WendrikPort
{
    FuzzInput &in;
    explicit FuzzPort(FuzzInput &in) : in(in) {}
    void writeData(std::uint8_t) override {}
    std::uint8_t readData() override { return in.next(); }
    std::uint8_t readStatus() override { return std::uint8_t(in.at * 0x9E37 >> 3); }
    std::uint32_t baseAddress() const override { return 0x378; }
};

// Parport 0 is claimed, 1 is busy, others do not exist.
struct FuzzPorts : WendrikPortProvider
{
    FuzzInput &in;
    explicit FuzzPorts(FuzzInput &in) : in(in) {}
    Claim claim(unsigned index, bool, std::unique_ptr<WendrikPort> &port) override
    {
        if (index > 1)
            return Claim::Invalid;
        port = std::make_unique<FuzzPort>(in);
        return index == 0 ? Claim::Claimed : Claim::Busy;
    }
};

// Keeps a request short: padding, repeats, clock counts and raw scans are bounded (the driver
// runs whatever its callers ask for). A clock request and a run of scans (bits times scans) stay
// within FuzzClockLimit clocks: some slices, so the slice hand-over and abandoning are reached.
constexpr std::uint32_t FuzzClockLimit = 1u << 18;

inline void boundFuzzRequest(std::uint32_t code, std::uint8_t *in, std::size_t inLength)
{
    if ((code == IOCTL_JTAG_CONNECT || code == IOCTL_JTAG_CONFIGURE) && inLength >= 20) {
        in[1] &= 3;
        for (int field = 4; field < 20; field += 4)
            in[field + 1] = in[field + 2] = in[field + 3] = 0;
    }
    if (code == IOCTL_JTAG_CLOCK && inLength >= 4) {
        in[2] &= (FuzzClockLimit >> 16) - 1;
        in[3] = 0;
    }
    if (code == IOCTL_JTAG_SCAN && inLength >= 20) {
        in[2] = in[3] = 0;
        in[5] &= 0x0F;
        in[6] = in[7] = 0;
        const std::uint32_t bits = in[0] | in[1] << 8;
        std::uint32_t scans = in[4] | in[5] << 8;
        if (bits && std::uint64_t(bits) * scans > FuzzClockLimit) {
            scans = FuzzClockLimit / bits;
            in[4] = std::uint8_t(scans);
            in[5] = std::uint8_t(scans >> 8);
        }
    }
}

// Stands in for the service's hand-over between slices: an input's requests may run this many
// slices in all; the request running at the next end of a slice is abandoned, as when its client
// has gone, and the input ends there.
struct FuzzSlices
{
    static constexpr int Allowed = 2;
    int ended = 0;
    bool abandoned = false;
    void attach(WendrikOpen &open)
    {
        open.jtag().betweenSlices = [this] {
            if (++ended <= Allowed)
                return true;
            abandoned = true;
            return false;
        };
    }
};
