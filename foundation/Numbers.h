#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Number parsing and formatting independent of the user's locale, and reads and writes of
// integers and bit fields in either byte order. Buffers are plain byte pointers; the caller
// guarantees that offset + size bytes lie inside them.

// Optional sign, then "0x" (hex), "0b" (binary), a leading "0" (octal) or decimal. Digits are not
// checked against the radix and the value wraps; callers pass validated text. Null gives 0.
int64_t parseInteger(const char *text);
// strtod in the C locale over the longest valid prefix; 0.0 when there is none.
double parseDouble(const char *text);

// Digits in radix 2 to 36, lower-case letters; 0 gives "0". A radix outside 2..36 gives "".
std::string formatUnsigned(uint64_t value, int radix);
std::string formatInteger(int64_t value, int radix);
// "NaN", "Inf" (either sign), else the value printed with a printf format for one double,
// in the C locale.
std::string formatDouble(double value, const char *format);

// Value of one hexadecimal digit (either case), -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hex digits to bytes; other characters end a pending half byte. length -1: up to the NUL.
// Stops after maxBytes bytes unless maxBytes is -1. out may be null to count only.
int hexToBytes(const char *text, uint8_t *out, int length, int maxBytes);
// Two upper-case digits per byte, blank-separated when spaced; out needs 3 * count bytes
// (NUL included). Returns the characters written before the NUL.
int bytesToHex(const uint8_t *bytes, char *out, int count, bool spaced);
std::string bytesToHex(const uint8_t *bytes, int count, bool spaced);

uint16_t getU16(const void *buffer, size_t offset, bool bigEndian);
uint32_t readU16(const void *buffer, size_t offset, bool bigEndian);
uint32_t getU32(const void *buffer, size_t offset, bool bigEndian);
uint64_t getU64(const void *buffer, size_t offset, bool bigEndian);
void putU16(void *buffer, size_t offset, uint16_t value, bool bigEndian);
void putU32(void *buffer, size_t offset, uint32_t value, bool bigEndian);
void putU64(void *buffer, size_t offset, uint64_t value, bool bigEndian);

// A value of size bytes (1 to 8). Another size reads 0 and writes nothing.
uint64_t getUInt(const void *buffer, size_t offset, int size, bool bigEndian);
void putUInt(void *buffer, size_t offset, uint64_t value, int size, bool bigEndian);

// A field of width bits inside the size-byte container at offset. With lsbNumbering the bit
// offset counts from the container's least significant bit, otherwise from its most significant
// bit (DWARF 2). A field that does not fit in the container reads 0 and writes nothing.
// putBitField stores the low width bits of the value and leaves every other bit alone.
uint64_t getBitField(const void *buffer, size_t offset, int size, int bitOffset, int width,
                     bool bigEndian, bool lsbNumbering);
void putBitField(void *buffer, size_t offset, uint64_t value, int size, int bitOffset, int width,
                 bool bigEndian, bool lsbNumbering);

uint32_t bytesToIntBE(const uint8_t *bytes, int n);
void intToBytesBE(uint8_t *buffer, int n, uint32_t value);

// Prints 16 bytes a line to standard output: " %02X" columns, two blanks, the printable
// characters ('.' for the others).
void hexDump(int length, const void *bytes);
// The text hexDump prints.
std::string hexDumpText(int length, const void *bytes);

// Ties each line of a disassembly text to the address range it shows. Records are added in
// increasing line and address order; both lookups are binary searches.
class LineAddressTable
{
public:
    void add(uint32_t line, uint32_t start, uint32_t length);
    bool lineOfAddress(uint32_t address, uint32_t &line) const;
    bool addressOfLine(uint32_t line, uint32_t &start, uint32_t &length) const;
    void clear();
    size_t size() const { return m_byAddress.size(); }

private:
    struct Record
    {
        uint32_t a;
        uint32_t b;
        uint32_t c;
    };
    std::vector<Record> m_byAddress; // start, length, line
    std::vector<Record> m_byLine;    // line, start, length
};
