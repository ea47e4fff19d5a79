#include "target/jtag/tests/model/RemoteBitbangServer.h"

#include "target/jtag/tests/model/JtagChainModel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <mutex>
#include <vector>

RemoteBitbangServer::RemoteBitbangServer(JtagChainModel &chain) : m_chain(chain) {}

RemoteBitbangServer::~RemoteBitbangServer()
{
    stop();
}

bool RemoteBitbangServer::start(std::uint16_t port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 1) != 0 || ::pipe2(m_wakeFd, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        stop();
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void RemoteBitbangServer::stop()
{
    m_stop = true;
    if (m_wakeFd[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd[1], &c, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int *fd : {&m_listenFd, &m_wakeFd[0], &m_wakeFd[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void RemoteBitbangServer::serve()
{
    while (!m_stop) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ++m_connections;
        serveClient(client);
        ::close(client);
    }
}

void RemoteBitbangServer::serveClient(int fd)
{
    std::vector<char> in(65536);
    std::vector<char> out;
    out.reserve(in.size());
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        const ssize_t n = ::read(fd, in.data(), in.size());
        if (n <= 0)
            return;
        bool quit = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_chain.mutex());
            for (ssize_t i = 0; i < n && !quit; ++i) {
                const char c = in[std::size_t(i)];
                ++m_commands;
                if (c >= '0' && c <= '7') {
                    const int v = c - '0';
                    const bool tck = v & 4;
                    if (tck && !m_tck)
                        m_chain.clock(v & 2, v & 1);
                    m_tck = tck;
                } else if (c == 'R') {
                    out.push_back(m_chain.tdo() ? '1' : '0');
                } else if (c >= 'r' && c <= 'u') {
                    const int v = c - 'r';
                    m_chain.setTrst(v & 2);
                    m_chain.setSrst(v & 1);
                } else if (c == 'B' || c == 'b') {
                    m_indicator = c == 'B';
                } else if (c == 'Q') {
                    quit = true;
                }
            }
        }
        std::size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t w = ::write(fd, out.data() + sent, out.size() - sent);
            if (w <= 0)
                return;
            sent += std::size_t(w);
        }
        out.clear();
        if (quit)
            return;
    }
}
