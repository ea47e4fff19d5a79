// Fuzz target of the target I/O server: requests of a program under debug, with their argument lists,
// texts and formats in its memory and lines typed on its console.
//
// Input: a flags byte (bit 0 big-endian memory), the length and bytes of the typed text ("\n" ends a
// line), a request count (at most 16) and that many requests (code byte, parameter address as 16-bit
// little-endian), then the first bytes of program memory. The program's memory is 64 KiB at 0 and
// 64 KiB at the top of the address space. Files the program names live in a private folder; requests
// that name a file other than one of up to eight letters and digits are not served, so the fuzzer
// never touches other files.

#include "target/TargetIOServer.h"
#include "target/TargetIOServerTerminalInterface.h"
#include "target/TargetMemoryInterface.h"

#include "foundation/ByteReader.h"
#include "foundation/HException.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t RegionSize = 0x10000;
constexpr std::uint32_t HighBase = 0xFFFF0000;

class ProgramMemory : public TargetMemoryInterface
{
public:
    ProgramMemory() : TargetMemoryInterface(false, 4, false), low(RegionSize), high(RegionSize) {}

    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        std::uint8_t *p = at(address, count);
        if (!p)
            throw HException("Memory write operation failed");
        if (count)
            std::memcpy(p, data, count);
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        const std::uint8_t *p = at(address, count);
        if (!p)
            throw HException("Memory read operation failed");
        if (count)
            std::memcpy(data, p, count);
    }

    std::uint8_t *at(std::uint32_t address, std::uint64_t count)
    {
        if (std::uint64_t(address) + count <= RegionSize)
            return low.data() + address;
        if (address >= HighBase && std::uint64_t(address) + count <= (std::uint64_t(1) << 32))
            return high.data() + (address - HighBase);
        return nullptr;
    }

    std::vector<std::uint8_t> low;
    std::vector<std::uint8_t> high;
};

// Typed text in lines, as the debug I/O terminal keeps it: the last entry is the line being typed.
class TypedTerminal : public TargetIOServerTerminalInterface
{
public:
    explicit TypedTerminal(const QByteArray &typed)
    {
        const QList<QByteArray> pieces = typed.split('\n');
        for (const QByteArray &p : pieces)
            queue.append(QString::fromLatin1(p));
    }
    void outputText(const QString &text) override { shown += text.size(); }
    void readLine(QString &text) override
    {
        text = QString();
        if (queue.size() > 1) {
            text = queue.takeFirst();
            if (text.isNull())
                text = QLatin1String("");
        }
    }
    int lineAvailable() override { return int(queue.size()) - 1; }
    void readChar(QChar &c) override
    {
        c = QChar(0);
        if (!queue.first().isEmpty()) {
            c = queue.first().at(0);
            queue.first().remove(0, 1);
        } else if (queue.size() > 1) {
            queue.removeFirst();
            c = QChar(10);
        }
    }
    bool inputAvailable() override { return queue.size() > 1 || !queue.last().isEmpty(); }

    QStringList queue;
    qsizetype shown = 0;
};

// A text of the program as the server reads it (16-byte pieces up to the one with the zero byte).
QByteArray programText(ProgramMemory &memory, std::uint32_t address)
{
    QByteArray text;
    for (std::uint32_t done = 0; done < 1024; done += 16) {
        std::uint8_t piece[16];
        memory.readBytes(address + done, 16, piece);
        const void *zero = std::memchr(piece, 0, 16);
        text.append(reinterpret_cast<const char *>(piece),
                    zero ? static_cast<const std::uint8_t *>(zero) - piece : 16);
        if (zero)
            break;
    }
    return text.left(1023);
}

bool plainName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 8)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Whether a request may run: those that name files (open, reopen, remove, rename) only with plain names.
bool harmless(ProgramMemory &memory, std::uint32_t code, std::uint32_t parameter, bool &touchesFiles)
{
    int names = 0;
    switch (code) {
    case 0x06: case 0x4C: case 0x4E: names = 1; break;
    case 0x4F: names = 2; break;
    case 0x50: touchesFiles = true; return true;
    default: return true;
    }
    touchesFiles = true;
    try {
        const std::uint32_t list = std::uint32_t(memory.readWord(parameter));
        for (int i = 0; i < names; ++i) {
            const std::uint32_t pointer = std::uint32_t(memory.readWord(list + 4 * std::uint32_t(i)));
            if (!plainName(programText(memory, pointer)))
                return false;
        }
    } catch (const HException &) {
        return false;
    }
    return true;
}

const QString &fileFolder()
{
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

void emptyFileFolder()
{
    QDir dir(fileFolder());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ProgramMemory memory;
    ByteReader input(data, size);
    const std::uint8_t flags = input.u8();
    const std::uint8_t typedLength = input.u8();
    if (!input.ok())
        return 0;
    ByteReader typed = input.take(std::min<std::size_t>(typedLength, input.remaining()));
    std::size_t count = std::min<std::size_t>(input.u8(), 16);
    struct Request
    {
        std::uint8_t code;
        std::uint16_t parameter;
    };
    std::vector<Request> requests;
    for (std::size_t i = 0; i < count && input.has(3); ++i) {
        Request r;
        r.code = input.u8();
        r.parameter = input.u16();
        requests.push_back(r);
    }
    const std::size_t image = std::min<std::size_t>(input.remaining(), RegionSize);
    std::fill(memory.low.begin(), memory.low.end(), 0);
    std::fill(memory.high.begin(), memory.high.end(), 0);
    input.copy(memory.low.data(), image);
    memory.setBigEndian(flags & 1);

    TypedTerminal terminal(QByteArray(reinterpret_cast<const char *>(typed.data()), qsizetype(typed.size())));
    bool touchesFiles = false;
    {
        TargetIOServer server(nullptr, &terminal);
        server.setFileFolder(fileFolder());
        // whatever the settings say: the fuzzer runs no host commands
        server.setSystemCommandsEnabled(false);
        server.closeAllFiles({QStringLiteral("program"), QStringLiteral("-v"), QStringLiteral("input.txt")});
        for (const Request &r : requests) {
            if (!harmless(memory, r.code, r.parameter, touchesFiles))
                continue;
            try {
                server.handleRequest(&memory, &memory, r.code, r.parameter);
            } catch (const HException &) {
            }
        }
    }
    if (touchesFiles)
        emptyFileFolder();
    return 0;
}
