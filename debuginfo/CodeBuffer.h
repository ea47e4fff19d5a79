#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QSaveFile;

// The output of a writer: a temporary file beside the target, renamed over it by commit(), so that an
// unfinished or failed write leaves an existing file as it was.
class CodeBufferOutput
{
public:
    explicit CodeBufferOutput(const char *fileName);
    ~CodeBufferOutput();
    CodeBufferOutput(const CodeBufferOutput &) = delete;
    CodeBufferOutput &operator=(const CodeBufferOutput &) = delete;

    void put(char c);
    void write(const char *text, std::size_t n);
    CodeBufferOutput &operator<<(const char *text);
    // False when the file could not be created or a write failed.
    bool good() const { return !m_failed; }
    bool commit();

private:
    void flush();

    std::unique_ptr<QSaveFile> m_file;
    std::string m_text;
    bool m_failed = false;
    bool m_committed = false;
};

// Writes a stream of bytes at target addresses as a text program image, one record per line. Bytes
// gather in a pending record of up to 16 bytes; a jump of the address or a full record writes it out.
// A file that cannot be created leaves the output failed and nothing is written; the file appears (or
// replaces an older one) only when finish() completes.
class CodeBuffer
{
public:
    virtual ~CodeBuffer();
    CodeBuffer(const CodeBuffer &) = delete;
    CodeBuffer &operator=(const CodeBuffer &) = delete;

    // Sets the address of the next byte; a different address ends the pending record.
    virtual void setAddress(std::uint32_t address);
    virtual void putByte(std::uint8_t byte);
    // Writes the pending record and the format's end record and puts the file in place. Call once,
    // before destruction; a writer destroyed without it leaves no file.
    virtual void finish(std::uint32_t entryPoint);

    bool ok() const { return m_out.good(); }

protected:
    explicit CodeBuffer(const char *fileName);

    // Writes the pending record (the format's own line) when bytes are pending.
    void flushLine();
    virtual void writeRecord() = 0;
    virtual void writeEnd(std::uint32_t entryPoint) = 0;
    // Whether a record must end after the byte just put (at the new current address).
    virtual bool endsRecord() const { return pendingCount() == kRecordBytes; }

    std::uint32_t pendingCount() const { return m_address - m_lineStart; }
    void writeHex(std::uint32_t value, int digits);

    static constexpr std::uint32_t kRecordBytes = 16;

    std::uint32_t m_address = 0;
    std::uint32_t m_lineStart = 0;
    std::uint8_t m_pending[kRecordBytes] = {};
    CodeBufferOutput m_out;
};

// Intel hex: data records of at most 16 bytes that never cross a 64 KiB boundary, extended linear
// address records where the upper address half changes, and the end-of-file record.
class IntelHexBuffer : public CodeBuffer
{
public:
    explicit IntelHexBuffer(const char *fileName) : CodeBuffer(fileName) {}

protected:
    void writeRecord() override;
    void writeEnd(std::uint32_t entryPoint) override;
    bool endsRecord() const override;

private:
    void writeLine(std::uint8_t type, std::uint16_t offset, const std::uint8_t *data, std::uint32_t count);
    std::uint32_t m_lastLinear = 0;
};

// Motorola S-records: an S0 header with the file name, data records whose address width (S1, S2, S3)
// fits the addresses they hold, and a termination record (S9, S8, S7) that fits the entry point.
class SRecordBuffer : public CodeBuffer
{
public:
    explicit SRecordBuffer(const char *fileName);

protected:
    void writeRecord() override;
    void writeEnd(std::uint32_t entryPoint) override;

private:
    void writeLine(char type, std::uint32_t address, int addressBytes, const std::uint8_t *data,
                   std::uint32_t count);
};

// TI hex: "@" address lines where the bytes do not continue the previous line, data lines of bytes
// separated by blanks, and "q" at the end.
class TIHexBuffer : public CodeBuffer
{
public:
    explicit TIHexBuffer(const char *fileName) : CodeBuffer(fileName) {}

protected:
    void writeRecord() override;
    void writeEnd(std::uint32_t entryPoint) override;

private:
    std::uint32_t m_nextExpected = 0xFFFFFFFF;
    bool m_addressWritten = false;
};

// The plain hex listing: an eight-digit address, then a blank and two digits per byte.
class HexBuffer : public CodeBuffer
{
public:
    explicit HexBuffer(const char *fileName) : CodeBuffer(fileName) {}

protected:
    void writeRecord() override;
    void writeEnd(std::uint32_t) override {}
};
