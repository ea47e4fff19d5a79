// Fuzz target of the driver's request decoding: the input is a run of requests (a code, chosen from
// the table or taken whole, input and output lengths, the input bytes) on one open whose port
// answers from the input too. Every request ends in one of the three statuses and never reports
// more output than its buffer holds.
#include "driver/WendrikDevice.h"

#include <cstdint>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t *data;
    size_t size;
    size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() { return next() | next() << 8 | std::uint32_t(next()) << 16 | std::uint32_t(next()) << 24; }
    bool done() const { return at >= size; }
};

struct FuzzPort : WendrikPort
{
    Input &in;
    explicit FuzzPort(Input &in) : in(in) {}
    void writeData(std::uint8_t) override {}
    std::uint8_t readData() override { return in.next(); }
    std::uint8_t readStatus() override { return std::uint8_t(in.at * 0x9E37 >> 3); }
    std::uint32_t baseAddress() const override { return 0x378; }
};

struct FuzzPorts : WendrikPortProvider
{
    Input &in;
    explicit FuzzPorts(Input &in) : in(in) {}
    Claim claim(unsigned index, bool, std::unique_ptr<WendrikPort> &port) override
    {
        if (index > 1)
            return Claim::Invalid;
        port = std::make_unique<FuzzPort>(in);
        return index == 0 ? Claim::Claimed : Claim::Busy;
    }
};

const std::uint32_t codes[] = {
#define WENDRIK_REQUEST(name, code, drivesPort) code,
#include "driver/WendrikRequests.def"
#undef WENDRIK_REQUEST
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    Input in{data, size};
    FuzzPorts ports(in);
    WendrikDriver driver(ports);
    WendrikOpen open(driver);
    std::vector<std::uint8_t> buffer, out;
    for (int n = 0; n < 64 && !in.done(); ++n) {
        const std::uint8_t pick = in.next();
        std::uint32_t code = pick < 0xF0 ? codes[pick % (sizeof codes / sizeof codes[0])] : in.word();
        const std::size_t inLength = in.next() | (in.next() & 0x03) << 8;
        const std::size_t outLength = in.next() | (in.next() & 0x03) << 8;
        buffer.assign(inLength, 0);
        for (std::size_t i = 0; i < inLength; ++i)
            buffer[i] = in.next();
        // Keep each request short: padding, repeats, clock counts and raw scans are bounded here (the
        // driver runs whatever its callers ask for).
        if ((code == IOCTL_JTAG_CONNECT || code == IOCTL_JTAG_CONFIGURE) && inLength >= 20) {
            buffer[1] &= 3;
            for (int field = 4; field < 20; field += 4)
                buffer[field + 1] = buffer[field + 2] = buffer[field + 3] = 0;
        }
        if (code == IOCTL_JTAG_CLOCK && inLength >= 4)
            buffer[2] = buffer[3] = 0;
        if (code == IOCTL_JTAG_SCAN && inLength >= 20) {
            buffer[2] = buffer[3] = 0;
            buffer[6] = buffer[7] = 0;
            buffer[5] &= 0x0F;
        }
        out.assign(outLength, 0);
        std::size_t information = 0;
        const WendrikStatus s = open.control(code, buffer.data(), inLength, out.data(), outLength, &information);
        if (s != WendrikSuccess && s != WendrikInvalidParameter && s != WendrikBusy)
            __builtin_trap();
        if (information > outLength || (s != WendrikSuccess && information))
            __builtin_trap();
    }
    return 0;
}
