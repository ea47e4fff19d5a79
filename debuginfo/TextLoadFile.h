#pragma once

#include "debuginfo/LoadFileInterface.h"

#include <QByteArray>

#include <functional>
#include <string_view>

// Cursor over one line of a hex text format. Every read past the line or of a character that is not a
// hex digit throws HException "invalid ASCII encoded byte".
class HexLineScanner
{
public:
    explicit HexLineScanner(std::string_view line) : m_line(line) {}

    // Length of the line in characters, its line end included.
    std::size_t length() const { return m_line.size(); }
    std::size_t position() const { return m_pos; }
    // The character at the cursor, 0 past the end.
    char peek() const { return m_pos < m_line.size() ? m_line[m_pos] : '\0'; }
    char next() { return m_pos < m_line.size() ? m_line[m_pos++] : (m_pos++, '\0'); }
    void skip() { ++m_pos; }
    // Two hex digits, high digit first; adds the byte to *sum when given.
    std::uint8_t hexByte(std::uint8_t *sum = nullptr);
    // `bytes` hex pairs as one number, first pair most significant.
    std::uint32_t hexNumber(int bytes, std::uint8_t *sum = nullptr);

private:
    std::string_view m_line;
    std::size_t m_pos = 0;
};

// Shared part of the text readers: reading a file line by line with a fixed line buffer (a longer line
// arrives in pieces), adding errors' line numbers, and collecting bytes into sections.
class TextLoadFile : public LoadFileInterface
{
public:
    bool hasEntryPoint() const override { return m_hasEntryPoint; }
    void setEntryPoint(std::uint32_t address) override { m_entryPoint = address; }
    std::uint32_t entryPoint() const override { return m_entryPoint; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    bool readSections() override { return true; }

protected:
    // Called for each line (or piece of a line) with its 1-based number; returns false to stop.
    using LineHandler = std::function<bool(HexLineScanner &line, int number)>;

    TextLoadFile() = default;
    // Opens and reads the file. Every error but "cannot open " is thrown again with " : line %d";
    // `endOfFileError`, when given, is thrown when the handler never stopped the reading.
    void readFile(const char *fileName, std::size_t bufferSize, const LineHandler &handler,
                  const char *endOfFileError);
    // Appends bytes for a target address: to the current section when they continue it, otherwise to a
    // new section that becomes the current one.
    void addBytes(std::uint32_t address, const std::uint8_t *bytes, std::size_t count);

    std::uint32_t m_entryPoint = 0;
    bool m_hasEntryPoint = false;

private:
    ExpandingLoadFileSection *m_current = nullptr;
};

// Intel hex ("ihex"): data, end-of-file, extended segment and linear address and start address records.
class IntelHexLoadFile : public TextLoadFile
{
public:
    explicit IntelHexLoadFile(const char *fileName);
};

// The plain hex listing ("hex"): an eight-digit address and bytes separated by spaces on each line.
class HexLoadFile : public TextLoadFile
{
public:
    explicit HexLoadFile(const char *fileName);
    bool hasEntryPoint() const override { return false; }
};

// TI hex ("tihex"): "@" address lines, data lines of bytes, and "q" at the end.
class TIHexLoadFile : public TextLoadFile
{
public:
    explicit TIHexLoadFile(const char *fileName);
    bool hasEntryPoint() const override { return false; }
};

// Motorola S-records ("srec"): S0 header, S1-S3 data, S5 record count, S7-S9 termination.
class SRecordLoadFile : public TextLoadFile
{
public:
    explicit SRecordLoadFile(const char *fileName);
};
