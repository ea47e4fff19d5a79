// Instructions per second of the simulator server while it runs (Go, then Status a second later)
// beside the same core and memory library stepped in this process with the server's run step. The
// last line gives the server's speed as a fraction of the in-process speed.

#include "foundation/Process.h"
#include "target/sim/include/QuellinMemoryInterface.h"
#include "tools/quellin/QuellinImpl2.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A counting loop that never ends: add, store, compare, branch.
constexpr std::uint32_t program[] = {
    0xE3A00000, // mov r0, #0
    0xE3A01902, // mov r1, #0x8000
    0xE2800001, // loop: add r0, r0, #1
    0xE5810000, // str r0, [r1]
    0xE3500000, // cmp r0, #0
    0xEAFFFFFB, // b loop
};
constexpr std::uint32_t base = 0x1000;

QuellinMemoryInterface *openMemory()
{
    ModuleHandle library = loadLibrary(QStringLiteral(QUELLIN_MEMORY));
    auto allocate = reinterpret_cast<AllocateQuellinMemoryInterfaceFunction>(
        resolveSymbol(library, QStringLiteral("AllocateQuellinMemoryInterface")));
    if (!allocate)
        std::abort();
    QuellinMemoryInterface *memory = allocate();
    memory->init(true, 0, nullptr);
    return memory;
}

// The in-process figure: the server's run step without the pipe.
double inProcess(double seconds)
{
    static QuellinImpl2 simulator(openMemory(), 1, 1);
    simulator.reset();
    simulator.memory->writeBytes(base, sizeof program, reinterpret_cast<const std::uint8_t *>(program));
    simulator.registerRecord.words[15] = base;
    simulator.setRunning(true);
    QElapsedTimer t;
    t.start();
    std::uint64_t steps = 0;
    while (t.nsecsElapsed() < std::int64_t(seconds * 1e9)) {
        for (int i = 0; i < 101; ++i) {
            simulator.step();
            const std::uint32_t pc = simulator.registerRecord.words[15];
            simulator.breakpoints.recordExecutionHits(pc);
            if (!simulator.breakpoints.hits().empty() || simulator.breakpoints.containsAddress(pc))
                std::abort();
        }
        steps += 101;
    }
    return double(steps) / (double(t.nsecsElapsed()) / 1e9);
}

struct Server
{
    int toServer[2];
    int fromServer[2];
    pid_t pid = -1;

    Server()
    {
        if (pipe(toServer) != 0 || pipe(fromServer) != 0)
            std::abort();
        char in[16], out[16];
        std::snprintf(in, sizeof in, "%d", toServer[0]);
        std::snprintf(out, sizeof out, "%d", fromServer[1]);
        char *argv[] = {const_cast<char *>(QUELLIN_PROGRAM), in, out, const_cast<char *>("v4T"),
                        const_cast<char *>("ARM7TDMI"), const_cast<char *>(QUELLIN_MEMORY),
                        const_cast<char *>("le"), nullptr};
        if (posix_spawn(&pid, QUELLIN_PROGRAM, nullptr, nullptr, argv, environ) != 0)
            std::abort();
        close(toServer[0]);
        close(fromServer[1]);
        send({0});
        if (receive(1)[0] != 0)
            std::abort();
    }
    ~Server()
    {
        send({35});
        receive(1);
        close(toServer[1]);
        close(fromServer[0]);
        waitpid(pid, nullptr, 0);
    }
    void send(std::initializer_list<std::uint8_t> bytes) { sendBytes(std::data(bytes), bytes.size()); }
    void sendBytes(const void *bytes, std::size_t n)
    {
        if (write(toServer[1], bytes, n) != ssize_t(n))
            std::abort();
    }
    void sendWord(std::uint32_t w) { sendBytes(&w, 4); }
    std::vector<std::uint8_t> receive(std::size_t n)
    {
        std::vector<std::uint8_t> out(n);
        for (std::size_t got = 0; got < n;) {
            const ssize_t r = read(fromServer[0], out.data() + got, n - got);
            if (r <= 0)
                std::abort();
            got += std::size_t(r);
        }
        return out;
    }
    std::uint32_t executed()
    {
        send({24});
        const auto reply = receive(5);
        std::uint32_t count;
        std::memcpy(&count, reply.data() + 1, 4);
        return count;
    }
};

double overPipes(double seconds)
{
    Server server;
    server.send({6});
    server.sendWord(base);
    server.sendWord(sizeof program);
    server.sendBytes(program, sizeof program);
    server.receive(1);
    server.send({10, 15});
    server.sendWord(base);
    server.receive(1);
    QElapsedTimer t;
    server.send({21});
    server.receive(1);
    t.start();
    const std::uint32_t first = server.executed();
    usleep(useconds_t(seconds * 1e6));
    const std::uint32_t last = server.executed();
    const double elapsed = double(t.nsecsElapsed()) / 1e9;
    server.send({23});
    server.receive(1);
    return double(last - first) / elapsed;
}

void ServerRunsOneSecond(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["instructions/s"] = overPipes(1.0);
}
BENCHMARK(ServerRunsOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void InProcessRunsOneSecond(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["instructions/s"] = inProcess(1.0);
}
BENCHMARK(InProcessRunsOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double server = 0, local = 0;
    for (int i = 0; i < 3; ++i) {
        server = std::max(server, overPipes(1.0));
        local = std::max(local, inProcess(1.0));
    }
    std::printf("quellin over pipes: %.2f M instructions/s; in process: %.2f M instructions/s; "
                "ratio (server/in-process speed) %.3f, overhead %.1f %%\n",
                server / 1e6, local / 1e6, server / local, (1 - server / local) * 100);
    benchmark::Shutdown();
    return 0;
}
