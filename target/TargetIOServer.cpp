#include "target/TargetIOServer.h"

#include "target/TargetIOFormat.h"
#include "target/TargetIOServerTerminalInterface.h"
#include "target/TargetMemoryInterface.h"

#include "foundation/ChildProcess.h"
#include "foundation/Numbers.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/KestrunEnvironmentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

enum Flag : unsigned { Handle = 1, Float4 = 2, FormatB = 4, VaList = 8 };

constexpr std::uint32_t TextBuffer = 1024;
constexpr std::uint32_t TextBlock = 16;
constexpr std::uint32_t TransferPiece = 0x10000;
constexpr int BadHandle = 9; // EBADF

// A text of the program: 16-byte blocks until one holds a zero byte, at most 1023 characters.
QByteArray readTargetString(TargetMemoryInterface *memory, std::uint32_t address)
{
    char buffer[TextBuffer];
    std::uint32_t done = 0;
    while (done < TextBuffer) {
        auto *block = reinterpret_cast<std::uint8_t *>(buffer + done);
        memory->readBytes(address + done, TextBlock, block);
        done += TextBlock;
        if (std::memchr(block, 0, TextBlock))
            break;
    }
    buffer[TextBuffer - 1] = 0;
    return QByteArray(buffer);
}

// Bytes a request may move at address: the rest of the 32-bit address space.
std::uint64_t capToMemory(std::uint64_t bytes, std::uint32_t address)
{
    std::uint64_t room = (std::uint64_t(1) << 32) - address;
    return bytes < room ? bytes : room;
}

} // namespace

// The argument list of one request, read in order from target memory.
class TargetIORequestArguments : public TargetIOArguments
{
public:
    TargetIORequestArguments(TargetMemoryInterface *memory, std::uint32_t position, bool float4)
        : m_memory(memory), m_position(position), m_float4(float4), m_word(int(memory->wordSize()))
    {
    }

    std::int64_t readInt() override { return signedValue(m_word); }
    std::int64_t readLong() override { return signedValue(4); }
    std::int64_t readLongLong() override { return signedValue(8); }
    double readDouble() override
    {
        if (m_float4) {
            std::uint32_t bits = std::uint32_t(take(4));
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        std::uint64_t bits = take(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::uint64_t readWord() override { return take(m_word); }
    QByteArray readText() override { return readTargetString(m_memory, std::uint32_t(readWord())); }
    void store(std::uint64_t address, int bytes, std::uint64_t value) override
    {
        m_memory->writeValue(std::uint32_t(address), bytes == 0 ? m_word : bytes, value);
    }
    int intBits() const override { return m_word * 8; }

    std::uint32_t position() const { return m_position; }

private:
    std::uint64_t take(int bytes)
    {
        std::uint64_t v = m_memory->readValue(m_position, bytes);
        m_position += std::uint32_t(bytes);
        return v;
    }
    std::int64_t signedValue(int bytes)
    {
        std::uint64_t v = take(bytes);
        if (bytes < 8 && (v >> (bytes * 8 - 1)) & 1)
            v |= ~std::uint64_t(0) << (bytes * 8);
        return std::int64_t(v);
    }

    TargetMemoryInterface *m_memory;
    std::uint32_t m_position;
    bool m_float4;
    int m_word;
};

struct TargetIOServer::Request
{
    TargetMemoryInterface *a;
    TargetMemoryInterface *b;
    std::uint32_t parameter;
    unsigned flags;

    std::uint64_t direct() { return a->readWord(parameter); }
    std::int64_t directSigned()
    {
        TargetIORequestArguments args(a, parameter, false);
        return args.readInt();
    }
    TargetIORequestArguments list() { return TargetIORequestArguments(a, std::uint32_t(direct()), flags & Float4); }
    void result(std::int64_t value) { a->writeWord(parameter, std::uint64_t(value)); }
};

const TargetIOServer::Row TargetIOServer::s_requests[] = {
#define TARGET_IO_REQUEST(code, handler, flags) {code, &TargetIOServer::handler, flags},
#include "target/TargetIORequests.def"
#undef TARGET_IO_REQUEST
};

const TargetIOServer::Row *TargetIOServer::findRow(std::uint32_t code)
{
    for (const Row &row : s_requests)
        if (row.code == code)
            return &row;
    return nullptr;
}

bool TargetIOServer::isRequestCode(std::uint32_t operation)
{
    return findRow(operation) != nullptr;
}

TargetIOServer::TargetIOServer(QObject *parent, TargetIOServerTerminalInterface *terminal)
    : QObject(parent), m_terminal(terminal)
{
}

TargetIOServer::~TargetIOServer()
{
    closeAllFiles({});
}

void TargetIOServer::closeAllFiles(const QStringList &programArguments)
{
    for (int slot = FirstFileSlot; slot < FileSlots; ++slot) {
        if (m_files[std::size_t(slot)])
            std::fclose(m_files[std::size_t(slot)]);
        m_files[std::size_t(slot)] = nullptr;
    }
    m_arguments = programArguments;
}

void TargetIOServer::handleRequest(TargetMemoryInterface *memoryA, TargetMemoryInterface *memoryB,
                                   std::uint32_t operation, std::uint32_t parameter)
{
    const Row *row = findRow(operation);
    if (!row || !memoryA)
        return;
    Request r{memoryA, memoryB ? memoryB : memoryA, parameter, row->flags};
    (this->*row->handler)(r);
}

std::FILE *TargetIOServer::fileOf(int handle, FileUse use)
{
    if (handle >= FirstFileSlot && handle < FileSlots && m_files[std::size_t(handle)]) {
        std::FILE *f = m_files[std::size_t(handle)];
        FileUse &last = m_lastUse[std::size_t(handle)];
        if (use == FileUse::Write && last == FileUse::Read)
            std::fseek(f, 0, SEEK_CUR);
        else if (use == FileUse::Read && last == FileUse::Write)
            std::fflush(f);
        if (use != FileUse::Other)
            last = use;
        return f;
    }
    m_savedError = BadHandle;
    return nullptr;
}

QByteArray TargetIOServer::hostPath(const QByteArray &name) const
{
    QString text = QString::fromLatin1(name);
    if (!m_folder.isEmpty() && QFileInfo(text).isRelative())
        text = QDir(m_folder).filePath(text);
    return QFile::encodeName(text);
}

bool TargetIOServer::validMode(const QByteArray &mode)
{
    if (mode.isEmpty() || mode.size() > 4 || !std::strchr("rwa", mode[0]))
        return false;
    for (int i = 1; i < mode.size(); ++i)
        if (!std::strchr("+bxt", mode[i]))
            return false;
    return true;
}

int TargetIOServer::openInFreeSlot(std::FILE *file)
{
    if (!file)
        return -1;
    for (int slot = FirstFileSlot; slot < FileSlots; ++slot) {
        if (!m_files[std::size_t(slot)]) {
            m_files[std::size_t(slot)] = file;
            m_lastUse[std::size_t(slot)] = FileUse::Other;
            return slot;
        }
    }
    std::fclose(file);
    return -1;
}

void TargetIOServer::toTerminal(const QString &text)
{
    if (m_terminal)
        m_terminal->outputText(text);
}

void TargetIOServer::noInput(Request &r)
{
    if (m_terminal && m_terminal->inputEnded())
        return r.result(EndOfInput);
    r.result(NoInput);
    emit inputRequested();
}

bool TargetIOServer::takeLine(Request &r, QString &line)
{
    line = QString();
    if (m_terminal) {
        m_terminal->readLine(line);
        // At the end of the input the partly typed last line is the last line.
        if (line.isNull() && m_terminal->inputEnded() && m_terminal->inputAvailable()) {
            line = QLatin1String("");
            QChar c;
            for (m_terminal->readChar(c); !c.isNull(); m_terminal->readChar(c))
                line += c;
        }
    }
    if (line.isNull()) {
        noInput(r);
        return false;
    }
    return true;
}

// Writes at most limit bytes of text and a zero byte.
void TargetIOServer::writeText(Request &r, std::uint32_t address, const QByteArray &text, std::int64_t limit)
{
    QByteArray bytes = text.left(qsizetype(limit < text.size() ? limit : text.size()));
    bytes.append('\0');
    std::uint32_t count = std::uint32_t(capToMemory(std::uint64_t(bytes.size()), address));
    r.a->writeBytes(address, count, reinterpret_cast<const std::uint8_t *>(bytes.constData()));
}

// Errors the program reports.

void TargetIOServer::errorDivideByZero(Request &) { emit errorOccurred("divide by zero"); }
void TargetIOServer::errorStackOverflow(Request &) { emit errorOccurred("stack overflow"); }
void TargetIOServer::errorStackUnderflow(Request &) { emit errorOccurred("stack underflow"); }
void TargetIOServer::errorAssert(Request &) { emit errorOccurred("assert() failed"); }

void TargetIOServer::errorMessage(Request &r)
{
    QByteArray text = readTargetString(r.a, std::uint32_t(r.direct()));
    emit errorOccurred(text.constData());
}

// Files.

void TargetIOServer::fileOpen(Request &r)
{
    auto args = r.list();
    QByteArray name = args.readText();
    QByteArray mode = args.readText();
    if (!validMode(mode) || name.isEmpty()) {
        m_savedError = EINVAL;
        r.result(-1);
        return;
    }
    errno = 0;
    std::FILE *file = std::fopen(hostPath(name).constData(), mode.constData());
    m_savedError = errno;
    r.result(openInFreeSlot(file));
}

void TargetIOServer::fileFlush(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()), FileUse::Position);
    if (!f)
        return r.result(-1);
    int result = std::fflush(f);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::fileClose(Request &r)
{
    int handle = int(r.directSigned());
    std::FILE *f = fileOf(handle, FileUse::Position);
    if (!f)
        return r.result(-1);
    m_files[std::size_t(handle)] = nullptr;
    int result = std::fclose(f);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::formatOutput(Request &r)
{
    auto args = r.list();
    int handle = (r.flags & Handle) ? int(args.readInt()) : 1;
    QByteArray format = (r.flags & FormatB) ? readTargetString(r.b, std::uint32_t(args.readWord())) : args.readText();
    std::FILE *file = nullptr;
    if (handle != 1 && handle != 2) {
        file = fileOf(handle, FileUse::Write);
        if (!file)
            return r.result(-1);
    }
    TargetIORequestArguments values = (r.flags & VaList)
        ? TargetIORequestArguments(r.a, std::uint32_t(args.readWord()), r.flags & Float4) : args;
    TargetIOSink sink;
    char buffer[TextBuffer];
    if (file) {
        sink.put = [file](char c) { std::fputc(static_cast<unsigned char>(c), file); };
    } else {
        sink.buffer = buffer;
        sink.size = TextBuffer;
    }
    int result = targetIOPrintf(sink, format.constData(), values);
    if (file) {
        m_savedError = errno;
    } else {
        buffer[TextBuffer - 1] = 0;
        toTerminal(QString::fromLatin1(buffer));
        emit outputUpdated();
    }
    r.result(result);
}

void TargetIOServer::formatInput(Request &r)
{
    auto args = r.list();
    int handle = (r.flags & Handle) ? int(args.readInt()) : 0;
    QByteArray format = (r.flags & FormatB) ? readTargetString(r.b, std::uint32_t(args.readWord())) : args.readText();
    std::FILE *file = nullptr;
    if (handle != 0) {
        file = fileOf(handle, FileUse::Read);
        if (!file)
            return r.result(-1);
    }
    TargetIORequestArguments pointers = (r.flags & VaList)
        ? TargetIORequestArguments(r.a, std::uint32_t(args.readWord()), r.flags & Float4) : args;
    TargetIOSource source;
    QByteArray text;
    if (file) {
        source.get = [file]() { int c = std::fgetc(file); return c == EOF ? -1 : c; };
        source.unget = [file](int c) { std::ungetc(c, file); };
    } else {
        QString line;
        if (!takeLine(r, line))
            return;
        text = line.toLatin1();
        source.text = text.constData();
    }
    errno = 0;
    bool rangeError = false;
    int result = targetIOScanf(source, format.constData(), pointers, &rangeError);
    m_savedError = rangeError ? ERANGE : errno;
    r.result(result);
}

void TargetIOServer::fileGetChar(Request &r)
{
    int handle = int(r.directSigned());
    if (handle == 0)
        return getChar(r);
    std::FILE *f = fileOf(handle, FileUse::Read);
    if (!f)
        return r.result(-1);
    int c = std::fgetc(f);
    m_savedError = errno;
    r.result(c);
}

void TargetIOServer::fileGetLine(Request &r)
{
    auto args = r.list();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::int64_t size = args.readInt();
    int handle = int(args.readInt());
    if (handle != 0 && !fileOf(handle, FileUse::Read))
        return r.result(-1);
    std::int64_t limit = std::int64_t(capToMemory(std::uint64_t(size > 0 ? size : 0), buffer));
    if (limit <= 0)
        return r.result(-1); // a size of 0 reads nothing
    if (handle == 0) {
        QString line;
        if (takeLine(r, line)) {
            writeText(r, buffer, line.toLatin1(), limit - 1);
            r.result(0);
        }
        return;
    }
    std::FILE *f = m_files[std::size_t(handle)];
    QByteArray line;
    while (line.size() < limit - 1) {
        int c = std::fgetc(f);
        if (c == EOF)
            break;
        line.append(char(c));
        if (c == '\n')
            break;
        if (line.size() >= qsizetype(TransferPiece)) {
            r.a->writeBytes(buffer, std::uint32_t(line.size()), reinterpret_cast<const std::uint8_t *>(line.constData()));
            buffer += std::uint32_t(line.size());
            limit -= line.size();
            line.clear();
        }
    }
    m_savedError = errno;
    if (line.isEmpty() && (std::feof(f) || std::ferror(f)))
        return r.result(-1);
    writeText(r, buffer, line, limit - 1);
    r.result(0);
}

void TargetIOServer::filePutChar(Request &r)
{
    auto args = r.list();
    int c = int(args.readInt());
    int handle = int(args.readInt());
    if (handle == 1 || handle == 2) {
        toTerminal(QString(QChar(c & 0xFF)));
        emit outputUpdated();
        return r.result(c & 0xFF);
    }
    std::FILE *f = fileOf(handle, FileUse::Write);
    if (!f)
        return r.result(-1);
    int result = std::fputc(c, f);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::filePutText(Request &r)
{
    auto args = r.list();
    QByteArray text = args.readText();
    int handle = int(args.readInt());
    if (handle == 1 || handle == 2) {
        toTerminal(QString::fromLatin1(text));
        emit outputUpdated();
        return r.result(1);
    }
    std::FILE *f = fileOf(handle, FileUse::Write);
    if (!f)
        return r.result(-1);
    int result = std::fputs(text.constData(), f);
    m_savedError = errno;
    r.result(result);
}

// Terminal.

void TargetIOServer::getChar(Request &r)
{
    // A character once its line is complete; at the end of the input the last line's as they are.
    if (!m_terminal
        || (m_terminal->lineAvailable() == 0 && !(m_terminal->inputEnded() && m_terminal->inputAvailable())))
        return noInput(r);
    QChar c;
    m_terminal->readChar(c);
    r.result(c.unicode() > 255 ? 0 : std::int8_t(c.unicode()));
}

void TargetIOServer::getLine(Request &r)
{
    QString line;
    if (takeLine(r, line)) {
        std::uint32_t buffer = std::uint32_t(r.direct());
        writeText(r, buffer, line.toLatin1(), INT64_MAX);
        r.result(0);
    }
}

void TargetIOServer::putChar(Request &r)
{
    char c = char(r.direct() & 0xFF);
    if (c != 0)
        toTerminal(QString(QChar(static_cast<unsigned char>(c))));
    emit outputUpdated();
    r.result(0);
}

void TargetIOServer::putText(Request &r)
{
    toTerminal(QString::fromLatin1(readTargetString(r.a, std::uint32_t(r.direct()))) + QLatin1Char('\n'));
    emit outputUpdated();
    r.result(0);
}

void TargetIOServer::readInt(Request &r)
{
    QString line;
    if (!takeLine(r, line))
        return;
    r.a->writeWord(std::uint32_t(r.direct()), std::uint64_t(parseInteger(line.toLatin1().constData())));
    r.result(0);
}

void TargetIOServer::readLong(Request &r)
{
    QString line;
    if (!takeLine(r, line))
        return;
    r.a->writeValue(std::uint32_t(r.direct()), 4, std::uint64_t(parseInteger(line.toLatin1().constData())));
    r.result(0);
}

void TargetIOServer::readLongLong(Request &r)
{
    QString line;
    if (!takeLine(r, line))
        return;
    r.a->writeValue(std::uint32_t(r.direct()), 8, std::uint64_t(parseInteger(line.toLatin1().constData())));
    r.result(0);
}

void TargetIOServer::readFloat(Request &r)
{
    QString line;
    if (!takeLine(r, line))
        return;
    float f = float(parseDouble(line.toLatin1().constData()));
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    r.a->writeValue(std::uint32_t(r.direct()), 4, bits);
    r.result(0);
}

void TargetIOServer::readDouble(Request &r)
{
    QString line;
    if (!takeLine(r, line))
        return;
    double d = parseDouble(line.toLatin1().constData());
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    r.a->writeValue(std::uint32_t(r.direct()), 8, bits);
    r.result(0);
}

void TargetIOServer::fileRead(Request &r)
{
    auto args = r.list();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::uint64_t size = args.readWord();
    std::uint64_t count = args.readWord();
    int handle = int(args.readInt());
    if (handle != 0 && !fileOf(handle, FileUse::Read))
        return r.result(-1);
    std::uint64_t bytes = capToMemory(size * count, buffer);
    if (size != 0)
        bytes -= bytes % size; // whole elements only
    if (size == 0 || count == 0 || bytes == 0)
        return r.result(0);
    if (handle == 0) {
        QString line;
        if (!takeLine(r, line)) {
            if (m_terminal && m_terminal->inputEnded())
                r.result(0); // nothing read at the end of the input
            return;
        }
        QByteArray text = line.toLatin1();
        std::uint32_t n = std::uint32_t(std::uint64_t(text.size()) < bytes ? std::uint64_t(text.size()) : bytes);
        r.a->writeBytes(buffer, n, reinterpret_cast<const std::uint8_t *>(text.constData()));
        return r.result(std::int64_t(n / size));
    }
    std::FILE *f = m_files[std::size_t(handle)];
    std::vector<std::uint8_t> piece(std::size_t(bytes < TransferPiece ? bytes : TransferPiece));
    std::uint64_t done = 0;
    while (done < bytes) {
        std::size_t want = std::size_t(bytes - done < piece.size() ? bytes - done : piece.size());
        std::size_t got = std::fread(piece.data(), 1, want, f);
        if (got)
            r.a->writeBytes(buffer + std::uint32_t(done), std::uint32_t(got), piece.data());
        done += got;
        if (got < want)
            break;
    }
    m_savedError = errno;
    r.result(std::int64_t(done / size));
}

void TargetIOServer::fileWrite(Request &r)
{
    auto args = r.list();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::uint64_t size = args.readWord();
    std::uint64_t count = args.readWord();
    int handle = int(args.readInt());
    bool terminal = handle == 1 || handle == 2;
    std::FILE *f = terminal ? nullptr : fileOf(handle, FileUse::Write);
    if (!terminal && !f)
        return r.result(-1);
    std::uint64_t bytes = capToMemory(size * count, buffer);
    if (size != 0)
        bytes -= bytes % size; // whole elements only
    if (size == 0 || count == 0 || bytes == 0)
        return r.result(0);
    // The terminal shows the text up to its zero byte, so it reads in small pieces.
    std::uint64_t pieceSize = terminal ? TextBuffer : TransferPiece;
    std::vector<std::uint8_t> piece(std::size_t(bytes < pieceSize ? bytes : pieceSize));
    std::uint64_t done = 0;
    QByteArray shown;
    while (done < bytes) {
        std::size_t want = std::size_t(bytes - done < piece.size() ? bytes - done : piece.size());
        r.a->readBytes(buffer + std::uint32_t(done), std::uint32_t(want), piece.data());
        if (terminal) {
            auto *end = static_cast<std::uint8_t *>(std::memchr(piece.data(), 0, want));
            shown.append(reinterpret_cast<const char *>(piece.data()), end ? end - piece.data() : qsizetype(want));
            done += want;
            if (end)
                break;
            continue;
        }
        std::size_t put = std::fwrite(piece.data(), 1, want, f);
        done += put;
        if (put < want)
            break;
    }
    if (terminal) {
        toTerminal(QString::fromLatin1(shown));
        emit outputUpdated();
        return r.result(std::int64_t(count));
    }
    m_savedError = errno;
    r.result(std::int64_t(done / size));
}

void TargetIOServer::fileSeek(Request &r)
{
    auto args = r.list();
    std::FILE *f = fileOf(int(args.readInt()), FileUse::Position);
    long offset = long(args.readLong());
    int origin = int(args.readInt());
    if (!f)
        return r.result(-1);
    int result = std::fseek(f, offset, origin);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::fileGetPosition(Request &r)
{
    auto args = r.list();
    std::FILE *f = fileOf(int(args.readInt()));
    std::uint32_t pointer = std::uint32_t(args.readWord());
    if (!f)
        return r.result(-1);
    long position = std::ftell(f);
    m_savedError = errno;
    if (position == -1)
        return r.result(-1);
    r.a->writeValue(pointer, 4, std::uint64_t(position));
    r.result(0);
}

void TargetIOServer::fileRewind(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()), FileUse::Position);
    if (!f)
        return r.result(-1);
    std::rewind(f);
    m_savedError = errno;
    r.result(0);
}

void TargetIOServer::fileLength(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()), FileUse::Position);
    if (!f)
        return r.result(-1);
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    m_savedError = errno;
    r.result(length);
}

void TargetIOServer::fileClearError(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()));
    if (!f)
        return r.result(-1);
    std::clearerr(f);
    r.result(0);
}

void TargetIOServer::fileEndOfFile(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()));
    if (!f)
        return r.result(-1);
    r.result(std::feof(f) ? 16 : 0);
}

void TargetIOServer::fileError(Request &r)
{
    std::FILE *f = fileOf(int(r.directSigned()));
    if (!f)
        return r.result(-1);
    r.result(std::ferror(f) ? 32 : 0);
}

void TargetIOServer::fileUngetChar(Request &r)
{
    auto args = r.list();
    int c = int(args.readInt());
    std::FILE *f = fileOf(int(args.readInt()), FileUse::Read);
    if (!f)
        return r.result(-1);
    int result = std::ungetc(c & 0xFF, f);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::fileSetPosition(Request &r)
{
    auto args = r.list();
    std::FILE *f = fileOf(int(args.readInt()), FileUse::Position);
    std::uint32_t pointer = std::uint32_t(args.readWord());
    if (!f)
        return r.result(-1);
    std::uint64_t raw = r.a->readValue(pointer, 4);
    long position = long(std::int32_t(std::uint32_t(raw)));
    int result = std::fseek(f, position, SEEK_SET);
    m_savedError = errno;
    r.result(result);
}

void TargetIOServer::fileReopen(Request &r)
{
    auto args = r.list();
    QByteArray name = args.readText();
    QByteArray mode = args.readText();
    int handle = int(args.readInt());
    std::FILE *f = fileOf(handle, FileUse::Position);
    if (!f)
        return r.result(-1);
    if (!validMode(mode) || name.isEmpty()) {
        m_savedError = EINVAL;
        return r.result(-1);
    }
    errno = 0;
    std::FILE *reopened = std::freopen(hostPath(name).constData(), mode.constData(), f);
    m_savedError = errno;
    m_files[std::size_t(handle)] = reopened;
    r.result(reopened ? handle : -1);
}

void TargetIOServer::printError(Request &r)
{
    auto args = r.list();
    QByteArray text = args.readText();
    toTerminal(QString::fromLatin1(text) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(m_savedError))
               + QLatin1Char('\n'));
    emit outputUpdated();
    r.result(0);
}

void TargetIOServer::fileRemove(Request &r)
{
    auto args = r.list();
    QByteArray name = args.readText();
    errno = 0;
    int result = name.isEmpty() ? -1 : std::remove(hostPath(name).constData());
    m_savedError = name.isEmpty() ? ENOENT : errno;
    r.result(result);
}

void TargetIOServer::fileRename(Request &r)
{
    auto args = r.list();
    QByteArray from = args.readText();
    QByteArray to = args.readText();
    errno = 0;
    int result = from.isEmpty() || to.isEmpty() ? -1 : std::rename(hostPath(from).constData(), hostPath(to).constData());
    m_savedError = from.isEmpty() || to.isEmpty() ? ENOENT : errno;
    r.result(result);
}

void TargetIOServer::tempFile(Request &r)
{
    errno = 0;
    std::FILE *file = std::tmpfile();
    m_savedError = errno;
    r.result(openInFreeSlot(file));
}

void TargetIOServer::tempName(Request &r)
{
    auto args = r.list();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::int64_t size = args.readInt();
    QDir folder(m_folder.isEmpty() ? QDir::tempPath() : m_folder);
    QString name;
    do {
        name = folder.filePath(QStringLiteral("tmp%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_tempCounter));
    } while (QFileInfo::exists(name));
    QByteArray text = QFile::encodeName(name);
    if (size < text.size() + 1)
        return r.result(-1);
    writeText(r, buffer, text, text.size());
    r.result(0);
}

void TargetIOServer::environment(Request &r)
{
    auto args = r.list();
    QByteArray name = args.readText();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::int64_t size = args.readInt();
    const char *value = name.isEmpty() ? nullptr : std::getenv(name.constData());
    if (!value || size < std::int64_t(std::strlen(value)) + 1)
        return r.result(-1);
    writeText(r, buffer, QByteArray(value), INT64_MAX);
    r.result(0);
}

bool TargetIOServer::systemCommandsEnabled() const
{
    if (m_systemEnabled)
        return *m_systemEnabled;
    // Read at each request: a change of the setting holds for the next command.
    const EnvironmentPropertyValue *allowed =
        kestrunEnvironmentSettings ? kestrunEnvironmentSettings->allowSystemCommand() : nullptr;
    return allowed && allowed->boolValue();
}

void TargetIOServer::systemCommand(Request &r)
{
    auto args = r.list();
    QByteArray command = args.readText();
    if (!systemCommandsEnabled()) {
        m_savedError = EPERM;
        return r.result(-1);
    }
    // An argument list, never a shell.
    QStringList arguments = QProcess::splitCommand(QString::fromLatin1(command));
    if (arguments.isEmpty())
        return r.result(0);
    ChildProcess child;
    child.setCommand(arguments);
    child.setWorkingDirectory(m_folder);
    child.setInput(ChildProcess::Input::Closed);
    auto show = [this](const QString &line) { toTerminal(line + QLatin1Char('\n')); };
    child.setStdoutHandler(show);
    child.setStderrHandler(show);
    ProcessResult result = child.run();
    emit outputUpdated();
    r.result(result.started && !result.crashed ? result.exitCode : -1);
}

void TargetIOServer::programArguments(Request &r)
{
    auto args = r.list();
    std::uint32_t buffer = std::uint32_t(args.readWord());
    std::int64_t size = std::int64_t(args.readWord());
    std::int64_t word = r.a->wordSize();
    std::int64_t left = size - word;
    std::vector<QByteArray> taken;
    for (const QString &argument : m_arguments) {
        QByteArray text = argument.toLatin1();
        std::int64_t need = word + text.size() + 1;
        if (need > left)
            break;
        left -= need;
        taken.push_back(text);
    }
    if (left < 0 || std::uint64_t(size) > capToMemory(std::uint64_t(size), buffer))
        return r.result(0);
    std::uint32_t text = buffer + std::uint32_t((taken.size() + 1) * std::size_t(word));
    for (std::size_t i = 0; i < taken.size(); ++i) {
        r.a->writeWord(buffer + std::uint32_t(i * std::size_t(word)), text);
        writeText(r, text, taken[i], taken[i].size());
        text += std::uint32_t(taken[i].size() + 1);
    }
    r.a->writeWord(buffer + std::uint32_t(taken.size() * std::size_t(word)), 0);
    r.result(std::int64_t(taken.size()));
}

// Program control.

void TargetIOServer::debugBreak(Request &) { emit debugBreakOccurred(); }

void TargetIOServer::keyPressed(Request &r)
{
    r.result(m_terminal && m_terminal->inputAvailable() ? 1 : 0);
}

void TargetIOServer::readKey(Request &r)
{
    if (!m_terminal || !m_terminal->inputAvailable())
        return r.result(m_terminal && m_terminal->inputEnded() ? EndOfInput : NoInput);
    QChar c;
    m_terminal->readChar(c);
    r.result(c.unicode() > 255 ? 0 : std::int8_t(c.unicode()));
}

void TargetIOServer::exitProgram(Request &r)
{
    emit exitOccurred(int(r.directSigned()));
}

void TargetIOServer::hostTime(Request &r)
{
    r.a->writeValue(std::uint32_t(r.direct()), 4, std::uint64_t(std::time(nullptr)));
    r.result(0);
}

void TargetIOServer::divide64(Request &r)
{
    auto args = r.list();
    std::int64_t dividend = args.readLongLong();
    std::int64_t divisor = args.readLongLong();
    std::int64_t quotient;
    if (divisor == 0)
        quotient = 0;
    else if (dividend == INT64_MIN && divisor == -1)
        quotient = INT64_MIN;
    else
        quotient = dividend / divisor;
    r.a->writeValue(args.position(), 8, std::uint64_t(quotient));
    r.result(divisor == 0 ? -1 : 0);
}
