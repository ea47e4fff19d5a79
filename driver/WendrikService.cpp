#include "driver/WendrikService.h"

#include "driver/WendrikChannel.h"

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

// A spinning wait's breath: lets a sibling hardware thread run.
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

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

bool readAll(int fd, std::uint8_t *buffer, std::size_t count)
{
    // Clients send their next request at once: look a while before sleeping on the socket.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    return transferAll(buffer, count, [&](std::uint8_t *at, std::size_t left) {
        for (;;) {
            const ssize_t n = recv(fd, at, left, MSG_DONTWAIT);
            if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return n;
            if (std::chrono::steady_clock::now() >= until)
                return recv(fd, at, left, 0);
        }
    });
}

bool writeAll(int fd, const std::uint8_t *buffer, std::size_t count)
{
    return transferAll(buffer, count, [&](const std::uint8_t *at, std::size_t left) {
        return send(fd, at, left, MSG_NOSIGNAL);
    });
}

bool discard(int fd, std::uint32_t count)
{
    std::uint8_t sink[4096];
    while (count) {
        const std::uint32_t n = count < sizeof sink ? count : std::uint32_t(sizeof sink);
        if (!readAll(fd, sink, n))
            return false;
        count -= n;
    }
    return true;
}

// The first header, with the channel's memfd when the client sends one (else -1).
bool readFirstHeader(int fd, std::uint8_t *header, int *passed)
{
    *passed = -1;
    iovec io{header, 16};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = recvmsg(fd, &m, MSG_WAITALL | MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    for (cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(passed, CMSG_DATA(c), sizeof(int));
    if (n > 0 && n < 16)
        return readAll(fd, header + n, std::size_t(16 - n));
    return n == 16;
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

bool WendrikService::peerAdmitted(int fd) const
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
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
        for (int fd : m_clientFds)
            shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : m_clients)
        if (t.joinable())
            t.join();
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
        if (!peerAdmitted(fd)) {
            ++m_refused;
            close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        m_clientFds.push_back(fd);
        m_clients.emplace_back([this, fd] { serve(fd); });
    }
}

void WendrikService::serveChannel(int fd, WendrikOpen &open, WendrikChannelLayout &c)
{
    std::vector<std::uint8_t> in, out;
    // A fresh channel counts from 0; the client may have raised its first request already.
    std::uint32_t seen = 0;
    for (;;) {
        // Look a while, then sleep; a client that went away ends the channel.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        std::uint32_t now;
        while ((now = c.request.load(std::memory_order_acquire)) == seen) {
            if (m_stop)
                return;
            if (std::chrono::steady_clock::now() < until) {
                spinPause();
                continue;
            }
            c.serviceWaits.store(1, std::memory_order_seq_cst);
            if (c.request.load(std::memory_order_seq_cst) == seen)
                wendrikFutexWait(c.request, seen, 100);
            c.serviceWaits.store(0, std::memory_order_relaxed);
            if (c.request.load(std::memory_order_acquire) == seen && clientGone(fd))
                return;
        }
        seen = now;
        // Everything is copied out first: the client may change the shared bytes meanwhile.
        const std::uint32_t code = c.code, inLength = c.inLength, outLength = c.outLength;
        std::size_t information = 0;
        WendrikStatus status = WendrikInvalidParameter;
        if (inLength <= WendrikChannelLayout::Capacity && outLength <= WendrikChannelLayout::Capacity) {
            in.assign(c.in, c.in + inLength);
            out.assign(outLength, 0);
            std::lock_guard<std::mutex> lock(m_requestMutex);
            status = open.control(code, in.data(), inLength, out.data(), outLength, &information);
        }
        std::memcpy(c.out, out.data(), information);
        c.status = status;
        c.information = std::uint32_t(information);
        c.answer.store(seen, std::memory_order_seq_cst);
        if (c.clientWaits.load(std::memory_order_seq_cst))
            wendrikFutexWake(c.answer);
    }
}

void WendrikService::serve(int fd)
{
    {
        auto open = std::make_unique<WendrikOpen>(m_driver);
        std::vector<std::uint8_t> in, out;
        for (bool first = true;; first = false) {
            std::uint8_t header[16];
            int passed = -1;
            if (first ? !readFirstHeader(fd, header, &passed) : !readAll(fd, header, sizeof header)) {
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
            std::uint8_t answer[8] = {};
            std::size_t information = 0;
            WendrikStatus status = WendrikInvalidParameter;
            if (inLength > MaximumBuffer || outLength > MaximumBuffer) {
                if (!discard(fd, inLength))
                    break;
            } else {
                in.assign(inLength, 0);
                if (!readAll(fd, in.data(), inLength))
                    break;
                out.assign(outLength, 0);
                std::lock_guard<std::mutex> lock(m_requestMutex);
                status = open->control(code, in.data(), inLength, out.data(), outLength, &information);
            }
            if (flags & NoAnswer)
                continue;
            wendrikPutWord(answer, status);
            wendrikPutWord(answer + 4, std::uint32_t(information));
            if (!writeAll(fd, answer, sizeof answer) || !writeAll(fd, out.data(), information))
                break;
        }
        // The open lets go of its port before the connection is gone.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        open.reset();
    }
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    m_clientFds.remove(fd);
    close(fd);
}
