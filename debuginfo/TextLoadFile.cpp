#include "debuginfo/TextLoadFile.h"

#include "foundation/HException.h"

#include <QFile>

#include <cstring>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Text mode of the original platform: a CR LF pair reads as one line feed.
QByteArray withLineFeeds(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out.append(bytes[i]);
    }
    return out;
}

// Longest data record any of the formats can hold: a one-byte count.
constexpr std::size_t kMaxRecordBytes = 256;

} // namespace

// ---------------------------------------------------------------------------------------------------
// HexLineScanner

std::uint8_t HexLineScanner::hexByte(std::uint8_t *sum)
{
    const int high = hexDigit(next());
    const int low = high < 0 ? -1 : hexDigit(next());
    if (high < 0 || low < 0)
        throw HException("invalid ASCII encoded byte");
    const std::uint8_t value = static_cast<std::uint8_t>(high << 4 | low);
    if (sum)
        *sum = static_cast<std::uint8_t>(*sum + value);
    return value;
}

std::uint32_t HexLineScanner::hexNumber(int bytes, std::uint8_t *sum)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | hexByte(sum);
    return value;
}

// ---------------------------------------------------------------------------------------------------
// TextLoadFile

void TextLoadFile::readFile(const char *fileName, std::size_t bufferSize, const LineHandler &handler,
                            const char *endOfFileError)
{
    const std::string name(fileName ? fileName : "");
    QFile file(QString::fromLocal8Bit(name.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw HException("cannot open " + name);
    const QByteArray text = withLineFeeds(file.readAll());
    file.close();

    int number = 0;
    try {
        qsizetype pos = 0;
        while (pos < text.size()) {
            // One line buffer's worth: up to bufferSize - 1 characters, ending after a line feed.
            qsizetype end = pos;
            const qsizetype limit = pos + qsizetype(bufferSize) - 1;
            while (end < text.size() && end < limit) {
                if (text[end++] == '\n')
                    break;
            }
            std::string_view piece(text.constData() + pos, std::size_t(end - pos));
            pos = end;
            // The line buffer is a C string: an embedded NUL ends it.
            piece = piece.substr(0, piece.find('\0'));
            ++number;
            HexLineScanner line(piece);
            if (!handler(line, number))
                return;
        }
        if (endOfFileError) {
            ++number;
            throw HException(endOfFileError);
        }
    } catch (const HException &e) {
        throw HException(e.message() + " : line " + std::to_string(number));
    }
}

void TextLoadFile::addBytes(std::uint32_t address, const std::uint8_t *bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (!m_current || std::uint64_t(m_current->address()) + m_current->size() != address) {
        auto section = std::make_unique<ExpandingLoadFileSection>("", address);
        m_current = section.get();
        m_sections.addSection(std::move(section));
    }
    std::uint8_t *out = m_current->append(count);
    std::memcpy(out, bytes, count);
}

// ---------------------------------------------------------------------------------------------------
// Intel hex

IntelHexLoadFile::IntelHexLoadFile(const char *fileName)
{
    std::uint32_t upperLinear = 0;
    std::uint32_t segmentBase = 0;
    auto handleLine = [&](HexLineScanner &line, int) {
        if (line.next() != ':')
            throw HException("missing record mark in hex file");
        std::uint8_t sum = 0;
        const std::uint8_t count = line.hexByte(&sum);
        const std::uint32_t offset = line.hexNumber(2, &sum);
        const std::uint8_t type = line.hexByte(&sum);
        bool done = false;
        switch (type) {
        case 0: {
            const std::uint32_t address = ((upperLinear << 16) | offset) + (segmentBase << 4);
            std::uint8_t data[kMaxRecordBytes];
            for (unsigned i = 0; i < count; ++i)
                data[i] = line.hexByte(&sum);
            addBytes(address, data, count);
            break;
        }
        case 1:
            done = true;
            break;
        case 2:
            segmentBase = line.hexNumber(2, &sum);
            break;
        case 3:
        case 5:
            m_entryPoint = line.hexNumber(4, &sum);
            m_hasEntryPoint = true;
            break;
        case 4:
            upperLinear = line.hexNumber(2, &sum);
            break;
        default:
            break;
        }
        const std::uint8_t checksum = line.hexByte();
        if (checksum != ((0x100 - sum) & 0xFF))
            throw HException("invalid checksum");
        return !done;
    };
    readFile(fileName, 530, handleLine, "invalid end of file in hex file");
}

// ---------------------------------------------------------------------------------------------------
// Plain hex

HexLoadFile::HexLoadFile(const char *fileName)
{
    auto handleLine = [&](HexLineScanner &line, int) {
        const std::size_t length = line.length();
        if (length < 8)
            throw HException("invalid address");
        const std::uint32_t address = line.hexNumber(4);
        const std::size_t n = (length - 8) / 3;
        std::uint8_t data[kMaxRecordBytes];
        for (std::size_t i = 0; i < n && i < kMaxRecordBytes; ++i) {
            if (line.next() != ' ')
                throw HException("invalid seperator");
            data[i] = line.hexByte();
        }
        addBytes(address, data, n);
        return true;
    };
    readFile(fileName, 64, handleLine, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// TI hex

TIHexLoadFile::TIHexLoadFile(const char *fileName)
{
    std::uint32_t address = 0;
    auto handleLine = [&](HexLineScanner &line, int) {
        const char first = line.peek();
        if (first == '@') {
            line.skip();
            std::uint32_t value = 0;
            for (;;) {
                const unsigned char c = static_cast<unsigned char>(line.peek());
                if (c < 33 || c > 127)
                    break;
                value = value << 8 | line.hexByte();
            }
            address = value;
            return true;
        }
        if (first == 'q')
            return false;
        const std::size_t n = (line.length() + 1) / 3;
        std::uint8_t data[kMaxRecordBytes];
        for (std::size_t i = 0; i < n && i < kMaxRecordBytes; ++i) {
            data[i] = line.hexByte();
            line.skip();
        }
        addBytes(address, data, n);
        address += static_cast<std::uint32_t>(n);
        return true;
    };
    readFile(fileName, 64, handleLine, "unexpected end of file");
}

// ---------------------------------------------------------------------------------------------------
// S-records

SRecordLoadFile::SRecordLoadFile(const char *fileName)
{
    unsigned dataRecords = 0;
    auto handleLine = [&](HexLineScanner &line, int) {
        if (line.next() != 'S')
            throw HException("no leading 'S' character");
        const char type = line.next();
        std::uint8_t sum = 0;
        const int remaining = int(line.hexByte(&sum)) - 1;
        switch (type) {
        case '0':
            for (int i = 0; i < remaining; ++i)
                line.hexByte(&sum);
            break;
        case '1':
        case '2':
        case '3': {
            const int addressBytes = type - '0' + 1;
            const std::uint32_t address = line.hexNumber(addressBytes, &sum);
            const int n = remaining - addressBytes;
            std::uint8_t data[kMaxRecordBytes];
            for (int i = 0; i < n; ++i)
                data[i] = line.hexByte(&sum);
            addBytes(address, data, n > 0 ? std::size_t(n) : 0);
            ++dataRecords;
            break;
        }
        case '5':
            if (line.hexNumber(2, &sum) != (dataRecords & 0xFFFF))
                throw HException("incorrect data record count");
            break;
        case '7':
        case '8':
        case '9':
            m_entryPoint = line.hexNumber('7' - type + 4, &sum);
            m_hasEntryPoint = true;
            break;
        default:
            break;
        }
        const std::uint8_t checksum = line.hexByte();
        if (checksum != (~sum & 0xFF))
            throw HException("invalid checksum");
        return true;
    };
    readFile(fileName, 530, handleLine, nullptr);
}
