#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The road to the parallel-port driver: one synchronous control request at a time. status is 0 on
// success, else the driver's error (87 invalid parameter, 170 busy) or WigglerLinkFailed when the
// driver did not answer (nothing comes back then, and the link stays broken).
class WigglerDriverLink
{
public:
    static constexpr std::uint32_t WigglerLinkFailed = 0xFFFFFFFF;

    virtual ~WigglerDriverLink() = default;
    virtual std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                                  std::size_t outLength, std::size_t *returned) = 0;
};

// The driver's service on its local socket: "/run/wendrik/Wendrik 1.16", or the path that
// KESTRUN_WENDRIK_SOCKET names. Null when nothing answers there. The requests travel through a
// shared channel the service is offered, or over the socket when it takes none (or sharedChannel
// is false).
std::unique_ptr<WigglerDriverLink> openWendrikSocket();
std::unique_ptr<WigglerDriverLink> openWendrikSocket(const std::string &path, bool sharedChannel = true);
std::string wendrikSocketPath();
