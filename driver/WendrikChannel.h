#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The shared request channel a client may hand the service: a memfd sealed against shrinking,
// sent over the socket with the first message (code 0, flag 2). One request at a time: the
// client writes the fields and the input and raises request; the service copies them out, runs
// the request, writes status, information and output and sets answer to request. A side that
// finds nothing to do looks a while, then sleeps on the counter's futex with its waits flag set.
struct WendrikChannelLayout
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
static_assert(sizeof(std::atomic<std::uint32_t>) == 4, "futex words");
static_assert(offsetof(WendrikChannelLayout, in) == 64, "the input after the 64-byte head");

// Futex wait (with a time-out in milliseconds) and wake on a word of a shared mapping.
void wendrikFutexWait(std::atomic<std::uint32_t> &word, std::uint32_t value, int milliseconds);
void wendrikFutexWake(std::atomic<std::uint32_t> &word);
