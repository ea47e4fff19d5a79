#pragma once

#include "editors/codeedit/CodeEditParser.h"

#include <cstdint>

// What every scanner shares: the ASCII character tests and the output cursor with the current class
// and the remembered identifier mark.
namespace CodeEditChars {

enum : std::uint8_t { Letter = 1, Digit = 2, HexDigit = 4, Punctuation = 8, Space = 16 };

struct Table
{
    std::uint8_t bits[128] = {};
    constexpr Table()
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            bits[c] |= Letter, bits[c + 32] |= Letter;
        for (int c = '0'; c <= '9'; ++c)
            bits[c] |= Digit | HexDigit;
        for (int c = 'A'; c <= 'F'; ++c)
            bits[c] |= HexDigit, bits[c + 32] |= HexDigit;
        for (int c = 0x21; c <= 0x7E; ++c)
            if (!(bits[c] & (Letter | Digit)))
                bits[c] |= Punctuation;
        for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
            bits[c] |= Space;
    }
};

inline constexpr Table table{};

inline bool is(char16_t c, std::uint8_t kind)
{
    return c < 128 && (table.bits[c] & kind);
}
inline bool isLetter(char16_t c) { return is(c, Letter); }
inline bool isDigit(char16_t c) { return is(c, Digit); }
inline bool isHexDigit(char16_t c) { return is(c, HexDigit); }
inline bool isLetterOrDigit(char16_t c) { return is(c, Letter | Digit); }
inline bool isPunctuation(char16_t c) { return is(c, Punctuation); }
inline bool isSpace(char16_t c) { return is(c, Space); }

} // namespace CodeEditChars

class CodeEditScan
{
public:
    CodeEditScan(const char16_t *line, qsizetype length, char16_t *out)
        : p(line), end(line + length), o(out)
    {
    }

    bool atEnd() const { return p >= end; }
    // The unit k places ahead is there and equals c.
    bool at(char16_t c, qsizetype k = 0) const { return end - p > k && p[k] == c; }
    bool endsAfter(qsizetype k) const { return end - p <= k; }

    void mark(int k)
    {
        *o++ = CodeEditParser::Mark;
        *o++ = char16_t(k);
        cls = k;
    }
    void markIfNot(int k)
    {
        if (cls != k)
            mark(k);
    }
    void put(char16_t c)
    {
        if (c == 0 || c == CodeEditParser::Mark) {
            *o++ = CodeEditParser::Mark;
            *o++ = c ? CodeEditParser::EscapedMark : CodeEditParser::EscapedNull;
        } else {
            *o++ = c;
        }
    }
    void copy() { put(*p++); }
    void copy(qsizetype n)
    {
        for (const char16_t *stop = p + n; p < stop;)
            put(*p++);
    }
    void copyRest() { copy(end - p); }
    // Copies the run of units passing `test`.
    template<typename Test>
    void copyWhile(Test test)
    {
        while (p < end && test(*p))
            put(*p++);
    }
    char16_t *finish()
    {
        *o++ = 0;
        return o;
    }

    const char16_t *p;
    const char16_t *end;
    char16_t *o;
    int cls = 0;
    // The class unit of the last identifier's mark, or null.
    char16_t *remembered = nullptr;
};
