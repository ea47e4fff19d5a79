// The server's request loop over a request stream in memory: requests a client may send damaged
// cost what they ask for and leave the server serving.
#include "target/sim/include/QuellinMemoryInterface.h"
#include "tools/quellin/QuellinImpl2.h"
#include "tools/quellin/QuellinPipe.h"
#include "tools/quellin/QuellinServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// 64 KiB of RAM at 0, little-endian.
class Ram final : public QuellinMemoryInterface
{
public:
    bool init(bool, int, const char *const *) override { return true; }
    void reset() override {}
    void erase(uint32_t, uint32_t) override {}
    void eraseAll() override {}
    bool write8(uint32_t a, uint32_t v) override { return put(a, v, 1); }
    bool write16(uint32_t a, uint32_t v) override { return put(a, v, 2); }
    bool write32(uint32_t a, uint32_t v) override { return put(a, v, 4); }
    bool read8(uint32_t a, uint8_t *v) override { return a < bytes.size() && (*v = bytes[a], true); }
    bool read16(uint32_t a, uint16_t *v) override
    {
        uint32_t w = 0;
        return get(a, w, 2) && (*v = uint16_t(w), true);
    }
    bool read32(uint32_t a, uint32_t *v) override { return get(a, *v, 4); }
    void writeBytes(uint32_t, uint32_t, const uint8_t *) override {}
    void readBytes(uint32_t, uint32_t, uint8_t *) override {}
    uint32_t queryInterrupt(uint32_t) override { return 0; }

    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, 0);

private:
    bool put(uint32_t a, uint32_t v, int n)
    {
        if (uint64_t(a) + uint32_t(n) > bytes.size())
            return false;
        for (int i = 0; i < n; ++i)
            bytes[a + uint32_t(i)] = uint8_t(v >> (8 * i));
        return true;
    }
    bool get(uint32_t a, uint32_t &v, int n)
    {
        if (uint64_t(a) + uint32_t(n) > bytes.size())
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(bytes[a + uint32_t(i)]) << (8 * i);
        return true;
    }
};

// Requests from a byte list; replies are counted, their first bytes kept. A server that writes a
// reply in more pieces than writeLimit is stopped with an exception.
class Stream : public QuellinPipe
{
public:
    explicit Stream(std::vector<std::uint8_t> requests) : QuellinPipe(-1, -1), requests(std::move(requests)) {}

    long available() override { return offset < requests.size() ? long(requests.size() - offset) : -1; }
    bool read(void *buffer, std::size_t n) override
    {
        if (n > requests.size() - offset)
            return false;
        std::memcpy(buffer, requests.data() + offset, n);
        offset += n;
        return true;
    }
    bool write(const void *data, std::size_t n) override
    {
        if (++writes > writeLimit)
            throw std::runtime_error("the reply went out in too many pieces");
        const auto *b = static_cast<const std::uint8_t *>(data);
        for (std::size_t i = 0; i < n && kept.size() < 64; ++i)
            kept.push_back(b[i]);
        written += n;
        return true;
    }

    std::vector<std::uint8_t> requests;
    std::size_t offset = 0;
    std::uint64_t writes = 0;
    std::uint64_t writeLimit = 1000000;
    std::uint64_t written = 0;
    std::vector<std::uint8_t> kept;
};

TEST(QuellinServer, AHugeDebugCommsReadFromATargetThatSendsNothingRepliesZerosInFewPiecesAndServesOn)
{
    Ram ram;
    QuellinImpl2 simulator(&ram, 1, 1);
    // ReadDebugComms of 2^32 - 1 words, then Quit
    Stream stream({26, 0xFF, 0xFF, 0xFF, 0xFF, 35});
    QuellinServer server(simulator, stream);
    server.setDebugCommsStepLimit(100);
    EXPECT_EQ(server.serve(), 0);
    EXPECT_EQ(stream.written, 1 + 4 * std::uint64_t(0xFFFFFFFF) + 1); // S, the words, Quit's S
    std::vector<std::uint8_t> stateAndZeros(64, 0);
    stateAndZeros[0] = 1;
    EXPECT_EQ(stream.kept, stateAndZeros);
}

} // namespace
