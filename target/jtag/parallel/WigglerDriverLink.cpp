#include "target/jtag/parallel/WigglerDriverLink.h"

#include "driver/WendrikChannel.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

using Channel = WendrikChannelLayout;
static_assert(Channel::Skipped == WigglerDriverLink::Skipped, "one status for skipped requests");

void putWord(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> 8 * i);
}

std::uint32_t getWord(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Where a posted request's answer goes.
struct Pending
{
    std::uint32_t number;
    std::uint8_t *out;
    std::size_t outLength;
    std::size_t outOffset;
    std::size_t *returned;
    std::uint32_t *status;

    void fail() const
    {
        if (returned)
            *returned = 0;
        if (status)
            *status = WigglerDriverLink::WigglerLinkFailed;
    }
};

// What both roads share: a request is posted and then waited for.
class PipelinedLink : public WigglerDriverLink
{
public:
    PipelinedLink() { m_pending.reserve(256); }

    std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *returned) override
    {
        std::uint32_t status = WigglerLinkFailed;
        post(code, in, inLength, out, outLength, returned, &status);
        flush();
        return status;
    }

protected:
    // Everything still waiting (from the first not filled in) fails; the link is broken from now on.
    void failPending(std::size_t from = 0)
    {
        m_broken = true;
        for (std::size_t i = from; i < m_pending.size(); ++i)
            m_pending[i].fail();
        m_pending.clear();
    }
    static bool wanted(const std::uint8_t *out, std::size_t outLength, const std::size_t *returned,
                       const std::uint32_t *status)
    {
        return (out && outLength) || returned || status;
    }

    bool m_broken = false;
    std::vector<Pending> m_pending;
};

// Over the socket: a request is code, input length, output length and flags (1: send no answer),
// then the input, in one write; the answer is status and returned length, then that many bytes.
// Requests whose answers are not wanted go unanswered; the others' answers are read in order when
// they are needed, or when enough are owed that the socket's buffers could fill up.
class SocketLink : public PipelinedLink
{
public:
    static constexpr std::uint32_t NoAnswer = 1;
    // Answers owed at most, in bytes and in number: each answer the service writes alone takes a
    // buffer of its own, and a service that cannot write stops reading.
    static constexpr std::size_t AnswerBudget = 32 * 1024, AnswersOwed = 64;

    explicit SocketLink(int fd) : m_fd(fd), m_received(64 * 1024) { m_buffer.reserve(4096); }
    ~SocketLink() override { close(m_fd); }

    void post(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
              std::size_t outLength, std::size_t *returned, std::uint32_t *status) override
    {
        const Pending p{0, out, outLength, 0, returned, status};
        if (!m_broken && inLength <= 0xFFFFFFFFu && outLength <= 0xFFFFFFFFu) {
            const bool answered = wanted(out, outLength, returned, status);
            if (answered && !m_pending.empty()
                && (m_owed + 8 + outLength > AnswerBudget || m_pending.size() >= AnswersOwed))
                flush();
            m_buffer.resize(16 + inLength);
            putWord(m_buffer.data(), code);
            putWord(m_buffer.data() + 4, std::uint32_t(inLength));
            putWord(m_buffer.data() + 8, std::uint32_t(outLength));
            putWord(m_buffer.data() + 12, answered ? 0 : NoAnswer);
            if (inLength)
                std::memcpy(m_buffer.data() + 16, in, inLength);
            if (!m_broken && sendAll(m_buffer.data(), m_buffer.size())) {
                if (answered) {
                    m_pending.push_back(p);
                    m_owed += 8 + outLength;
                }
                return;
            }
        }
        failPending();
        p.fail();
    }

    void flush() override
    {
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            const Pending &p = m_pending[i];
            std::uint8_t answer[8];
            if (!receiveAll(answer, 8)) {
                m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(i));
                failPending();
                return;
            }
            const std::uint32_t status = getWord(answer), length = getWord(answer + 4);
            if (!p.out && length)
                m_scratch.resize(length);
            if (length > p.outLength || (length && !receiveAll(p.out ? p.out : m_scratch.data(), length))) {
                m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(i));
                failPending();
                return;
            }
            if (p.returned)
                *p.returned = length;
            if (p.status)
                *p.status = status;
        }
        m_pending.clear();
        m_owed = 0;
    }

private:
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
    // Reads through a buffer: a run of answers usually comes in one read.
    bool receiveAll(std::uint8_t *p, std::size_t n)
    {
        return m_received.read(p, n, [this](std::uint8_t *at, std::size_t left) { return recv(m_fd, at, left, 0); });
    }

    int m_fd;
    std::size_t m_owed = 0;
    std::vector<std::uint8_t> m_buffer;
    WendrikStreamBuffer m_received;
    std::vector<std::uint8_t> m_scratch;
};

// Through the service's shared channel (its layout in WendrikChannel.h): posting costs no system
// call while the service is busy; only waiting for an answer may sleep.
class ChannelLink : public PipelinedLink
{
public:
    // While gathering, the service is woken once this many posts wait for it.
    static constexpr std::uint32_t GatheredPosts = 32;
    // How long before the service's end of what was posted a waiting client stops sleeping and
    // looks for the answers itself: a wake-up on a busy machine may take about that long, and the
    // replay of a 10 KiB read through the core's answers takes less.
    static constexpr double WakeMargin = 1e-3;

    ChannelLink(int fd, Channel *channel) : m_fd(fd), m_c(*channel) {}
    ~ChannelLink() override
    {
        munmap(&m_c, sizeof m_c);
        close(m_fd);
    }

    void post(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
              std::size_t outLength, std::size_t *returned, std::uint32_t *status) override
    {
        Pending p{0, out, outLength, 0, returned, status};
        const bool checked = m_checked;
        m_checked = false;
        if (m_broken) {
            p.fail();
            return;
        }
        if (inLength > Channel::Capacity || outLength > Channel::Capacity) {
            if (returned)
                *returned = 0;
            if (status)
                *status = 87;
            return;
        }
        // Slots and space are reused once everything posted is answered.
        if (m_posted - m_answered >= Channel::Slots || m_inUsed + inLength > Channel::Capacity
            || m_outUsed + outLength > Channel::Capacity) {
            flush();
            if (m_broken) {
                p.fail();
                return;
            }
        }
        const std::uint32_t number = ++m_posted;
        Channel::Slot &slot = m_c.table[(number - 1) % Channel::Slots];
        slot.code = code;
        slot.inOffset = std::uint32_t(m_inUsed);
        slot.inLength = std::uint32_t(inLength);
        slot.outOffset = std::uint32_t(m_outUsed);
        slot.outLength = std::uint32_t(outLength);
        const bool answered = wanted(out, outLength, returned, status);
        slot.flags = (answered ? Channel::Wanted : 0) | (m_guarding ? Channel::Guarded : 0)
                     | (checked ? Channel::Checked : 0);
        slot.mask = m_mask;
        slot.value = m_value;
        if (inLength)
            std::memcpy(m_c.in + m_inUsed, in, inLength);
        p.number = number;
        p.outOffset = m_outUsed;
        m_inUsed += (inLength + 7) & ~std::size_t(7);
        m_outUsed += (outLength + 7) & ~std::size_t(7);
        m_c.request.store(number, std::memory_order_release);
        if (!m_gathering || ++m_unwoken >= GatheredPosts) {
            m_unwoken = 0;
            wakeService();
        }
        if (answered)
            m_pending.push_back(p);
    }

    void gather(bool on) override
    {
        m_gathering = on;
        if (!on && m_unwoken) {
            m_unwoken = 0;
            wakeService();
        }
    }
    bool speculates() const override { return true; }
    void expect(std::uint32_t mask, std::uint32_t value) override
    {
        m_checked = true;
        m_mask = mask;
        m_value = value;
    }
    void guard(bool on) override { m_guarding = on; }

    std::size_t settle(std::size_t n) override
    {
        m_unwoken = 0;
        wakeService();
        n = std::min(n, m_pending.size());
        // Nothing is filled in before the service is near the end of what was posted: from there
        // on no answer is waited for long.
        if (!m_broken && m_posted - m_c.answer.load(std::memory_order_acquire) > nearEnd()
            && !waitFor(m_posted - nearEnd())) {
            failPending(m_settled);
            m_settled = 0;
        }
        while (!m_broken) {
            fillIn();
            if (m_settled >= n)
                return m_settled;
            if (!waitFor(m_pending[n - 1].number)) {
                failPending(m_settled);
                m_settled = 0;
            }
        }
        return std::size_t(-1);
    }

    void flush() override
    {
        m_unwoken = 0;
        wakeService();
        if (m_broken || !waitFor(m_posted)) {
            failPending(m_settled);
            m_settled = 0;
            return;
        }
        fillIn();
        m_pending.clear();
        m_settled = 0;
        m_answered = m_posted;
        m_inUsed = m_outUsed = 0;
    }

private:
    void wakeService()
    {
        // Against the service's look at request before it sleeps.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_c.serviceWaits.load(std::memory_order_relaxed))
            wendrikFutexWake(m_c.request);
    }
    static bool reached(std::uint32_t now, std::uint32_t number) { return std::int32_t(now - number) >= 0; }
    // Copies out the answers that have come, in order.
    void fillIn()
    {
        const std::uint32_t now = m_c.answer.load(std::memory_order_acquire);
        for (; m_settled < m_pending.size() && reached(now, m_pending[m_settled].number); ++m_settled) {
            const Pending &p = m_pending[m_settled];
            const Channel::Answer &a = m_c.answers[(p.number - 1) % Channel::Slots];
            const std::size_t length = std::min<std::size_t>(a.information, p.outLength);
            if (length && p.out)
                std::memcpy(p.out, m_c.out + p.outOffset, length);
            if (p.returned)
                *p.returned = length;
            if (p.status)
                *p.status = a.status;
        }
    }
    // Requests the service runs in WakeMargin, as last seen (a few microseconds each on the
    // simulated port, far more on a real one).
    std::uint32_t nearEnd() const { return std::uint32_t(std::clamp(WakeMargin / m_secondsPerRequest, 16.0, 4096.0)); }
    void learnPace(std::uint32_t answered, std::chrono::steady_clock::duration took)
    {
        if (answered >= 64)
            m_secondsPerRequest = std::chrono::duration<double>(took).count() / answered;
    }
    // Sleeps until the service has answered up to number (or the wait times out).
    void sleepUntil(std::uint32_t number)
    {
        // Woken for that answer only, not for every one before it.
        m_c.clientWaits.store(number, std::memory_order_seq_cst);
        const std::uint32_t now = m_c.answer.load(std::memory_order_seq_cst);
        if (!reached(now, number))
            wendrikFutexWait(m_c.answer, now, 100);
        m_c.clientWaits.store(0, std::memory_order_relaxed);
    }
    // Waits until number is answered; false when the service has gone. Far from the end of what
    // was posted the client sleeps (taking no processor from a busy machine) until it is near;
    // from there it looks while the service moves.
    bool waitFor(std::uint32_t number)
    {
        for (;;) {
            const std::uint32_t now = m_c.answer.load(std::memory_order_acquire);
            if (reached(now, number))
                return true;
            if (m_posted - now > nearEnd()) {
                const auto slept = std::chrono::steady_clock::now();
                sleepUntil(m_posted - nearEnd());
                learnPace(m_c.answer.load(std::memory_order_relaxed) - now,
                          std::chrono::steady_clock::now() - slept);
            } else {
                if (wendrikLookWhileMoving([&] { return reached(m_c.answer.load(std::memory_order_acquire), number); },
                                           [&] { return m_c.answer.load(std::memory_order_relaxed); },
                                           std::chrono::microseconds(10)))
                    return true;
                sleepUntil(number);
            }
            if (m_c.answer.load(std::memory_order_acquire) == now && serviceGone())
                return false;
        }
    }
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
    std::uint32_t m_posted = 0, m_answered = 0;
    std::size_t m_inUsed = 0, m_outUsed = 0;
    bool m_gathering = false;
    std::uint32_t m_unwoken = 0;
    std::size_t m_settled = 0; // pending entries filled in
    double m_secondsPerRequest = 5e-6;
    bool m_guarding = false, m_checked = false;
    std::uint32_t m_mask = 0, m_value = 0;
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
