#include "debuginfo/CodeBuffer.h"

#include "foundation/FileUtil.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Hex digits needed for an address: the fewest whole bytes, at least two.
int addressBytesFor(std::uint64_t value)
{
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFF)
        return 3;
    return 4;
}

} // namespace

CodeBufferOutput::CodeBufferOutput(const char *fileName)
    : m_file(std::make_unique<QSaveFile>(QString::fromLocal8Bit(fileName ? fileName : "")))
{
    m_failed = !fileName || !*fileName || !m_file->open(QIODevice::WriteOnly);
}

CodeBufferOutput::~CodeBufferOutput() = default;

void CodeBufferOutput::put(char c)
{
    m_text.push_back(c);
    if (c == '\n')
        flush();
}

void CodeBufferOutput::write(const char *text, std::size_t n)
{
    m_text.append(text, n);
}

CodeBufferOutput &CodeBufferOutput::operator<<(const char *text)
{
    for (; *text; ++text)
        put(*text);
    return *this;
}

void CodeBufferOutput::flush()
{
    if (!m_failed && !m_committed && !m_text.empty()
        && m_file->write(m_text.data(), qint64(m_text.size())) != qint64(m_text.size()))
        m_failed = true;
    m_text.clear();
}

bool CodeBufferOutput::commit()
{
    flush();
    if (m_failed || m_committed)
        return false;
    // Nothing more goes to a committed file.
    m_committed = true;
    m_failed = !commitSaveFile(*m_file);
    return !m_failed;
}

CodeBuffer::CodeBuffer(const char *fileName) : m_out(fileName) {}

CodeBuffer::~CodeBuffer() = default;

void CodeBuffer::writeHex(std::uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    m_out.write(text, digits);
}

void CodeBuffer::setAddress(std::uint32_t address)
{
    if (address == m_address)
        return;
    flushLine();
    m_address = address;
    m_lineStart = address;
}

void CodeBuffer::putByte(std::uint8_t byte)
{
    m_pending[pendingCount()] = byte;
    ++m_address;
    if (endsRecord())
        flushLine();
}

void CodeBuffer::finish(std::uint32_t entryPoint)
{
    flushLine();
    writeEnd(entryPoint);
    m_out.commit();
}

void CodeBuffer::flushLine()
{
    if (m_lineStart == m_address)
        return;
    writeRecord();
    m_lineStart = m_address;
}

// ---------------------------------------------------------------------------------------------------
// Intel hex

bool IntelHexBuffer::endsRecord() const
{
    return CodeBuffer::endsRecord() || (m_address & 0xFFFF) == 0;
}

void IntelHexBuffer::writeLine(std::uint8_t type, std::uint16_t offset, const std::uint8_t *data,
                               std::uint32_t count)
{
    std::uint8_t sum = static_cast<std::uint8_t>(count + (offset >> 8) + (offset & 0xFF) + type);
    m_out.put(':');
    writeHex(count, 2);
    writeHex(offset, 4);
    writeHex(type, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        writeHex(data[i], 2);
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    writeHex((0x100 - sum) & 0xFF, 2);
    m_out.put('\n');
}

void IntelHexBuffer::writeRecord()
{
    if ((m_lastLinear ^ m_lineStart) > 0xFFFF) {
        const std::uint8_t upper[2] = {std::uint8_t(m_lineStart >> 24), std::uint8_t(m_lineStart >> 16)};
        writeLine(4, 0, upper, 2);
        m_lastLinear = m_lineStart;
    }
    writeLine(0, std::uint16_t(m_lineStart & 0xFFFF), m_pending, pendingCount());
}

void IntelHexBuffer::writeEnd(std::uint32_t)
{
    writeLine(1, 0, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------------
// S-records

SRecordBuffer::SRecordBuffer(const char *fileName) : CodeBuffer(fileName)
{
    // The header carries the file name after a two-byte address of 0; the count byte must cover the
    // address, the name and the checksum, so a longer name is cut.
    std::string name(fileName ? fileName : "");
    if (name.size() > 252)
        name.resize(252);
    writeLine('0', 0, 2, reinterpret_cast<const std::uint8_t *>(name.data()),
              static_cast<std::uint32_t>(name.size()));
}

void SRecordBuffer::writeLine(char type, std::uint32_t address, int addressBytes, const std::uint8_t *data,
                              std::uint32_t count)
{
    const std::uint32_t length = addressBytes + count + 1;
    std::uint8_t sum = static_cast<std::uint8_t>(length);
    m_out.put('S');
    m_out.put(type);
    writeHex(length, 2);
    for (int i = addressBytes - 1; i >= 0; --i) {
        const std::uint8_t b = std::uint8_t(address >> (8 * i));
        writeHex(b, 2);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        writeHex(data[i], 2);
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    writeHex(~sum & 0xFF, 2);
    m_out.put('\n');
}

void SRecordBuffer::writeRecord()
{
    const std::uint32_t count = pendingCount();
    // The record's start picks the width (S3 from 0xFFFFFF up); a record whose last byte lies beyond
    // that width's range takes the next wider one.
    const std::uint64_t last = std::uint64_t(m_lineStart) + count - 1;
    const int width = m_lineStart >= 0xFFFFFF ? 4 : addressBytesFor(last);
    writeLine(char('0' + width - 1), m_lineStart, width, m_pending, count);
}

void SRecordBuffer::writeEnd(std::uint32_t entryPoint)
{
    const int width = addressBytesFor(entryPoint);
    writeLine(char('9' - (width - 2)), entryPoint, width, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------------
// TI hex

void TIHexBuffer::writeRecord()
{
    if (!m_addressWritten || m_lineStart != m_nextExpected) {
        m_out.put('@');
        writeHex(m_lineStart, 2 * addressBytesFor(m_lineStart));
        m_out.put('\n');
        m_addressWritten = true;
    }
    const std::uint32_t count = pendingCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i)
            m_out.put(' ');
        writeHex(m_pending[i], 2);
    }
    m_out.put('\n');
    m_nextExpected = m_address;
}

void TIHexBuffer::writeEnd(std::uint32_t)
{
    m_out << "q\n";
}

// ---------------------------------------------------------------------------------------------------
// Plain hex

void HexBuffer::writeRecord()
{
    writeHex(m_lineStart, 8);
    const std::uint32_t count = pendingCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        m_out.put(' ');
        writeHex(m_pending[i], 2);
    }
    m_out.put('\n');
}
