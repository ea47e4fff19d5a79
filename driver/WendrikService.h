#pragma once

#include "driver/WendrikDevice.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The device served on a local stream socket: one connection is one open. A request is the code,
// the input length, the output length and flags (uint32 each, little-endian; flag 1: no answer)
// and the input bytes; the answer is the status (0, 87 or 170) and the information (uint32 each)
// and that many output bytes. A client may send further requests before it reads the answers of
// earlier ones: they run and are answered in order.
// Only root and members of the port devices' group get through (peer credentials); the socket is
// made group-accessible only.
struct WendrikChannelLayout;

// The lock a request holds while it drives the ports. A long request hands it over between its
// slices to a connection waiting for it: a plain mutex would let the holder take it straight back
// before the woken waiter runs, and the waiter could starve for as long as the request lasts.
class WendrikRequestLock
{
public:
    void lock()
    {
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        m_mutex.lock();
        m_waiting.fetch_sub(1, std::memory_order_relaxed);
        m_taken.fetch_add(1, std::memory_order_release);
    }
    void unlock() { m_mutex.unlock(); }
    // While held: when another thread waits, lets it go first, then holds the lock again.
    void handOver()
    {
        if (!m_waiting.load(std::memory_order_relaxed))
            return;
        const std::uint64_t taken = m_taken.load(std::memory_order_relaxed);
        m_mutex.unlock();
        while (m_taken.load(std::memory_order_acquire) == taken && m_waiting.load(std::memory_order_relaxed))
            std::this_thread::yield();
        lock();
    }

private:
    std::mutex m_mutex;
    std::atomic<int> m_waiting{0};
    std::atomic<std::uint64_t> m_taken{0};
};

// Runs the requests of a shared channel (WendrikChannel.h) on an open, one number at a time, and
// keeps what passes from request to request: whether guarded requests are being skipped.
class WendrikChannelRunner
{
public:
    // Request number (from 1): copied out of its slot, run or skipped, answered in its record.
    void run(WendrikOpen &open, WendrikChannelLayout &channel, std::uint32_t number);
    // Brings a later request's slot (and input) towards this processor.
    void prefetch(const WendrikChannelLayout &channel, std::uint32_t number, bool input) const;

private:
    bool m_skipping = false;
    std::vector<std::uint8_t> m_in;
};

class WendrikService
{
public:
    // Longest input and output of one request.
    static constexpr std::uint32_t MaximumBuffer = 1u << 20;
    static constexpr std::uint32_t NoAnswer = 1;
    // Connections served at once; further ones are refused.
    static constexpr std::size_t MaximumConnections = 64;
    // Connections one user may hold at once, so that one user's connections, however idle, never
    // shut the others out; further ones of that user are refused.
    static constexpr std::size_t MaximumConnectionsPerUser = MaximumConnections / 4;
    // A connection whose first header is not complete this long after it was accepted is closed.
    static constexpr std::chrono::milliseconds FirstHeaderTime{5000};

    WendrikService(WendrikDriver &driver, std::string socketPath, gid_t group);
    ~WendrikService();
    WendrikService(const WendrikService &) = delete;
    WendrikService &operator=(const WendrikService &) = delete;

    bool start(std::string *error);
    void stop();
    const std::string &socketPath() const { return m_path; }
    // Connections refused (credentials, too many at once or of one user), and those being served (the threads
    // of ended ones are given back here and at every new connection).
    std::uint64_t refused() const { return m_refused; }
    std::size_t connections();
    // For tests: a shorter wait for the first header (before start).
    void setFirstHeaderTime(std::chrono::milliseconds time) { m_firstHeaderTime = time; }

    // The default socket: the device name in the service's runtime folder.
    static std::string defaultSocketPath();
    // Whether a peer with these credentials may use the device.
    static bool admits(uid_t uid, gid_t gid, const gid_t *groups, int groupCount, gid_t group);

private:
    struct Client
    {
        int fd = -1;
        uid_t uid = 0;
        std::thread thread;
        bool finished = false; // its thread is done but for returning
    };
    void acceptLoop();
    void serve(Client &client);
    // Joins the threads of connections that ended (the clients lock held).
    void reapClients();
    void serveChannel(int fd, WendrikOpen &open, WendrikChannelLayout &channel);
    // Whether the peer may use the device; its user goes to uid.
    bool peerAdmitted(int fd, uid_t *uid) const;

    WendrikDriver &m_driver;
    std::string m_path;
    gid_t m_group;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::mutex m_clientsMutex;
    std::list<Client> m_clients;
    WendrikRequestLock m_requestLock; // one request at a time drives the ports
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_refused{0};
    std::chrono::milliseconds m_firstHeaderTime = FirstHeaderTime;
};
