// Fuzz target of the FT2232 engine's answer handling: the input's first bytes choose the flags and
// padding, then each byte picks an operation with its operands, and the adapter's answers are read
// from the rest of the input (an input that runs out answers short). Only HException may come out.
#include "foundation/HException.h"
#include "target/jtag/FT2232JTAGEngine.h"
#include "target/jtag/JTAGScans.h"
#include "target/jtag/tests/RecordingLink.h"

#include <cstdint>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t *data;
    size_t size;
    size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    Input in{data, size};
    // Operations and answers take turns from the same stream.
    RecordingLink::Counters counters;
    counters.answer = [&in](std::uint8_t *b, int n) {
        for (int i = 0; i < n; ++i)
            b[i] = in.next();
    };
    JTAGConfig config;
    config.flags = (std::uint32_t(in.next()) & 0x1A) | 0x100;
    config.postIR = in.next() % 40;
    config.preIR = in.next() % 40;
    config.postDR = in.next() % 40;
    config.preDR = in.next() % 40;
    FT2232PinLayout pins;
    pins.outputValue = 0x0C08;
    pins.outputDirection = 0x0F1B;
    pins.srstMask = 0x0200;
    pins.runningLedMask = 0x0800;
    JTAGEngine e;
    fillFT2232JTAGEngine(&e, config, pins, std::make_unique<RecordingLink>(&counters));
    try {
        e.open(&e, nullptr, &config, nullptr);
        for (int op = 0; op < 64 && !in.done(); ++op) {
            const std::uint8_t kind = in.next();
            std::uint32_t value = 0;
            switch (kind % 10) {
            case 0: e.readDR32(&e); break;
            case 1: e.scanIR(&e, in.next()); break;
            case 2: e.readDPAP(&e, in.next() & 0xC, kind & 0x10, &value); break;
            case 3: e.writeDPAP(&e, in.next() & 0xC, 0x12345678); break;
            case 4: e.checkStickyError(&e); break;
            case 5: e.setMemAPCSW(&e, in.next()); break;
            case 6: {
                const unsigned bits = 1 + in.next() % 200;
                const unsigned count = 1 + in.next() % 4;
                std::vector<std::uint8_t> inBits((bits * count + 7) / 8, kind), outBits(inBits.size());
                e.shiftInOut(&e, bits, count, (kind & 0x10) ? inBits.data() : nullptr, outBits.data(), kind & 0x20);
                break;
            }
            case 7: e.clock(&e); e.readTDO(&e); break;
            case 8: e.setNSRST(&e, kind & 0x10); e.setRunningIndicator(&e, kind & 0x20); break;
            default: e.adapterData<FT2232EngineData>()->responseCheck = kind & 0x10; break;
            }
        }
        e.close(&e);
    } catch (const HException &) {
    }
    return 0;
}
