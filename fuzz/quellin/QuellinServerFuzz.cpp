// Fuzz target of the simulator server's request stream: the first byte chooses the core (bits 0-1
// the architecture, bits 2-5 the core number, bit 7 big-endian), the rest is what the client sends.
// The board is 64 KiB of RAM at 0. While the simulator runs, a 0 byte between requests is a look at
// the pipe that finds no request waiting, so the core steps as it does while a client is idle. An
// input ends once 256 KiB of replies went out or the core made 400 steps (the looks that find
// nothing, each followed by StepsPerPeek steps): a client reads no more and
// waits no longer (a step costs about a microsecond here, so an input stays near a millisecond).

#include "target/sim/include/QuellinMemoryInterface.h"
#include "tools/quellin/QuellinImpl2.h"
#include "tools/quellin/QuellinPipe.h"
#include "tools/quellin/QuellinServer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t RamSize = 0x10000;
constexpr std::uint32_t StepLimit = 400;
constexpr int StepsPerPeek = 10;

// What one input may cost before the client goes away.
struct InputSpent
{
};

class BoardMemory final : public QuellinMemoryInterface
{
public:
    BoardMemory() : m_ram(RamSize) {}
    void clear(bool littleEndian)
    {
        m_little = littleEndian;
        std::fill(m_ram.begin(), m_ram.end(), 0);
    }
    bool init(bool littleEndian, int, const char *const *) override
    {
        m_little = littleEndian;
        return true;
    }
    void reset() override {}
    void erase(uint32_t address, uint32_t size) override
    {
        const uint64_t end = std::min<uint64_t>(uint64_t(address) + size, RamSize);
        if (address < end)
            std::fill(m_ram.begin() + address, m_ram.begin() + std::ptrdiff_t(end), 0xFF);
    }
    void eraseAll() override { std::fill(m_ram.begin(), m_ram.end(), 0xFF); }
    bool write8(uint32_t a, uint32_t v) override { return put(a, v, 1); }
    bool write16(uint32_t a, uint32_t v) override { return put(a, v, 2); }
    bool write32(uint32_t a, uint32_t v) override { return put(a, v, 4); }
    bool read8(uint32_t a, uint8_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 1))
            return false;
        *v = uint8_t(w);
        return true;
    }
    bool read16(uint32_t a, uint16_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 2))
            return false;
        *v = uint16_t(w);
        return true;
    }
    bool read32(uint32_t a, uint32_t *v) override { return get(a, *v, 4); }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t *bytes) override
    {
        if (address < RamSize)
            std::memcpy(m_ram.data() + address, bytes, std::min<uint64_t>(count, RamSize - address));
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t *bytes) override
    {
        if (address < RamSize)
            std::memcpy(bytes, m_ram.data() + address, std::min<uint64_t>(count, RamSize - address));
    }
    // The server does not ask (interrupts come from RaiseInterrupt requests).
    uint32_t queryInterrupt(uint32_t) override { return 0; }

private:
    bool put(uint32_t a, uint32_t v, int n)
    {
        if (uint64_t(a) + uint32_t(n) > RamSize)
            return false;
        for (int i = 0; i < n; ++i)
            m_ram[a + uint32_t(i)] = uint8_t(v >> (8 * (m_little ? i : n - 1 - i)));
        return true;
    }
    bool get(uint32_t a, uint32_t &v, int n)
    {
        if (uint64_t(a) + uint32_t(n) > RamSize)
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(m_ram[a + uint32_t(i)]) << (8 * (m_little ? i : n - 1 - i));
        return true;
    }

    std::vector<uint8_t> m_ram;
    bool m_little = true;
};

// Requests from memory; replies are counted and dropped.
class RequestStream : public QuellinPipe
{
public:
    RequestStream(const std::uint8_t *data, std::size_t size) : QuellinPipe(-1, -1), m_data(data), m_size(size) {}

    // Asked only while the simulator runs, between requests: a 0 byte there (a command the server
    // ignores) is a look that finds nothing waiting.
    long available() override
    {
        if (m_offset == m_size)
            return -1;
        if (m_data[m_offset] == 0) {
            if (++m_looks > StepLimit / StepsPerPeek)
                throw InputSpent{};
            ++m_offset;
            return 0;
        }
        return long(m_size - m_offset);
    }
    bool read(void *buffer, std::size_t n) override
    {
        if (n > m_size - m_offset)
            return false;
        std::memcpy(buffer, m_data + m_offset, n);
        m_offset += n;
        return true;
    }
    bool write(const void *, std::size_t n) override
    {
        written += n;
        if (written > replyLimit)
            throw InputSpent{};
        return true;
    }

    static constexpr std::uint64_t replyLimit = 1 << 18;

    std::uint64_t written = 0;

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    std::uint32_t m_looks = 0;
};

} // namespace

// Each input makes a simulator with its trace, counts and caches, and frees it: with freed memory
// held back for long and the first 4 KiB of every block filled, half an input's time went to the
// allocator and to page faults. A small quarantine still catches a use soon after a free.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8:max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static BoardMemory memory;
    const std::uint8_t choice = data[0];
    memory.clear(!(choice & 0x80));
    // Made each time in the same place: fresh memory per input would cost more than the input.
    alignas(QuellinImpl2) static unsigned char place[sizeof(QuellinImpl2)];
    struct Simulator
    {
        QuellinImpl2 *made;
        ~Simulator() { made->~QuellinImpl2(); }
    } simulator{new (place) QuellinImpl2(&memory, 1 + (choice & 3) % 3, (choice >> 2 & 15) % 10)};
    RequestStream stream(data + 1, size - 1);
    QuellinServer server(*simulator.made, stream);
    // the same loop as for a client, in fewer steps: waits give up and idle looks step sooner
    server.setDebugCommsStepLimit(40);
    server.setStepsPerPeek(StepsPerPeek);
    try {
        server.serve();
    } catch (const InputSpent &) {
    }
    return 0;
}
