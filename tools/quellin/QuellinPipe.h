#pragma once

#include <cstddef>
#include <cstdint>

// The two inherited pipe ends of the server. Reads and writes wait in rounds of at most 1 ms; one
// that has waited 10 000 rounds without moving a byte, or whose other end has gone, fails. A failed
// write fails every further write until the next request begins, so a reply nobody takes ends its
// request at once. The byte operations are virtual so that the request stream can come from memory
// (the fuzz target and the tests).
class QuellinPipe
{
public:
    enum class Failure { None, TimedOut, Closed };
    static constexpr int idleRoundLimit = 10000;

    QuellinPipe(int readFd, int writeFd) : m_readFd(readFd), m_writeFd(writeFd) {}
    virtual ~QuellinPipe() = default;

    // Bytes waiting on the request pipe now; -1 when the writer has closed it and nothing waits.
    virtual long available();
    // All n bytes, or false with failure() telling why.
    virtual bool read(void *buffer, std::size_t n);
    bool readU8(std::uint8_t &v) { return read(&v, 1); }
    bool readU16(std::uint16_t &v);
    bool readU32(std::uint32_t &v);

    // False once a write of the current request has failed.
    virtual bool write(const void *bytes, std::size_t n);
    bool writeU8(std::uint8_t v) { return write(&v, 1); }
    bool writeU16(std::uint16_t v);
    bool writeU32(std::uint32_t v);
    bool replyFailed() const { return m_replyFailed; }
    // Why the reply failed: the reader has gone, or it has not read for 10 000 rounds.
    bool replyTimedOut() const { return m_replyTimedOut; }
    // A new request: its reply may be written again.
    void beginRequest() { m_replyFailed = m_replyTimedOut = false; }

    Failure failure() const { return m_failure; }

private:
    int m_readFd;
    int m_writeFd;
    Failure m_failure = Failure::None;
    bool m_replyFailed = false;
    bool m_replyTimedOut = false;
};
