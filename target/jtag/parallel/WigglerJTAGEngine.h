#pragma once

#include "target/jtag/JTAGEngine.h"
#include "target/jtag/parallel/WigglerDriverLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The parallel-port fill's adapter data: the opened driver and what its replies left behind.
struct WigglerEngineData final : JTAGAdapterData
{
    std::function<std::unique_ptr<WigglerDriverLink>()> openLink;
    std::unique_ptr<WigglerDriverLink> link;
    std::string version;
    // Requests sent so far (a test's count per operation), and the times their answers were
    // waited for.
    std::uint64_t requests = 0;
    std::uint64_t waits = 0;

    // A pass of an operation whose requests do not depend on its answers runs twice: recording
    // posts every request and answers zeros; the answers are then fetched at once, and replaying
    // sends nothing and hands out the recorded answers in order.
    //
    // A speculating pass (on a link that speculates) also records past the core's return to debug
    // state after a system-speed access: it guesses the debug status says so, posts that read as
    // checked and what follows as guarded. When the replay finds the guess wrong, the driver has
    // skipped the rest, and the operation goes on from there one request at a time.
    enum Pass { Direct, Recording, Replaying };
    struct Recorded
    {
        std::uint32_t code;
        std::size_t offset, length, returned;
        std::uint32_t status;
        bool checked;
        std::uint32_t mask, value;
    };
    Pass pass = Direct;
    bool speculating = false;
    // The defaults that run so.
    void (*storeMultiple)(JTAGEngine *, unsigned, std::uint32_t, unsigned, std::uint32_t *) = nullptr;
    void (*writeMemory8)(JTAGEngine *, std::uint32_t, unsigned, const std::uint8_t *) = nullptr;
    void (*readMemory8)(JTAGEngine *, std::uint32_t, unsigned, std::uint8_t *) = nullptr;
    void (*writeMemory16)(JTAGEngine *, std::uint32_t, unsigned, const std::uint16_t *) = nullptr;
    void (*readMemory16)(JTAGEngine *, std::uint32_t, unsigned, std::uint16_t *) = nullptr;
    void (*writeMemory32)(JTAGEngine *, std::uint32_t, unsigned, const std::uint32_t *) = nullptr;
    void (*readMemory32)(JTAGEngine *, std::uint32_t, unsigned, std::uint32_t *) = nullptr;
    void (*writeMemoryBlock)(JTAGEngine *, std::uint32_t, unsigned, const std::uint8_t *, int) = nullptr;
    void (*readMemoryBlock)(JTAGEngine *, std::uint32_t, unsigned, std::uint8_t *, int) = nullptr;
    std::vector<Recorded> recorded;
    std::vector<std::uint8_t> answers;
    std::size_t replayed = 0;
    // Recorded entries whose answers are filled in; those before settleBase were waited for
    // while recording, the link counts the rest from there.
    std::size_t settled = 0, settleBase = 0;
};

// Request input of one raw scan request, header included.
constexpr std::size_t WigglerScanBufferBytes = 64;

// The fill: nearly every entry is one request to the driver (the rest keep the defaults built on
// them). Requests without output are posted, not waited for; a store of core registers, and a
// block read with fast memory accesses, wait once for all their answers; on a link that
// speculates, so does every memory access through the core. open's device is the port name (a C
// string) and its identification gets the port's base address (4 bytes, host order). openLink opens the driver (the socket service unless given).
void fillWigglerJTAGEngine(JTAGEngine *engine, std::function<std::unique_ptr<WigglerDriverLink>()> openLink = {});
WigglerEngineData *wigglerEngineData(JTAGEngine *engine);
// Clock divider for a frequency: 600000 / (hertz + 1) + 1, at most 255.
unsigned wigglerDivider(std::uint32_t hertz);
