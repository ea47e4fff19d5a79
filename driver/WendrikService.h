#pragma once

#include "driver/WendrikDevice.h"

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

// The device served on a local stream socket: one connection is one open. A request is the code,
// the input length, the output length and flags (uint32 each, little-endian; flag 1: no answer)
// and the input bytes; the answer is the status (0, 87 or 170) and the information (uint32 each)
// and that many output bytes. A client may send further requests before it reads the answers of
// earlier ones: they run and are answered in order.
// Only root and members of the port devices' group get through (peer credentials); the socket is
// made group-accessible only.
struct WendrikChannelLayout;

class WendrikService
{
public:
    // Longest input and output of one request.
    static constexpr std::uint32_t MaximumBuffer = 1u << 20;
    static constexpr std::uint32_t NoAnswer = 1;
    // Connections served at once; further ones are refused.
    static constexpr std::size_t MaximumConnections = 64;

    WendrikService(WendrikDriver &driver, std::string socketPath, gid_t group);
    ~WendrikService();
    WendrikService(const WendrikService &) = delete;
    WendrikService &operator=(const WendrikService &) = delete;

    bool start(std::string *error);
    void stop();
    const std::string &socketPath() const { return m_path; }
    // Connections refused (credentials or too many at once), and those being served (the threads
    // of ended ones are given back here and at every new connection).
    std::uint64_t refused() const { return m_refused; }
    std::size_t connections();

    // The default socket: the device name in the service's runtime folder.
    static std::string defaultSocketPath();
    // Whether a peer with these credentials may use the device.
    static bool admits(uid_t uid, gid_t gid, const gid_t *groups, int groupCount, gid_t group);

private:
    struct Client
    {
        int fd = -1;
        std::thread thread;
        bool finished = false; // its thread is done but for returning
    };
    void acceptLoop();
    void serve(Client &client);
    // Joins the threads of connections that ended (the clients lock held).
    void reapClients();
    void serveChannel(int fd, WendrikOpen &open, WendrikChannelLayout &channel);
    bool peerAdmitted(int fd) const;

    WendrikDriver &m_driver;
    std::string m_path;
    gid_t m_group;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::mutex m_clientsMutex;
    std::list<Client> m_clients;
    std::mutex m_requestMutex; // one request at a time drives the ports
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_refused{0};
};
