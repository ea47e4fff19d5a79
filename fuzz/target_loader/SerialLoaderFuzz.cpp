// Fuzz target of the serial boot loader's packet protocol against a loader that answers with the
// input: each operation byte picks a request of the target (connect, disconnect, write, read,
// verify, erase, erase all, loader information) with its operands, and the link's reads take the
// replies from the rest of the input; an input that runs out answers short, as a silent loader
// does. Only HException comes out, every request starts with its tag and the key, and the target
// counts as connected only after a loader answered the connect.

#include "target/HDataLink.h"
#include "target/LoaderTargetInterface.h"

#include "foundation/HException.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() { return next() | next() << 8 | std::uint32_t(next()) << 16 | std::uint32_t(next()) << 24; }
    bool done() const { return at >= size; }
};

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The loader's end of the serial line: replies from the input, requests checked as they come.
class AnsweringLink : public HDataLink
{
public:
    explicit AnsweringLink(Input &in) : m_in(in) {}
    int read(std::uint8_t *buffer, int count) override
    {
        const int n = int(std::min<std::size_t>(std::size_t(count), m_in.size - m_in.at));
        std::memcpy(buffer, m_in.data + m_in.at, std::size_t(n));
        m_in.at += std::size_t(n);
        return n;
    }
    int write(const std::uint8_t *buffer, int count) override
    {
        // A request's first piece is its tag and the key; data follows in pieces of its own.
        if (m_expectRequest) {
            check(count >= 5 && buffer[0] >= LoaderProtocol::Connect && buffer[0] <= LoaderProtocol::GetLoaderInfo);
            std::uint32_t key;
            std::memcpy(&key, buffer + 1, 4);
            check(key == LoaderProtocol::RequestKey);
            std::uint32_t dataBytes = 0;
            if (buffer[0] == LoaderProtocol::MemoryWrite) {
                check(count == 13);
                std::memcpy(&dataBytes, buffer + 9, 4);
            }
            m_expectRequest = dataBytes == 0;
        } else {
            m_expectRequest = true;
        }
        return count;
    }
    void purge() override {}
    void setTimeout(unsigned milliseconds) override { m_timeout = milliseconds; }

private:
    Input &m_in;
    bool m_expectRequest = true;
};

class FuzzLoaderTarget : public LoaderTargetInterface
{
public:
    explicit FuzzLoaderTarget(Input &in) : LoaderTargetInterface(nullptr, QStringLiteral("FuzzLoader")), m_in(in) {}
    std::unique_ptr<HDataLink> createDataLink() override { return std::make_unique<AnsweringLink>(m_in); }

private:
    Input &m_in;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quick = [] {
        LoaderProtocol::busyPauseMs = 0;
        return true;
    }();
    (void)quick;
    // Host data: a write or verify takes up to 4 KiB of it.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(4096);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = std::uint8_t(i * 13 + 5);
        return b;
    }();
    static std::vector<std::uint8_t> readBack(bytes.size());
    Input in{data, size};
    FuzzLoaderTarget target(in);
    for (int done = 0; done < 32 && !in.done(); ++done) {
        const std::uint8_t op = in.next();
        const std::uint32_t address = op & 0x10 ? in.word() : 0x40000000;
        const std::uint32_t count = (in.next() | (in.next() & 0x0F) << 8) % (bytes.size() + 1);
        const bool wasConnected = target.isConnected();
        try {
            switch (op % 9) {
            case 0: case 8:
                target.connect();
                break;
            case 1: target.disconnect(); break;
            case 2: target.writeBytes(address, count, bytes.data()); break;
            case 3: target.readBytes(address, count, readBack.data()); break;
            case 4: target.verifyBytes(address, count, bytes.data()); break;
            case 5: {
                std::uint32_t start = 0, erased = 0;
                target.eraseBytes(address, count, &start, &erased);
                check(start == address && erased == count);
                break;
            }
            case 6: target.eraseAll(); break;
            default:
                if (HDataLink *link = target.dataLink()) {
                    const LoaderInfo info = LoaderProtocol::getLoaderInfo(*link);
                    check(info.description.size() <= 40);
                }
                break;
            }
            if (op % 9 == 0 || op % 9 == 8)
                check(target.isConnected());
        } catch (const HException &) {
            // A connect that failed leaves the target as it was; a failed disconnect leaves it closed.
            if (op % 9 == 0 || op % 9 == 8)
                check(target.isConnected() == wasConnected);
        }
        if (op % 9 == 1)
            check(!target.isConnected());
    }
    return 0;
}
