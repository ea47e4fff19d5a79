#include "target/jtag/parallel/WigglerDriverLink.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

void putWord(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> 8 * i);
}

std::uint32_t getWord(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A request is code, input length, output length and flags (1: send no answer), then the input;
// the answer is status and returned length, then that many bytes.
class SocketLink : public WigglerDriverLink
{
public:
    static constexpr std::uint32_t CloseRequest = 0x9C406404;
    static constexpr std::uint32_t NoAnswer = 1;

    explicit SocketLink(int fd) : m_fd(fd) {}
    ~SocketLink() override { close(m_fd); }

    std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *returned) override
    {
        *returned = 0;
        if (m_broken)
            return WigglerLinkFailed;
        // A request without output goes unanswered (its callers look at no status), so it costs no
        // round trip. Closing waits, so the port is free afterwards.
        const bool answered = outLength != 0 || code == CloseRequest;
        m_buffer.resize(16 + inLength);
        putWord(m_buffer.data(), code);
        putWord(m_buffer.data() + 4, std::uint32_t(inLength));
        putWord(m_buffer.data() + 8, std::uint32_t(outLength));
        putWord(m_buffer.data() + 12, answered ? 0 : NoAnswer);
        if (inLength)
            std::memcpy(m_buffer.data() + 16, in, inLength);
        if (!sendAll(m_buffer.data(), m_buffer.size()))
            return fail();
        if (!answered)
            return 0;
        std::uint8_t answer[8];
        if (!receiveAll(answer, 8))
            return fail();
        const std::uint32_t status = getWord(answer), length = getWord(answer + 4);
        if (length > outLength)
            return fail();
        if (length && !receiveAll(out, length))
            return fail();
        *returned = length;
        return status;
    }

private:
    std::uint32_t fail()
    {
        m_broken = true;
        return WigglerLinkFailed;
    }
    bool sendAll(const std::uint8_t *p, std::size_t n)
    {
        while (n) {
            const ssize_t done = send(m_fd, p, n, MSG_NOSIGNAL);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            p += done;
            n -= std::size_t(done);
        }
        return true;
    }
    bool receiveAll(std::uint8_t *p, std::size_t n)
    {
        // The service answers within microseconds: look a while before sleeping on the socket.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (n) {
            ssize_t done = recv(m_fd, p, n, MSG_DONTWAIT);
            if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (std::chrono::steady_clock::now() < until)
                    continue;
                done = recv(m_fd, p, n, 0);
            }
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            p += done;
            n -= std::size_t(done);
        }
        return true;
    }

    int m_fd;
    bool m_broken = false;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace

std::string wendrikSocketPath()
{
    const QByteArray path = qgetenv("KESTRUN_WENDRIK_SOCKET");
    return path.isEmpty() ? std::string("/run/wendrik/Wendrik 1.16") : path.toStdString();
}

std::unique_ptr<WigglerDriverLink> openWendrikSocket()
{
    return openWendrikSocket(wendrikSocketPath());
}

std::unique_ptr<WigglerDriverLink> openWendrikSocket(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    // A service that refuses this user closes at once: ask for the version to find out.
    auto link = std::make_unique<SocketLink>(fd);
    std::uint8_t version[64];
    std::size_t returned = 0;
    if (link->request(0x9C406480, nullptr, 0, version, sizeof version, &returned) == WigglerDriverLink::WigglerLinkFailed)
        return nullptr;
    return link;
}
