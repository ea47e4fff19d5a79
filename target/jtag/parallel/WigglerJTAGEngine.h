#pragma once

#include "target/jtag/JTAGEngine.h"
#include "target/jtag/parallel/WigglerDriverLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The parallel-port fill's adapter data: the opened driver and what its replies left behind.
struct WigglerEngineData : JTAGAdapterData
{
    std::function<std::unique_ptr<WigglerDriverLink>()> openLink;
    std::unique_ptr<WigglerDriverLink> link;
    std::string version;
    // Requests sent so far (a test's count per operation).
    std::uint64_t requests = 0;
};

// Request input of one raw scan request, header included.
constexpr std::size_t WigglerScanBufferBytes = 64;

// The fill: nearly every entry is one request to the driver (the rest keep the defaults built on
// them). open's device is the port name (a C string) and its identification gets the port's base
// address (4 bytes, host order). openLink opens the driver (the socket service unless given).
void fillWigglerJTAGEngine(JTAGEngine *engine, std::function<std::unique_ptr<WigglerDriverLink>()> openLink = {});
WigglerEngineData *wigglerEngineData(JTAGEngine *engine);
// Clock divider for a frequency: 600000 / (hertz + 1) + 1, at most 255.
unsigned wigglerDivider(std::uint32_t hertz);
