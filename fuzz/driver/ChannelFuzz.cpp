// Fuzz target of the service's shared channel: the input fills a run of slots (code, input and
// output areas anywhere, even past the channel, flags and a check) and their input bytes, which
// the service runs one after another on an open whose port answers from the input too. Every
// wanted answer is one of the statuses, or Skipped for a guarded request, and never reports more
// output than its slot holds. A request abandoned between slices ends the input.
#include "driver/WendrikChannel.h"
#include "driver/WendrikService.h"
#include "fuzz/driver/FuzzDevice.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using Channel = WendrikChannelLayout;

// An area's offset: mostly inside the channel, now and then anywhere.
std::uint32_t offset(FuzzInput &in)
{
    const std::uint8_t how = in.next();
    return how < 0xF0 ? (std::uint32_t(in.next()) | std::uint32_t(how & 0x0F) << 8) * 8 : in.word();
}

// An area's length: mostly short, now and then one no channel holds.
std::uint32_t length(FuzzInput &in)
{
    const std::uint8_t how = in.next();
    return how < 0xF0 ? std::uint32_t(in.next()) | std::uint32_t(how & 0x03) << 8 : in.word() | 0x80000000u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // One channel for every input (it is 2 MiB and more); only what this input uses is cleared.
    static const std::unique_ptr<Channel> channel(new Channel);
    Channel &c = *channel;
    FuzzInput in{data, size};
    FuzzPorts ports(in);
    WendrikDriver driver(ports);
    WendrikOpen open(driver);
    FuzzSlices slices;
    slices.attach(open);
    WendrikChannelRunner runner;
    const std::uint32_t count = 1 + in.next() % 48;
    for (std::uint32_t n = 1; n <= count; ++n) {
        Channel::Slot &slot = c.table[n - 1];
        slot.code = in.code();
        slot.inOffset = offset(in);
        slot.inLength = length(in);
        slot.outOffset = offset(in);
        slot.outLength = length(in);
        slot.flags = in.next() & 7;
        slot.mask = in.word();
        slot.value = in.word();
        if (std::uint64_t(slot.inOffset) + slot.inLength <= Channel::Capacity)
            for (std::uint32_t i = 0; i < slot.inLength; ++i)
                c.in[slot.inOffset + i] = in.next();
        c.answers[n - 1] = {0x5A5A5A5A, 0x5A5A5A5A};
    }
    // Once all are written, as areas may overlap (the bounds only clear bits).
    for (std::uint32_t n = 1; n <= count; ++n) {
        const Channel::Slot &slot = c.table[n - 1];
        if (std::uint64_t(slot.inOffset) + slot.inLength <= Channel::Capacity)
            boundFuzzRequest(slot.code, c.in + slot.inOffset, slot.inLength);
    }
    for (std::uint32_t n = 1; n <= count && !slices.abandoned; ++n) {
        runner.run(open, c, n);
        const Channel::Slot &slot = c.table[n - 1];
        const Channel::Answer &a = c.answers[n - 1];
        if (!(slot.flags & Channel::Wanted)) {
            if (a.status != 0x5A5A5A5A || a.information != 0x5A5A5A5A)
                __builtin_trap();
            continue;
        }
        const bool known = a.status == WendrikSuccess || a.status == WendrikInvalidParameter || a.status == WendrikBusy;
        const bool skipped = a.status == Channel::Skipped && (slot.flags & Channel::Guarded);
        if (!known && !skipped)
            __builtin_trap();
        if (a.information > slot.outLength || (a.status != WendrikSuccess && a.information))
            __builtin_trap();
    }
    return 0;
}
