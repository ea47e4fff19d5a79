#pragma once

#include "driver/WendrikJtag.h"
#include "driver/WendrikPort.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The device "Wendrik 1.16": the request codes, the driver (the port provider) and the per-open
// context that runs the requests with its own cable's pin routines.

enum WendrikRequest : std::uint32_t {
#define WENDRIK_REQUEST(name, code, drivesPort) IOCTL_##name = code,
#include "driver/WendrikRequests.def"
#undef WENDRIK_REQUEST
};

// Request status as a client sees it.
enum WendrikStatus : std::uint32_t { WendrikSuccess = 0, WendrikInvalidParameter = 87, WendrikBusy = 170 };

constexpr const char WendrikDeviceName[] = "Wendrik 1.16";
constexpr std::uint32_t WendrikVersionMajor = 1, WendrikVersionMinor = 16;
constexpr std::size_t WendrikVersionSize = 34;

// Name of a request code, or null for an unknown one.
const char *wendrikRequestName(std::uint32_t code);

class WendrikDriver
{
public:
    explicit WendrikDriver(WendrikPortProvider &ports) : m_ports(ports) {}
    WendrikPortProvider &ports() { return m_ports; }

private:
    WendrikPortProvider &m_ports;
};

class WendrikOpen
{
public:
    explicit WendrikOpen(WendrikDriver &driver);
    ~WendrikOpen();
    WendrikOpen(const WendrikOpen &) = delete;
    WendrikOpen &operator=(const WendrikOpen &) = delete;

    // Runs one request: input in[0..inLength), output out[0..outLength); information gets the
    // number of output bytes written.
    WendrikStatus control(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *information);

    bool holdsPort() const { return m_port != nullptr; }
    WendrikJtag &jtag() { return m_jtag; }

private:
    // 1 success, -1 busy, anything else invalid.
    int run(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out, std::size_t outLength,
            std::size_t *information);
    int connect(const std::uint8_t *in, std::size_t inLength, std::uint8_t *out, std::size_t outLength,
                std::size_t *information);
    void releasePort();

    WendrikDriver &m_driver;
    std::unique_ptr<WendrikPort> m_port;
    bool m_shared = false;
    WendrikJtag m_jtag;
};
