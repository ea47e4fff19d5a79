// Fuzz target of the simulator server's pipe ends on real pipes: each input byte picks a step (the
// client writes requests or closes its end, the server looks, reads bytes, half-words and words,
// writes replies, begins a request, the client reads the replies or goes away) and the steps are
// checked against what the client did. A read or write that would wait for the client is not made.

#include "tools/quellin/QuellinPipe.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// A write of the pipe end moves at most PIPE_BUF bytes, and each may take a page of the pipe of
// its own: the replies a client has not read may take this many writes less one.
std::size_t replyWriteRoom(int fd)
{
    const int bytes = fcntl(fd, F_GETPIPE_SZ);
    return bytes > 0 ? std::size_t(bytes) / PIPE_BUF - 1 : 0;
}
std::size_t writesFor(std::size_t n) { return (n + PIPE_BUF - 1) / PIPE_BUF; }

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

struct Pipes
{
    int request[2] = {-1, -1};
    int reply[2] = {-1, -1};
    Pipes()
    {
        if (pipe2(request, O_CLOEXEC) != 0 || pipe2(reply, O_CLOEXEC) != 0)
            std::abort();
        fcntl(reply[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipes()
    {
        for (int fd : {request[0], request[1], reply[0], reply[1]})
            if (fd >= 0)
                close(fd);
    }
    static void shut(int &fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ignored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)ignored;
    Input in{data, size};
    Pipes p;
    QuellinPipe pipe(p.request[0], p.reply[1]);
    std::deque<std::uint8_t> pending; // written by the client, not yet read by the server
    std::string unread;               // replies the client has not read
    std::size_t unreadWrites = 0;     // the writes that put them there
    const std::size_t writeRoom = replyWriteRoom(p.reply[1]);
    bool failedReply = false;
    std::size_t requestWrites = 0;
    std::vector<std::uint8_t> buffer;
    for (int step = 0; step < 256 && !in.done(); ++step) {
        const std::uint8_t op = in.next();
        const bool writerOpen = p.request[1] >= 0, readerOpen = p.reply[0] >= 0;
        switch (op % 9) {
        case 0: { // the client writes a request
            const std::size_t n = std::min<std::size_t>(1 + in.next(), in.size - in.at);
            // Each of the client's writes may take a page of its own too.
            if (!writerOpen || requestWrites + 1 > writeRoom)
                break;
            check(write(p.request[1], in.data + in.at, n) == ssize_t(n));
            pending.insert(pending.end(), in.data + in.at, in.data + in.at + n);
            in.at += n;
            ++requestWrites;
            break;
        }
        case 1: // the client closes its request end
            Pipes::shut(p.request[1]);
            break;
        case 2: { // the server looks
            const long n = pipe.available();
            if (!pending.empty())
                check(n == long(pending.size()));
            else if (writerOpen)
                check(n == 0);
            else
                check(n == -1 && pipe.failure() == QuellinPipe::Failure::Closed);
            break;
        }
        case 3: case 4: { // the server reads bytes, or a half-word or word
            const std::size_t n = op % 9 == 3 ? in.next() % 64 : (op & 0x10 ? 4 : 2);
            if (writerOpen && pending.size() < n)
                break;
            bool ok;
            std::uint32_t value = 0;
            buffer.assign(n, 0);
            if (op % 9 == 3) {
                ok = pipe.read(buffer.data(), n);
            } else if (n == 2) {
                std::uint16_t v = 0;
                ok = pipe.readU16(v);
                value = v;
            } else {
                ok = pipe.readU32(value);
            }
            check(ok == (pending.size() >= n));
            if (!ok) {
                check(pipe.failure() == QuellinPipe::Failure::Closed);
                pending.clear();
                break;
            }
            std::uint32_t expected = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (op % 9 == 3)
                    check(buffer[i] == pending[i]);
                else
                    expected |= std::uint32_t(pending[i]) << (8 * i);
            }
            if (op % 9 == 4)
                check(value == expected);
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(n));
            break;
        }
        case 5: { // the server writes a reply
            const std::size_t n = std::size_t(in.next()) * (op & 0x10 ? 16 : 1);
            if (readerOpen && unreadWrites + writesFor(n) > writeRoom)
                break;
            std::string bytes(n, '\0');
            for (std::size_t i = 0; i < n; ++i)
                bytes[i] = char(i * 31 + unread.size());
            bool ok;
            if (n == 4 && (op & 0x20))
                ok = pipe.writeU32(std::uint32_t(std::uint8_t(bytes[0])) | std::uint32_t(std::uint8_t(bytes[1])) << 8
                                   | std::uint32_t(std::uint8_t(bytes[2])) << 16
                                   | std::uint32_t(std::uint8_t(bytes[3])) << 24);
            else if (n == 2 && (op & 0x20))
                ok = pipe.writeU16(std::uint16_t(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8));
            else
                ok = pipe.write(bytes.data(), n);
            // Nothing is written once a reply failed, nor to a client that went away.
            if (failedReply || (!readerOpen && n > 0))
                failedReply = true;
            check(ok == !failedReply);
            check(pipe.replyFailed() == failedReply);
            check(!pipe.replyTimedOut());
            if (ok) {
                unread += bytes;
                unreadWrites += writesFor(n);
            }
            break;
        }
        case 6: // a new request
            pipe.beginRequest();
            failedReply = false;
            check(!pipe.replyFailed());
            break;
        case 7: { // the client reads the replies
            if (!readerOpen)
                break;
            std::string got(unread.size() + 1, '\0');
            const ssize_t n = read(p.reply[0], got.data(), got.size());
            check(unread.empty() ? n < 0 : n == ssize_t(unread.size()));
            check(unread.empty() || std::memcmp(got.data(), unread.data(), unread.size()) == 0);
            unread.clear();
            unreadWrites = 0;
            break;
        }
        default: // the client goes away
            Pipes::shut(p.reply[0]);
            unread.clear();
            unreadWrites = 0;
            break;
        }
    }
    return 0;
}
