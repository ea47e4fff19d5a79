#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The road to the parallel-port driver. status is 0 on success, else the driver's error (87
// invalid parameter, 170 busy) or WigglerLinkFailed when the driver did not answer (nothing comes
// back then, and the link stays broken). Requests run in the order they are made.
class WigglerDriverLink
{
public:
    static constexpr std::uint32_t WigglerLinkFailed = 0xFFFFFFFF;

    virtual ~WigglerDriverLink() = default;
    // One request, answered before it returns (with every request posted before it).
    virtual std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                                  std::size_t outLength, std::size_t *returned) = 0;
    // A request whose answer the caller needs only later: it goes to the driver now, and out,
    // *returned and *status (any of them may be null when not wanted) are filled by the next flush
    // or request; out must stay until then. Here it is answered at once.
    virtual void post(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                      std::size_t outLength, std::size_t *returned, std::uint32_t *status)
    {
        std::size_t got = 0;
        const std::uint32_t s = request(code, in, inLength, out, outLength, &got);
        if (returned)
            *returned = got;
        if (status)
            *status = s;
    }
    // Waits for the answers of everything posted.
    virtual void flush() {}
    // Waits for the first n answers owed since the last flush, fills in those and any others
    // already here, and returns how many are filled in (SIZE_MAX: all, where the link waits for
    // all at once). It may wait for more than n (0 too), but once it returned, later calls wait
    // for no more than a few requests' time each, until something is posted.
    virtual std::size_t settle(std::size_t)
    {
        flush();
        return SIZE_MAX;
    }
    // While gathering, the posts of one operation may wait in the link's channel until its flush
    // (the service is not woken for each).
    virtual void gather(bool) {}

    // Posting past an answer the caller will look at, on links whose driver can check it: the
    // next post is checked, its first output word masked with mask must equal value; while
    // guarding, posts are guarded, and the driver skips (answering Skipped) every guarded request
    // after a check that failed, until an unguarded one comes. A caller that guesses an answer
    // right thus gets what it would have got one request at a time, and one that guessed wrong
    // finds out from the checked request's real answer and carries on from there.
    virtual bool speculates() const { return false; }
    virtual void expect(std::uint32_t /*mask*/, std::uint32_t /*value*/) {}
    virtual void guard(bool) {}
    static constexpr std::uint32_t Skipped = 0xFFFFFFFE;
};

// The driver's service on its local socket: "/run/wendrik/Wendrik 1.16", or the path that
// KESTRUN_WENDRIK_SOCKET names. Null when nothing answers there. The requests travel through a
// shared channel the service is offered, or over the socket when it takes none (or sharedChannel
// is false).
std::unique_ptr<WigglerDriverLink> openWendrikSocket();
std::unique_ptr<WigglerDriverLink> openWendrikSocket(const std::string &path, bool sharedChannel = true);
std::string wendrikSocketPath();
