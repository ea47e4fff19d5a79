#pragma once

#include <linux/futex.h>
#include <sys/types.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// The shared request channel a client may hand the service: a memfd sealed against shrinking,
// sent over the socket with the first message (code 0, flag 2). Both sides include this header.
// Requests are numbered from 1; request n is described by slot (n - 1) % Slots and answered in
// the answer record of the same index; its input and output lie in the areas at the slot's
// offsets. The client fills slots and input and raises request to the last number it posted; the
// service runs them in order, writes output, and status and information where the slot wants
// them, and raises answer to each number it finished. The client may post more before it looks at
// any answer; it reuses slots and area space only once everything posted is answered. A side that
// finds nothing to do looks only while the other is seen to move (wendrikLookWhileMoving), then
// sleeps on the counter's futex: the service with serviceWaits set, the client with clientWaits
// holding the number it waits for (the service wakes it for that answer only).
//
// Posting ahead of an answer the client would look at: a checked request compares the first word
// of its output, masked, with the value the client expects; once one does not match, the service
// skips the guarded requests that follow (answering them Skipped, without output) until an
// unguarded request comes. The client then carries on from the checked request's real answer.
struct WendrikChannelLayout
{
    static constexpr std::uint32_t SetupCode = 0, SetupFlag = 2;
    static constexpr std::uint32_t Capacity = 1u << 20;
    static constexpr std::uint32_t Slots = 8192;
    // Slot flags.
    static constexpr std::uint32_t Wanted = 1, Guarded = 2, Checked = 4;
    static constexpr std::uint32_t Skipped = 0xFFFFFFFE;

    struct Slot
    {
        std::uint32_t code, inOffset, inLength, outOffset, outLength;
        std::uint32_t flags;
        std::uint32_t mask, value; // of a checked request
    };
    // Written by the service only, apart from the slots the client writes.
    struct Answer
    {
        std::uint32_t status, information;
    };

    // The client's words and the service's on cache lines of their own.
    alignas(64) std::atomic<std::uint32_t> request;
    std::atomic<std::uint32_t> serviceWaits;
    alignas(64) std::atomic<std::uint32_t> answer;
    std::atomic<std::uint32_t> clientWaits;
    alignas(64) Slot table[Slots]; // not "slots": a macro where Qt is about
    alignas(64) Answer answers[Slots];
    std::uint8_t in[Capacity];
    std::uint8_t out[Capacity];
};
static_assert(sizeof(std::atomic<std::uint32_t>) == 4, "futex words");
static_assert(offsetof(WendrikChannelLayout, answer) == 64 && offsetof(WendrikChannelLayout, table) == 128,
              "the slot table after the two 64-byte head lines");

// Futex wait (with a time-out in milliseconds) and wake on a word of a shared mapping.
inline void wendrikFutexWait(std::atomic<std::uint32_t> &word, std::uint32_t value, int milliseconds)
{
    timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT, value, &t, nullptr, 0);
}

inline void wendrikFutexWake(std::atomic<std::uint32_t> &word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

// Looks for ready() before the caller sleeps, for as long as progress() (a counter of the other
// side's) keeps moving, or for still at first: spinning pays only while the other side is
// running; on a busy machine it may be waiting for this processor, so after the first few
// microseconds each look gives way to anything else that would run here.
template <class Ready, class Progress>
bool wendrikLookWhileMoving(Ready ready, Progress progress, std::chrono::microseconds still)
{
    const auto start = std::chrono::steady_clock::now();
    auto moved = start;
    auto mark = progress();
    for (;;) {
        if (ready())
            return true;
        const auto at = std::chrono::steady_clock::now();
        if (at - start > std::chrono::microseconds(20))
            std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
        else
            __builtin_ia32_pause();
#endif
        const auto p = progress();
        if (p != mark) {
            mark = p;
            moved = at;
        } else if (at - moved > still) {
            return false;
        }
    }
}

// A socket stream read through a buffer, so a run of small messages costs about one system call.
// The receive function is called like recv on the buffer whenever it is empty; with a large
// enough request the bytes go straight to their place instead.
class WendrikStreamBuffer
{
public:
    // Left uninitialised: only what was received is read from it.
    explicit WendrikStreamBuffer(std::size_t size) : m_buffer(new std::uint8_t[size]), m_size(size) {}

    template <class Receive>
    bool read(std::uint8_t *p, std::size_t n, Receive &&receive)
    {
        while (n) {
            if (m_at == m_end) {
                const bool direct = n >= m_size;
                const ssize_t got = direct ? receive(p, n) : receive(m_buffer.get(), m_size);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                if (direct) {
                    p += got;
                    n -= std::size_t(got);
                    continue;
                }
                m_at = 0;
                m_end = std::size_t(got);
            }
            const std::size_t k = std::min(n, m_end - m_at);
            std::memcpy(p, m_buffer.get() + m_at, k);
            m_at += k;
            p += k;
            n -= k;
        }
        return true;
    }

private:
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_size;
    std::size_t m_at = 0, m_end = 0;
};
