#include "target/jtag/parallel/WigglerDriverLink.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <vector>

// A spinning wait's breath: lets a sibling hardware thread run.
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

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
    // Moves n bytes through transfer(p, n), a send or recv that may move fewer, going on after a
    // signal.
    template <class Byte, class Transfer>
    static bool moveAll(Byte *p, std::size_t n, Transfer transfer)
    {
        while (n) {
            const ssize_t done = transfer(p, n);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            p += done;
            n -= std::size_t(done);
        }
        return true;
    }
    bool sendAll(const std::uint8_t *p, std::size_t n)
    {
        return moveAll(p, n, [&](const std::uint8_t *at, std::size_t left) { return send(m_fd, at, left, MSG_NOSIGNAL); });
    }
    bool receiveAll(std::uint8_t *p, std::size_t n)
    {
        // The service answers within microseconds: look a while before sleeping on the socket.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        return moveAll(p, n, [&](std::uint8_t *at, std::size_t left) {
            for (;;) {
                const ssize_t done = recv(m_fd, at, left, MSG_DONTWAIT);
                if (done >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    return done;
                if (std::chrono::steady_clock::now() >= until)
                    return recv(m_fd, at, left, 0);
            }
        });
    }

    int m_fd;
    bool m_broken = false;
    std::vector<std::uint8_t> m_buffer;
};

// The service's shared request channel (its layout as the service reads it): one request at a
// time, raised by request and answered by answer; a side with nothing to do sleeps on the futex
// of the counter it waits for, with its waits flag set.
struct Channel
{
    static constexpr std::uint32_t SetupCode = 0, SetupFlag = 2;
    static constexpr std::uint32_t Capacity = 1u << 20;
    std::atomic<std::uint32_t> request;
    std::atomic<std::uint32_t> answer;
    std::atomic<std::uint32_t> clientWaits;
    std::atomic<std::uint32_t> serviceWaits;
    std::uint32_t code, inLength, outLength, flags;
    std::uint32_t status, information;
    std::uint8_t reserved[24];
    std::uint8_t in[Capacity];
    std::uint8_t out[Capacity];
};
static_assert(offsetof(Channel, in) == 64, "the input after the 64-byte head");

void futexWait(std::atomic<std::uint32_t> &word, std::uint32_t value, int milliseconds)
{
    timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT, value, &t, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t> &word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

class ChannelLink : public WigglerDriverLink
{
public:
    ChannelLink(int fd, Channel *channel) : m_fd(fd), m_c(*channel) {}
    ~ChannelLink() override
    {
        munmap(&m_c, sizeof m_c);
        close(m_fd);
    }

    std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *returned) override
    {
        *returned = 0;
        if (m_broken)
            return WigglerLinkFailed;
        if (inLength > Channel::Capacity || outLength > Channel::Capacity)
            return 87;
        m_c.code = code;
        m_c.inLength = std::uint32_t(inLength);
        m_c.outLength = std::uint32_t(outLength);
        m_c.flags = 0;
        if (inLength)
            std::memcpy(m_c.in, in, inLength);
        const std::uint32_t seq = ++m_sequence;
        m_c.request.store(seq, std::memory_order_seq_cst);
        if (m_c.serviceWaits.load(std::memory_order_seq_cst))
            futexWake(m_c.request);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (m_c.answer.load(std::memory_order_acquire) != seq) {
            if (std::chrono::steady_clock::now() < until) {
                spinPause();
                continue;
            }
            m_c.clientWaits.store(1, std::memory_order_seq_cst);
            const std::uint32_t now = m_c.answer.load(std::memory_order_seq_cst);
            if (now != seq)
                futexWait(m_c.answer, now, 100);
            m_c.clientWaits.store(0, std::memory_order_relaxed);
            if (m_c.answer.load(std::memory_order_acquire) != seq && serviceGone()) {
                m_broken = true;
                return WigglerLinkFailed;
            }
        }
        const std::size_t length = std::min<std::size_t>(m_c.information, outLength);
        if (length)
            std::memcpy(out, m_c.out, length);
        *returned = length;
        return m_c.status;
    }

private:
    bool serviceGone() const
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            return false;
        std::uint8_t byte;
        return recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0 || (p.revents & (POLLHUP | POLLERR));
    }

    int m_fd;
    Channel &m_c;
    std::uint32_t m_sequence = 0;
    bool m_broken = false;
};

// Hands the service a shared channel; null (the socket then carries the requests) when it will
// not take one.
Channel *offerChannel(int fd)
{
    const int memfd = int(syscall(SYS_memfd_create, "wendrik", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (memfd < 0)
        return nullptr;
    void *p = MAP_FAILED;
    if (ftruncate(memfd, sizeof(Channel)) == 0 && fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) == 0)
        p = mmap(nullptr, sizeof(Channel), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0);
    if (p == MAP_FAILED) {
        close(memfd);
        return nullptr;
    }
    std::uint8_t header[16] = {};
    putWord(header + 12, Channel::SetupFlag);
    iovec io{header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr *c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &memfd, sizeof(int));
    std::uint8_t answer[8];
    const bool sent = sendmsg(fd, &m, MSG_NOSIGNAL) == ssize_t(sizeof header);
    close(memfd);
    if (sent && recv(fd, answer, sizeof answer, MSG_WAITALL) == ssize_t(sizeof answer) && getWord(answer) == 0)
        return static_cast<Channel *>(p);
    munmap(p, sizeof(Channel));
    return nullptr;
}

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

std::unique_ptr<WigglerDriverLink> openWendrikSocket(const std::string &path, bool sharedChannel)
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
    std::unique_ptr<WigglerDriverLink> link;
    if (Channel *channel = sharedChannel ? offerChannel(fd) : nullptr)
        link = std::make_unique<ChannelLink>(fd, channel);
    else
        link = std::make_unique<SocketLink>(fd);
    std::uint8_t version[64];
    std::size_t returned = 0;
    if (link->request(0x9C406480, nullptr, 0, version, sizeof version, &returned) == WigglerDriverLink::WigglerLinkFailed)
        return nullptr;
    return link;
}
