#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class JtagChainModel;

// Serves a scan chain over the remote bit-bang protocol on a loopback TCP port, one client at a
// time: '0'-'7' set TCK, TMS and TDI (4, 2, 1; a rising TCK edge clocks the chain), 'R' answers
// TDO as '0' or '1', 'r'-'u' set TRST and SRST (2, 1 asserted), 'B' and 'b' the indicator, 'Q'
// ends the connection. The chain is driven under its mutex on the server's thread.
class RemoteBitbangServer
{
public:
    explicit RemoteBitbangServer(JtagChainModel &chain);
    ~RemoteBitbangServer();
    RemoteBitbangServer(const RemoteBitbangServer &) = delete;
    RemoteBitbangServer &operator=(const RemoteBitbangServer &) = delete;

    // Listens on 127.0.0.1 (port 0 picks a free one); false with error() set on failure.
    bool start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const { return m_port; }
    const std::string &error() const { return m_error; }

    bool indicator() const { return m_indicator; }
    std::uint64_t commands() const { return m_commands; }
    std::uint64_t connections() const { return m_connections; }

private:
    void serve();
    void serveClient(int fd);

    JtagChainModel &m_chain;
    int m_listenFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::string m_error;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_indicator{false};
    std::atomic<std::uint64_t> m_commands{0};
    std::atomic<std::uint64_t> m_connections{0};
    bool m_tck = false;
};
