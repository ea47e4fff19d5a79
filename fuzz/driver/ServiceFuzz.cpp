// Fuzz target of the service's socket layer: a client connects to a running service, sends its
// first message alone or with a descriptor (a sealed channel memfd, an unsealed one, one too small,
// a pipe), then the rest of the input as its request stream, shuts its sending side and reads the
// answers until the service closes. A first message that sets a channel up runs a few requests
// through the channel before the client ends it. Every answer is whole and of a known status,
// the service lets go of every connection, and the port answers from the input.

#include "driver/WendrikChannel.h"
#include "driver/WendrikService.h"
#include "fuzz/ScratchFolder.h"
#include "fuzz/driver/FuzzDevice.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Channel = WendrikChannelLayout;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The port's answers: the whole input again, from its start.
FuzzInput answers{nullptr, 0};

struct Service
{
    FuzzPorts ports{answers};
    WendrikDriver driver{ports};
    std::string path = fuzzScratchFolder() + "/wendrik";
    WendrikService service{driver, path, getgid()};
    Service()
    {
        // Every input's connection is a new thread of the service: with the default 8 MiB stack,
        // clearing its shadow when the thread ends cost more than the input.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 512 * 1024);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
        std::string error;
        if (!service.start(&error))
            std::abort();
    }
};

int connectTo(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        std::abort();
    return fd;
}

// The descriptor the first message carries: 1 a channel as the client library makes it, 2 the
// same unsealed, 3 one too small, 4 a pipe; -1 none.
int descriptor(int kind, int *other)
{
    *other = -1;
    if (kind == 4) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            std::abort();
        *other = ends[1];
        return ends[0];
    }
    if (kind < 1 || kind > 3)
        return -1;
    const int fd = memfd_create("wendrik-fuzz", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, kind == 3 ? 4096 : off_t(sizeof(Channel))) != 0)
        std::abort();
    if (kind != 2)
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK);
    return fd;
}

void sendFirst(int fd, const std::uint8_t *header, int passed, bool split)
{
    iovec io{const_cast<std::uint8_t *>(header), split ? 7u : 16u};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    if (passed >= 0) {
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passed, sizeof(int));
    }
    check(sendmsg(fd, &m, MSG_NOSIGNAL) == ssize_t(io.iov_len));
    if (split)
        check(send(fd, header + 7, 9, MSG_NOSIGNAL) == 9);
}

// Keeps the stream's requests short, as the driver targets do: outputs of a run request at most
// 1 KiB, clock counts and scans bounded; lengths past the service's limit are kept.
void boundStream(std::vector<std::uint8_t> &s, std::size_t at)
{
    while (at + 16 <= s.size()) {
        std::uint8_t *h = s.data() + at;
        const std::uint32_t code = wendrikWord(h), inLength = wendrikWord(h + 4), outLength = wendrikWord(h + 8);
        if (outLength <= WendrikService::MaximumBuffer)
            wendrikPutWord(h + 8, outLength & 0x3FF);
        at += 16;
        if (inLength > s.size() - at)
            return;
        if (inLength <= WendrikService::MaximumBuffer && outLength <= WendrikService::MaximumBuffer)
            boundFuzzRequest(code, s.data() + at, inLength);
        at += inLength;
    }
}

// Answers of the stream's requests, as many as the client reads before the service closes.
void readAnswers(int fd)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t status = wendrikWord(bytes.data() + at), information = wendrikWord(bytes.data() + at + 4);
        check(status == WendrikSuccess || status == WendrikInvalidParameter || status == WendrikBusy);
        check(status == WendrikSuccess || information == 0);
        at += 8 + information;
    }
    check(at == bytes.size());
}

// Runs up to eight short requests through the channel, then posts more than the slots hold,
// which ends it.
void useChannel(int memfd, FuzzInput &in)
{
    auto *c = static_cast<Channel *>(mmap(nullptr, sizeof(Channel), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0));
    check(c != MAP_FAILED);
    const std::uint32_t count = in.next() % 9;
    for (std::uint32_t n = 0; n < count; ++n) {
        Channel::Slot &slot = c->table[n];
        slot.code = in.code();
        slot.inOffset = 1024 * n;
        slot.inLength = in.next();
        slot.outOffset = 1024 * n;
        slot.outLength = in.next() | (in.next() & 3) << 8;
        slot.flags = Channel::Wanted | (in.next() & 6);
        slot.mask = in.word();
        slot.value = in.word();
        for (std::uint32_t i = 0; i < slot.inLength; ++i)
            c->in[slot.inOffset + i] = in.next();
        boundFuzzRequest(slot.code, c->in + slot.inOffset, slot.inLength);
    }
    c->request.store(count, std::memory_order_release);
    wendrikFutexWake(c->request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (c->answer.load(std::memory_order_acquire) != count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    check(c->answer.load() == count);
    for (std::uint32_t n = 0; n < count; ++n) {
        const Channel::Answer &a = c->answers[n];
        check(a.status == WendrikSuccess || a.status == WendrikInvalidParameter || a.status == WendrikBusy
              || a.status == Channel::Skipped);
        check(a.information <= c->table[n].outLength);
    }
    c->request.store(count + Channel::Slots + 1, std::memory_order_release);
    wendrikFutexWake(c->request);
    munmap(c, sizeof(Channel));
}

} // namespace

// Each input's connection allocates the service's buffers afresh and frees them: with freed memory
// held back for long and the first 4 KiB of every block filled, every new buffer cost page faults.
// A small quarantine still catches a use soon after a free.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8:max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Service service;
    if (size < 1)
        return 0;
    answers = FuzzInput{data, size};
    FuzzInput in{data, size};
    const std::uint8_t mode = in.next();
    const bool setup = mode & 0x10;
    std::vector<std::uint8_t> stream;
    if (setup) {
        stream.assign(16, 0);
        wendrikPutWord(stream.data(), Channel::SetupCode);
        wendrikPutWord(stream.data() + 12, Channel::SetupFlag | (mode & 0x20 ? WendrikService::NoAnswer : 0));
    }
    stream.insert(stream.end(), data + 1, data + size);
    boundStream(stream, setup ? 16 : 0);
    if (stream.size() < 16)
        stream.resize(16, 0);
    int other;
    const int passed = descriptor(mode & 7, &other);
    const int fd = connectTo(service.service.socketPath());
    sendFirst(fd, stream.data(), passed, mode & 8);
    // A channel the service took answers its setup first; it ends when the client says so or
    // goes, not when the client only stops sending on the socket. The input's own first header
    // may ask for one too.
    const bool asksChannel = wendrikWord(stream.data()) == Channel::SetupCode
                             && (wendrikWord(stream.data() + 12) & Channel::SetupFlag);
    if (asksChannel && (mode & 7) == 1) {
        std::uint8_t answer[8];
        if (recv(fd, answer, sizeof answer, MSG_WAITALL) == 8 && wendrikWord(answer) == WendrikSuccess)
            useChannel(passed, in);
        close(fd);
    } else {
        if (stream.size() > 16)
            send(fd, stream.data() + 16, stream.size() - 16, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        readAnswers(fd);
        close(fd);
    }
    for (int end : {passed, other})
        if (end >= 0)
            close(end);
    // The connection's thread is given back before the next input.
    while (service.service.connections() != 0)
        std::this_thread::yield();
    return 0;
}
