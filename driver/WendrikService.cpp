#include "driver/WendrikService.h"

#include "driver/WendrikChannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#ifndef SO_PEERGROUPS
#define SO_PEERGROUPS 59
#endif

namespace {

// Moves count bytes through transfer(buffer, count), a recv or send that may move fewer, going on
// after a signal.
template <class Byte, class Transfer>
bool transferAll(Byte *buffer, std::size_t count, Transfer transfer)
{
    while (count) {
        const ssize_t n = transfer(buffer, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        count -= std::size_t(n);
    }
    return true;
}

bool writeAll(int fd, const std::uint8_t *buffer, std::size_t count)
{
    return transferAll(buffer, count, [&](const std::uint8_t *at, std::size_t left) {
        return send(fd, at, left, MSG_NOSIGNAL);
    });
}

// Answers gathered while further requests are already here, sent in one write before the reader
// would wait for more.
class AnswerWriter
{
public:
    explicit AnswerWriter(int fd) : m_fd(fd) { m_bytes.reserve(Limit); }
    bool add(std::uint32_t status, std::uint32_t information, const std::uint8_t *out)
    {
        std::uint8_t head[8];
        wendrikPutWord(head, status);
        wendrikPutWord(head + 4, information);
        m_bytes.insert(m_bytes.end(), head, head + 8);
        m_bytes.insert(m_bytes.end(), out, out + information);
        return m_bytes.size() < Limit || send();
    }
    bool send()
    {
        const bool ok = writeAll(m_fd, m_bytes.data(), m_bytes.size());
        m_bytes.clear();
        return ok;
    }
    bool pending() const { return !m_bytes.empty(); }

private:
    static constexpr std::size_t Limit = 64 * 1024;
    int m_fd;
    std::vector<std::uint8_t> m_bytes;
};

// Reads the requests through a buffer, so a run of small requests costs a system call or so; the
// gathered answers go out before it waits on the socket.
class RequestReader
{
public:
    RequestReader(int fd, AnswerWriter &answers) : m_fd(fd), m_answers(answers), m_buffer(64 * 1024) {}

    bool read(std::uint8_t *p, std::size_t n)
    {
        return m_buffer.read(p, n, [this](std::uint8_t *at, std::size_t left) { return receive(at, left); });
    }
    bool discard(std::uint32_t count)
    {
        std::uint8_t sink[4096];
        while (count) {
            const std::uint32_t n = count < sizeof sink ? count : std::uint32_t(sizeof sink);
            if (!read(sink, n))
                return false;
            count -= n;
        }
        return true;
    }

private:
    ssize_t receive(std::uint8_t *at, std::size_t left)
    {
        ssize_t n = recv(m_fd, at, left, MSG_DONTWAIT);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return n;
        // Nothing more has come: the client may be waiting for the answers.
        if (m_answers.pending() && !m_answers.send())
            return 0;
        return recv(m_fd, at, left, 0);
    }

    int m_fd;
    AnswerWriter &m_answers;
    WendrikStreamBuffer m_buffer;
};

// The first header, with the channel's memfd when the client sends one (else -1), complete within
// `limit` of the connection: a peer that sends nothing must not hold a connection for ever.
bool readFirstHeader(int fd, std::uint8_t *header, int *passed, std::chrono::milliseconds limit)
{
    *passed = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t got = 0;
    while (got < 16) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(std::min<std::int64_t>(left.count(), 60 * 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        iovec io{header + got, 16 - got};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        for (cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int))) {
                int received;
                std::memcpy(&received, CMSG_DATA(c), sizeof(int));
                // One descriptor is taken; any more sent with the header are closed.
                if (*passed < 0)
                    *passed = received;
                else
                    close(received);
            }
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

// Maps a client's channel: it must be a sealed memfd of the layout's size.
WendrikChannelLayout *mapChannel(int memfd)
{
    struct stat st{};
    const int seals = fcntl(memfd, F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(memfd, &st) != 0
        || std::size_t(st.st_size) < sizeof(WendrikChannelLayout))
        return nullptr;
    void *p = mmap(nullptr, sizeof(WendrikChannelLayout), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<WendrikChannelLayout *>(p);
}

// The client is gone when its socket reads end of file or fails.
bool clientGone(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    std::uint8_t byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0 || (p.revents & (POLLHUP | POLLERR));
}

// Whether something listens on the socket at address.
bool socketAnswers(const sockaddr_un &address)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

} // namespace

WendrikService::WendrikService(WendrikDriver &driver, std::string socketPath, gid_t group)
    : m_driver(driver), m_path(std::move(socketPath)), m_group(group)
{
}

WendrikService::~WendrikService()
{
    stop();
}

std::string WendrikService::defaultSocketPath()
{
    return std::string("/run/wendrik/") + WendrikDeviceName;
}

bool WendrikService::admits(uid_t uid, gid_t gid, const gid_t *groups, int groupCount, gid_t group)
{
    if (uid == 0 || gid == group)
        return true;
    for (int i = 0; i < groupCount; ++i)
        if (groups[i] == group)
            return true;
    return false;
}

bool WendrikService::peerAdmitted(int fd, uid_t *uid) const
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    *uid = cred.uid;
    std::vector<gid_t> groups(64);
    socklen_t groupBytes = socklen_t(groups.size() * sizeof(gid_t));
    if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &groupBytes) != 0) {
        if (errno == ERANGE) {
            groups.resize(groupBytes / sizeof(gid_t) + 1);
            groupBytes = socklen_t(groups.size() * sizeof(gid_t));
            if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &groupBytes) != 0)
                groupBytes = 0;
        } else {
            groupBytes = 0;
        }
    }
    return admits(cred.uid, cred.gid, groups.data(), int(groupBytes / sizeof(gid_t)), m_group);
}

bool WendrikService::start(std::string *error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_path.size() >= sizeof address.sun_path) {
        *error = "socket path too long: " + m_path;
        return false;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        *error = std::string("cannot create socket: ") + std::strerror(errno);
        return false;
    }
    // The device is made once: a service that answers on the path keeps it, a stale socket goes.
    if (socketAnswers(address)) {
        *error = m_path + " is served already";
        close(m_listen);
        m_listen = -1;
        return false;
    }
    unlink(m_path.c_str());
    // Nobody outside the group may connect, not even between bind and chmod.
    const mode_t old = umask(0117);
    const int bound = bind(m_listen, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    umask(old);
    if (bound != 0 || listen(m_listen, 8) != 0) {
        *error = "cannot listen on " + m_path + ": " + std::strerror(errno);
        return false;
    }
    // A service started by root hands the socket to the group; others keep their own group.
    if (chown(m_path.c_str(), uid_t(-1), m_group) != 0 && geteuid() == 0) {
        *error = "cannot give " + m_path + " to its group: " + std::strerror(errno);
        return false;
    }
    chmod(m_path.c_str(), 0660);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void WendrikService::stop()
{
    if (m_stop.exchange(true))
        return;
    if (m_wake[1] >= 0) {
        const char c = 0;
        (void)!write(m_wake[1], &c, 1);
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        for (Client &c : m_clients)
            if (!c.finished)
                shutdown(c.fd, SHUT_RDWR);
    }
    for (Client &c : m_clients)
        if (c.thread.joinable())
            c.thread.join();
    m_clients.clear();
    if (m_listen >= 0) {
        close(m_listen);
        unlink(m_path.c_str());
    }
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void WendrikService::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents || m_stop)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        uid_t uid = 0;
        if (!peerAdmitted(fd, &uid)) {
            ++m_refused;
            close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        reapClients();
        const auto ofUser = std::count_if(m_clients.begin(), m_clients.end(),
                                          [uid](const Client &c) { return c.uid == uid && !c.finished; });
        if (m_clients.size() >= MaximumConnections || std::size_t(ofUser) >= MaximumConnectionsPerUser) {
            ++m_refused;
            close(fd);
            continue;
        }
        m_clients.emplace_back();
        Client &client = m_clients.back();
        client.fd = fd;
        client.uid = uid;
        client.thread = std::thread([this, &client] { serve(client); });
    }
}

void WendrikChannelRunner::prefetch(const WendrikChannelLayout &c, std::uint32_t number, bool input) const
{
    const WendrikChannelLayout::Slot &slot = c.table[(number - 1) % WendrikChannelLayout::Slots];
    __builtin_prefetch(&slot);
    if (input && slot.inOffset < WendrikChannelLayout::Capacity)
        __builtin_prefetch(c.in + slot.inOffset);
}

void WendrikChannelRunner::run(WendrikOpen &open, WendrikChannelLayout &c, std::uint32_t number)
{
    using Channel = WendrikChannelLayout;
    const std::uint32_t index = (number - 1) % Channel::Slots;
    const Channel::Slot &slot = c.table[index];
    // Everything is copied out first: the client may change the shared bytes meanwhile.
    const std::uint32_t code = slot.code, inOffset = slot.inOffset, inLength = slot.inLength,
                        outOffset = slot.outOffset, outLength = slot.outLength, flags = slot.flags, mask = slot.mask,
                        value = slot.value;
    if (!(flags & Channel::Guarded))
        m_skipping = false;
    std::size_t information = 0;
    std::uint32_t status = WendrikInvalidParameter;
    if (m_skipping) {
        status = Channel::Skipped;
    } else if (std::uint64_t(inOffset) + inLength <= Channel::Capacity
               && std::uint64_t(outOffset) + outLength <= Channel::Capacity) {
        m_in.assign(c.in + inOffset, c.in + inOffset + inLength);
        std::uint8_t *out = c.out + outOffset;
        std::memset(out, 0, outLength);
        status = open.control(code, m_in.data(), inLength, out, outLength, &information);
        // A client that changes the word meanwhile misleads only itself.
        if ((flags & Channel::Checked)
            && (status != WendrikSuccess || information < 4 || (wendrikWord(out) & mask) != value))
            m_skipping = true;
    } else if (flags & Channel::Checked) {
        m_skipping = true;
    }
    if (flags & Channel::Wanted) {
        c.answers[index].status = status;
        c.answers[index].information = std::uint32_t(information);
    }
}

void WendrikService::serveChannel(int fd, WendrikOpen &open, WendrikChannelLayout &c)
{
    WendrikChannelRunner runner;
    // A fresh channel counts from 0; the client may have posted requests already.
    std::uint32_t seen = 0;
    for (;;) {
        // Look a while (a client that runs the next operation posts again soon after its
        // answers, and a wake-up on a busy machine can take longer), then sleep until there is
        // more; a client that went away ends the channel.
        std::uint32_t now;
        wendrikLookWhileMoving([&] { return c.request.load(std::memory_order_acquire) != seen || m_stop; },
                               [] { return 0; }, std::chrono::microseconds(2000));
        while ((now = c.request.load(std::memory_order_acquire)) == seen) {
            if (m_stop)
                return;
            c.serviceWaits.store(1, std::memory_order_seq_cst);
            if (c.request.load(std::memory_order_seq_cst) == seen)
                wendrikFutexWait(c.request, seen, 100);
            c.serviceWaits.store(0, std::memory_order_relaxed);
            if (c.request.load(std::memory_order_acquire) == seen && clientGone(fd))
                return;
        }
        // More than the slots hold were never posted: such a client ends its channel.
        if (now - seen > WendrikChannelLayout::Slots)
            return;
        // Every request posted so far, in order; the lock goes to other connections between them
        // only when they wait.
        std::lock_guard<WendrikRequestLock> lock(m_requestLock);
        while (seen != now) {
            if (m_stop)
                return;
            // The client wrote the slots and inputs ahead on its own processor: fetch them early.
            for (std::uint32_t k : {8u, 4u})
                if (now - seen > k)
                    runner.prefetch(c, seen + 1 + k, k == 4);
            runner.run(open, c, seen + 1);
            if (m_stop)
                return;
            ++seen;
            // Raised after every request: a client looking for its answer sees the service run.
            c.answer.store(seen, std::memory_order_seq_cst);
            if (c.clientWaits.load(std::memory_order_seq_cst) == seen)
                wendrikFutexWake(c.answer);
            m_requestLock.handOver();
        }
    }
}

void WendrikService::serve(Client &client)
{
    const int fd = client.fd;
    {
        auto open = std::make_unique<WendrikOpen>(m_driver);
        // A long request lets the other connections' requests in between its slices, and ends
        // when the service stops or its client has gone.
        open->jtag().betweenSlices = [this, fd] {
            m_requestLock.handOver();
            return !m_stop && !clientGone(fd);
        };
        AnswerWriter answers(fd);
        RequestReader reader(fd, answers);
        std::vector<std::uint8_t> in, out;
        in.reserve(4096);
        out.reserve(4096);
        for (bool first = true;; first = false) {
            std::uint8_t header[16];
            int passed = -1;
            if (first ? !readFirstHeader(fd, header, &passed, m_firstHeaderTime)
                      : !reader.read(header, sizeof header)) {
                if (passed >= 0)
                    close(passed);
                break;
            }
            if (first && wendrikWord(header) == WendrikChannelLayout::SetupCode
                && (wendrikWord(header + 12) & WendrikChannelLayout::SetupFlag)) {
                WendrikChannelLayout *channel = passed >= 0 ? mapChannel(passed) : nullptr;
                if (passed >= 0)
                    close(passed);
                std::uint8_t answer[8] = {};
                wendrikPutWord(answer, channel ? WendrikSuccess : WendrikInvalidParameter);
                if (!writeAll(fd, answer, sizeof answer))
                    break;
                if (channel) {
                    serveChannel(fd, *open, *channel);
                    munmap(channel, sizeof *channel);
                    break;
                }
                continue;
            }
            if (passed >= 0)
                close(passed);
            const std::uint32_t code = wendrikWord(header), inLength = wendrikWord(header + 4),
                                outLength = wendrikWord(header + 8), flags = wendrikWord(header + 12);
            std::size_t information = 0;
            WendrikStatus status = WendrikInvalidParameter;
            if (inLength > MaximumBuffer || outLength > MaximumBuffer) {
                if (!reader.discard(inLength))
                    break;
            } else {
                in.resize(inLength);
                if (!reader.read(in.data(), inLength))
                    break;
                out.assign(outLength, 0);
                std::lock_guard<WendrikRequestLock> lock(m_requestLock);
                status = open->control(code, in.data(), inLength, out.data(), outLength, &information);
                if (m_stop)
                    break;
            }
            if (flags & NoAnswer)
                continue;
            if (!answers.add(status, std::uint32_t(information), out.data()))
                break;
        }
        if (answers.pending())
            answers.send();
        // The open lets go of its port before the connection is gone.
        std::lock_guard<WendrikRequestLock> lock(m_requestLock);
        open.reset();
    }
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    close(fd);
    client.finished = true;
}

void WendrikService::reapClients()
{
    for (auto i = m_clients.begin(); i != m_clients.end();) {
        if (i->finished) {
            i->thread.join();
            i = m_clients.erase(i);
        } else {
            ++i;
        }
    }
}

std::size_t WendrikService::connections()
{
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    reapClients();
    return m_clients.size();
}
