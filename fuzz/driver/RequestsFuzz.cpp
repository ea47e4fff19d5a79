// Fuzz target of the driver's request decoding: the input is a run of requests (a code, chosen from
// the table or taken whole, input and output lengths, the input bytes) on one open whose port
// answers from the input too. Every request ends in one of the three statuses and never reports
// more output than its buffer holds; a request abandoned between slices ends the input.
#include "fuzz/driver/FuzzDevice.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    FuzzInput in{data, size};
    FuzzPorts ports(in);
    WendrikDriver driver(ports);
    WendrikOpen open(driver);
    FuzzSlices slices;
    slices.attach(open);
    std::vector<std::uint8_t> buffer, out;
    for (int n = 0; n < 64 && !in.done() && !slices.abandoned; ++n) {
        const std::uint32_t code = in.code();
        const std::size_t inLength = in.next() | (in.next() & 0x03) << 8;
        const std::size_t outLength = in.next() | (in.next() & 0x03) << 8;
        buffer.assign(inLength, 0);
        for (std::size_t i = 0; i < inLength; ++i)
            buffer[i] = in.next();
        boundFuzzRequest(code, buffer.data(), inLength);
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
