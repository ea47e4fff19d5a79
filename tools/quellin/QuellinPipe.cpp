#include "tools/quellin/QuellinPipe.h"

#include <cerrno>
#include <climits>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

long QuellinPipe::available()
{
    pollfd p{m_readFd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
        return 0;
    // Readable: bytes wait, or nothing will come again because the writer has gone.
    int n = 0;
    if (ioctl(m_readFd, FIONREAD, &n) == 0 && n > 0)
        return n;
    m_failure = Failure::Closed;
    return -1;
}

bool QuellinPipe::read(void *buffer, std::size_t n)
{
    auto *out = static_cast<unsigned char *>(buffer);
    std::size_t got = 0;
    int idle = 0;
    while (got < n) {
        pollfd p{m_readFd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            const ssize_t r = ::read(m_readFd, out + got, n - got);
            if (r > 0) {
                got += std::size_t(r);
                continue;
            }
            if (r < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            m_failure = Failure::Closed;
            return false;
        }
        if (++idle >= idleRoundLimit) {
            m_failure = Failure::TimedOut;
            return false;
        }
    }
    return true;
}

bool QuellinPipe::readU16(std::uint16_t &v)
{
    unsigned char b[2];
    if (!read(b, 2))
        return false;
    v = std::uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool QuellinPipe::readU32(std::uint32_t &v)
{
    unsigned char b[4];
    if (!read(b, 4))
        return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return true;
}

bool QuellinPipe::write(const void *bytes, std::size_t n)
{
    const auto *in = static_cast<const unsigned char *>(bytes);
    int idle = 0;
    while (n > 0 && !m_replyFailed) {
        // The descriptor is shared with the parent and stays blocking: a pipe that polls writable
        // takes PIPE_BUF bytes without blocking.
        pollfd p{m_writeFd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            m_replyFailed = true;
            break;
        }
        if (ready > 0 && (p.revents & POLLOUT)) {
            const ssize_t w = ::write(m_writeFd, in, n < PIPE_BUF ? n : PIPE_BUF);
            if (w > 0) {
                in += w;
                n -= std::size_t(w);
                idle = 0;
                continue;
            }
            if (w < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            m_replyFailed = true;
            break;
        }
        if (++idle >= idleRoundLimit) {
            m_replyFailed = m_replyTimedOut = true;
        }
    }
    return !m_replyFailed;
}

bool QuellinPipe::writeU16(std::uint16_t v)
{
    const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    return write(b, 2);
}

bool QuellinPipe::writeU32(std::uint32_t v)
{
    const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    return write(b, 4);
}
