#include "tools/quellin/QuellinMain.h"

#include "foundation/Process.h"
#include "target/sim/include/QuellinMemoryInterface.h"
#include "tools/common/HelpWords.h"
#include "tools/quellin/QuellinImpl2.h"
#include "tools/quellin/QuellinPipe.h"
#include "tools/quellin/QuellinServer.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>

namespace {

enum Handshake : unsigned char {
    Ready = 0,
    NoLibrary = 1,
    NoEntry = 2,
    InitRefused = 3,
    UnknownArchitecture = 4,
};

struct Name
{
    const char *text;
    unsigned number;
};

constexpr Name architectures[] = {{"v4T", 1}, {"v5T", 2}, {"v5TE", 3}};
constexpr Name cores[] = {
    {"ARM7TDMI", 1}, {"ARM7TDMI-S", 2}, {"ARM720T", 3}, {"ARM920T", 4},  {"ARM946E-S", 5},
    {"ARM966E-S", 6}, {"ARM926EJ-S", 7}, {"Cortex-M3", 8}, {"XScale", 9},
};

template <std::size_t N>
unsigned lookUp(const Name (&table)[N], const char *text)
{
    for (const Name &n : table)
        if (std::strcmp(n.text, text) == 0)
            return n.number;
    return 0;
}

const char *program = "quellin";
// Kept for the life of the process: the library owns the memory object and never gets it back.
QuellinMemoryInterface *memoryObject = nullptr;
QuellinImpl2 *simulator = nullptr;

void complain(const char *format, const char *argument)
{
    std::fprintf(stderr, "%s: ", program);
    std::fprintf(stderr, format, argument);
    std::fputc('\n', stderr);
}

bool isOpen(int fd)
{
    return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

// The parent sends a byte and reads the status; after a failure it sends one more byte.
int failHandshake(QuellinPipe &pipe, unsigned char status)
{
    std::uint8_t byte;
    if (pipe.readU8(byte)) {
        pipe.writeU8(status);
        pipe.readU8(byte);
    }
    return 1;
}

int pipeFailure(const QuellinPipe &pipe)
{
    if (pipe.failure() == QuellinPipe::Failure::TimedOut)
        complain("%s", "no request arrived for 10 seconds; the server ends");
    else if (pipe.failure() == QuellinPipe::Failure::Closed)
        complain("%s", "the request pipe was closed; the server ends");
    return 1;
}

} // namespace

int quellinMain(int argc, char **argv)
{
    program = argc > 0 ? argv[0] : "quellin";
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s readHandle writeHandle arch core memory.so endian dllarg0 dllarg1\n", program);
        return argc == 2 && isHelpWord(argv[1]) ? 0 : 1;
    }
    const int readFd = std::atoi(argv[1]);
    const int writeFd = std::atoi(argv[2]);
    if (!isOpen(readFd) || !isOpen(writeFd)) {
        complain("%s", "the pipe handles given are not open");
        return 1;
    }
    // a parent that has gone makes the write fail, not the server die
    std::signal(SIGPIPE, SIG_IGN);
    QuellinPipe pipe(readFd, writeFd);
    // "le" and nothing else is little-endian
    const bool littleEndian = std::strcmp(argv[6], "le") == 0;

    ModuleHandle library = loadLibrary(QString::fromLocal8Bit(argv[5]));
    if (!library) {
        complain("cannot load the memory library: %s", libraryError().toLocal8Bit().constData());
        return failHandshake(pipe, NoLibrary);
    }
    auto allocate = reinterpret_cast<AllocateQuellinMemoryInterfaceFunction>(
        resolveSymbol(library, QStringLiteral("AllocateQuellinMemoryInterface")));
    if (!allocate) {
        complain("the memory library %s has no AllocateQuellinMemoryInterface", argv[5]);
        return failHandshake(pipe, NoEntry);
    }
    memoryObject = allocate();
    if (!memoryObject || !memoryObject->init(littleEndian, argc - 7, argv + 7)) {
        complain("the memory library %s refused its parameters", argv[5]);
        return failHandshake(pipe, InitRefused);
    }
    // a core outside the table runs as core 0
    const unsigned core = lookUp(cores, argv[4]);
    const unsigned architecture = lookUp(architectures, argv[3]);
    if (architecture == 0) {
        complain("unknown architecture %s (v4T, v5T or v5TE)", argv[3]);
        return failHandshake(pipe, UnknownArchitecture);
    }
    simulator = new QuellinImpl2(memoryObject, architecture, core);
    simulator->bigEndian = !littleEndian;
    if (auto regions = reinterpret_cast<QuellinDirectRegionsFunction>(
            resolveSymbol(library, QStringLiteral("QuellinDirectRegions")))) {
        QuellinDirectRegion list[DirectMemory::maxRegions] = {};
        const std::string refusal =
            simulator->direct.setRegions(list, regions(memoryObject, list, DirectMemory::maxRegions));
        if (!refusal.empty()) {
            complain("%s", refusal.c_str());
            return failHandshake(pipe, InitRefused);
        }
    }

    std::uint8_t byte;
    if (!pipe.readU8(byte))
        return pipeFailure(pipe);
    pipe.writeU8(Ready);
    QuellinServer server(*simulator, pipe, program);
    const int code = server.serve();
    if (code != 0)
        return pipeFailure(pipe);
    return 0;
}
