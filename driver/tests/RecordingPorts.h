#pragma once

#include "driver/WendrikDevice.h"

#include <cstring>
#include <deque>
#include <vector>

// A port that records every access; status reads answer from a queue (then a fixed value).
struct RecordingPort : WendrikPort
{
    std::vector<std::uint8_t> writes;
    unsigned reads = 0;
    std::uint8_t readBack = 0;
    std::deque<std::uint8_t> statuses;
    std::uint8_t status = 0x80;

    void writeData(std::uint8_t value) override { writes.push_back(value); }
    std::uint8_t readData() override { return readBack; }
    std::uint8_t readStatus() override
    {
        ++reads;
        if (statuses.empty())
            return status;
        const std::uint8_t s = statuses.front();
        statuses.pop_front();
        return s;
    }
    std::uint32_t baseAddress() const override { return 0x378; }
};

// Hands out one recording port (parport 0) that stays readable after the open lets go.
struct RecordingPorts : WendrikPortProvider
{
    struct Handle : WendrikPort
    {
        RecordingPort &p;
        explicit Handle(RecordingPort &p) : p(p) {}
        void writeData(std::uint8_t v) override { p.writeData(v); }
        std::uint8_t readData() override { return p.readData(); }
        std::uint8_t readStatus() override { return p.readStatus(); }
        std::uint32_t baseAddress() const override { return p.baseAddress(); }
    };
    RecordingPort port;
    Claim claim(unsigned index, bool, std::unique_ptr<WendrikPort> &out) override
    {
        if (index != 0)
            return Claim::Invalid;
        out = std::make_unique<Handle>(port);
        return Claim::Claimed;
    }
};

inline std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> list)
{
    std::vector<std::uint8_t> b(list.size() * 4);
    std::size_t i = 0;
    for (std::uint32_t w : list)
        wendrikPutWord(b.data() + 4 * i++, w);
    return b;
}

// The connect input: options and the port name.
inline std::vector<std::uint8_t> connectInput(std::uint8_t flags, std::uint8_t repeat, std::uint32_t irBefore = 0,
                                              std::uint32_t irAfter = 0, std::uint32_t drBefore = 0,
                                              std::uint32_t drAfter = 0, const char *port = "LPT1")
{
    std::vector<std::uint8_t> b = words({std::uint32_t(flags | repeat << 8), irBefore, irAfter, drBefore, drAfter});
    b.resize(31, 0);
    std::memcpy(b.data() + 20, port, std::strlen(port));
    return b;
}

// Runs one request with buffers of the given sizes; returns the status, output in out.
inline WendrikStatus request(WendrikOpen &open, std::uint32_t code, const std::vector<std::uint8_t> &in,
                             std::size_t outLength = 0, std::vector<std::uint8_t> *out = nullptr,
                             std::size_t *information = nullptr)
{
    std::vector<std::uint8_t> buffer(outLength + 1, 0xEE);
    std::size_t info = 0;
    const WendrikStatus s = open.control(code, in.data(), in.size(), buffer.data(), outLength, &info);
    buffer.resize(info);
    if (out)
        *out = buffer;
    if (information)
        *information = info;
    return s;
}
