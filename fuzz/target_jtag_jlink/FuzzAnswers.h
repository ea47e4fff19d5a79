#pragma once

// The input both sides of the J-Link fuzz target read: the target's operations and the library's
// answers take turns from it. The answering library exports kestrunFuzzJLinkUse to be handed it.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct JLinkFuzzInput
{
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() { return next() | next() << 8 | std::uint32_t(next()) << 16 | std::uint32_t(next()) << 24; }
    bool done() const { return at >= size; }
    void take(void *buffer, std::size_t count)
    {
        auto *out = static_cast<std::uint8_t *>(buffer);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = next();
    }
};

extern "C" {
typedef void (*JLinkFuzzUse)(JLinkFuzzInput *input);
}
