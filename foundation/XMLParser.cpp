// Reading XML text into the document model: the single-pass scanner behind XMLDocument::parse, file
// loading with encoding detection, and readDoctypeName.

#include "foundation/XMLDocument.h"

#include "foundation/Numbers.h"
#include "foundation/Utf8Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint8_t { NameChar = 1, SpaceChar = 2, NameStart = 4 };

struct CharTable
{
    uint8_t bits[256] = {};
    // Bytes of 0x80 and above belong to names so that UTF-8 names read back. markup: names as other
    // XML writers make them, with '-' and '.' inside and ':' anywhere.
    constexpr explicit CharTable(bool markup)
    {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
            if (letter || (markup && c == ':'))
                bits[c] |= NameChar | NameStart;
            if ((c >= '0' && c <= '9') || (markup && (c == '-' || c == '.')))
                bits[c] |= NameChar;
        }
        for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
            bits[c] |= SpaceChar;
    }
};

constexpr CharTable charTable(false);
constexpr CharTable markupCharTable(true);

inline bool isNameChar(char c) { return charTable.bits[uint8_t(c)] & NameChar; }
inline bool isSpace(char c) { return charTable.bits[uint8_t(c)] & SpaceChar; }

enum ErrorCode {
    NoError = 0, BadTagName = 1, TagNameMismatch = 2, BadDeclaration = 3, TooDeep = 4, CutShort = 5, NoRoot = 6
};

const char *errorMessage(int code)
{
    switch (code) {
    case BadTagName: return "bad tagName";
    case TagNameMismatch: return "tagName mismatch";
    case BadDeclaration: return "bad XML declaration";
    case TooDeep: return "elements nested too deeply";
    case CutShort: return "unexpected end of document";
    case NoRoot: return "no root element";
    default: return "";
    }
}

// Appends the UTF-8 form of a character reference's value; false for values that name no character.
inline bool putCodePoint(char *&out, uint32_t v)
{
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    if (v < 0x80) {
        *out++ = char(v);
    } else if (v < 0x800) {
        *out++ = char(0xC0 | (v >> 6));
        *out++ = char(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        *out++ = char(0xE0 | (v >> 12));
        *out++ = char(0x80 | ((v >> 6) & 0x3F));
        *out++ = char(0x80 | (v & 0x3F));
    } else {
        *out++ = char(0xF0 | (v >> 18));
        *out++ = char(0x80 | ((v >> 12) & 0x3F));
        *out++ = char(0x80 | ((v >> 6) & 0x3F));
        *out++ = char(0x80 | (v & 0x3F));
    }
    return true;
}

// Decodes the reference at q (which points at '&') when the whole of it lies before end; advances q
// past it and writes its value. A reference never decodes to more bytes than it occupies.
bool decodeReference(const char *&q, const char *end, char *&out)
{
    const size_t left = size_t(end - q);
    struct Entity { const char *text; size_t length; char value; };
    static const Entity entities[] = {
        {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''},
    };
    if (left >= 4 && q[1] != '#') {
        for (const Entity &e : entities) {
            if (left >= e.length && std::memcmp(q, e.text, e.length) == 0) {
                *out++ = e.value;
                q += e.length;
                return true;
            }
        }
        return false;
    }
    if (left < 4 || q[1] != '#')
        return false;
    const char *r = q + 2;
    const bool hex = r < end && r[0] == 'x';
    if (hex)
        ++r;
    uint32_t value = 0;
    const char *digits = r;
    for (; r < end; ++r) {
        const int d = hex ? hexDigitValue(*r) : (*r >= '0' && *r <= '9' ? *r - '0' : -1);
        if (d < 0)
            break;
        if (value <= 0x10FFFF)
            value = value * (hex ? 16 : 10) + uint32_t(d);
    }
    if (r == digits || r >= end || *r != ';')
        return false;
    char *o = out;
    if (!putCodePoint(o, value))
        return false;
    out = o;
    q = r + 1;
    return true;
}

// Eight bytes at a time: every value of a large file passes through here.
uint32_t hashText(const char *s, size_t n)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The rest in fixed-size loads (a call to copy a few bytes would cost more than the hash): the
    // last eight bytes, or two overlapping halves of a short text.
    if (i < n) {
        uint64_t w = 0;
        if (n >= 8) {
            std::memcpy(&w, s + n - 8, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, s, 4);
            std::memcpy(&b, s + n - 4, 4);
            w = a | uint64_t(b) << 32;
        } else {
            w = uint8_t(s[0]) | uint64_t(uint8_t(s[n / 2])) << 8 | uint64_t(uint8_t(s[n - 1])) << 16;
        }
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return uint32_t(h ^ (h >> 29));
}

struct StoredText
{
    const char *text;
    uint32_t length;
    uint32_t hash;

    bool is(const char *s, size_t n, uint32_t h) const
    {
        return text && hash == h && length == n && std::memcmp(text, s, n) == 0;
    }
};

// Names of a document stored once: tags and attribute names repeat all through a file.
class NameTable
{
public:
    const char *intern(const char *s, size_t n)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        const uint32_t h = hashText(s, n);
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            StoredText &slot = m_slots[i];
            if (!slot.text) {
                slot = {poolStringCopy(s, unsigned(n)), uint32_t(n), h};
                ++m_used;
                return slot.text;
            }
            if (slot.is(s, n, h))
                return slot.text;
        }
    }

private:
    void grow()
    {
        std::vector<StoredText> old(m_slots.empty() ? 64 : m_slots.size() * 2, StoredText{nullptr, 0, 0});
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const StoredText &slot : old) {
            if (!slot.text)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].text)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    std::vector<StoredText> m_slots;
    size_t m_used = 0;
};

// Values and texts of a large file: a few of them come back again and again (configuration names,
// options, indentation), most are one of a kind. Each slot of a fixed table keeps the last text that
// fell into it, so repeats are stored once while the table stays small however many texts there are.
class RecentTexts
{
public:
    const char *intern(const char *s, size_t n)
    {
        const uint32_t h = hashText(s, n);
        StoredText &slot = m_slots[h & (Size - 1)];
        if (!slot.is(s, n, h))
            slot = {poolStringCopy(s, unsigned(n)), uint32_t(n), h};
        return slot.text;
    }

private:
    static constexpr size_t Size = 1024;   // small enough to stay in the nearest cache
    std::vector<StoredText> m_slots = std::vector<StoredText>(Size, StoredText{nullptr, 0, 0});
};

// Works in place on text in the document's pool: every name and value stays where it lies and gets a
// NUL written after it once the scan has passed that byte. A text that the next byte to read ends (the
// '<' after it) is ended only when the scan has stepped over that byte.
// On a file mapped read-only it copies instead: values into the pool, names once each, and it hands
// the pages it has passed back as it goes, so the file never needs to be in memory whole.
class Parser
{
public:
    Parser(XMLDocument &doc, char *buffer, const char *mapping = nullptr)
        : m_doc(doc), m_buffer(buffer), m_p(buffer), m_end(buffer + std::strlen(buffer)),
          m_mapping(mapping), m_keepText(doc.keepText),
          m_chars(doc.markupNames ? markupCharTable.bits : charTable.bits), m_apostrophes(doc.markupNames)
    {
    }

    int run();
    XMLElement *result() const { return m_result; }
    size_t length() const { return size_t(m_end - m_buffer); }
    // Line feeds before the position, as the text held them before NULs and decoded values replaced some.
    int line() const
    {
        int n = m_lineAdjust;
        for (const char *q = m_buffer; q < m_p; ++q)
            n += *q == '\n';
        return n;
    }

private:
    struct Open
    {
        XMLElement *element;
        const char *name;
        XMLNode *lastChild;
    };

    void skipSpaces()
    {
        while (isSpace(*m_p))
            ++m_p;
    }
    void scanName()
    {
        m_tokenStart = m_p;
        while (m_chars[uint8_t(*m_p)] & NameChar)
            ++m_p;
        m_tokenEnd = m_p;
        skipSpaces();
    }
    // The token equals the leading part of word of the token's length.
    bool tokenMatches(const char *word) const
    {
        const size_t n = size_t(m_tokenEnd - m_tokenStart);
        return std::strncmp(m_tokenStart, word, n) == 0;
    }
    // The text s..e, ended with a NUL at e, a byte the scan has passed (or a copy of it).
    char *cut(char *s, char *e)
    {
        if (m_mapping)
            return poolStringCopy(s, unsigned(e - s));
        if (*e == '\n')
            ++m_lineAdjust;
        *e = 0;
        return s;
    }
    // A tag or attribute name: as cut, but one copy for all its uses.
    char *name(char *s, char *e)
    {
        return m_mapping ? const_cast<char *>(m_names.intern(s, size_t(e - s))) : cut(s, e);
    }
    // Gives back the pages of a mapped file that the scan has passed; nothing refers to them.
    void releasePassed();
    // Ends a text at e, a byte the scan still has to read: the NUL goes there after the next step.
    void cutLater(char *e) { m_pending = e; }
    void cutPending()
    {
        if (m_pending) {
            cut(m_pending, m_pending);
            m_pending = nullptr;
        }
    }
    char *decode(char *s, char *e, bool text);
    char *find(const char *what, size_t length) const
    {
        return static_cast<char *>(memmem(m_p, size_t(m_end - m_p), what, length));
    }
    char *quoteEnd(char quote = '"') const
    {
        void *q = std::memchr(m_p, quote, size_t(m_end - m_p));
        return q ? static_cast<char *>(q) : m_end;
    }
    void append(XMLNode *node)
    {
        Open &top = m_stack.back();
        node->parent = top.element;
        if (top.lastChild)
            top.lastChild->nextSibling = node;
        else
            top.element->firstChild = node;
        top.lastChild = node;
    }

    int declaration();
    void markup();
    int startTag();
    int endTag();
    void text();

    XMLDocument &m_doc;
    char *m_buffer;
    char *m_p;
    char *m_end;
    char *m_tokenStart = nullptr;
    char *m_tokenEnd = nullptr;
    char *m_pending = nullptr;
    const char *m_mapping;   // start of the mapped file when copying, else null
    const char *m_released = nullptr;
    NameTable m_names;
    RecentTexts m_values;   // attribute values and texts, which repeat too in a large file
    std::vector<char> m_decoded;   // a value of a mapped file with its references replaced
    int m_lineAdjust = 0;   // line feeds overwritten, less those that decoded values moved or added
    bool m_keepText;
    const uint8_t *m_chars;   // the character classes names are scanned with
    bool m_apostrophes;       // attribute values may be in apostrophes too
    std::vector<Open> m_stack;
    std::vector<XMLAttribute> m_attributes;   // of the start tag being read
    XMLElement *m_result = nullptr;
    bool m_cutShort = false;   // a tag, comment, CDATA section or declaration ran into the end
};

// Copies s..e to out with the references replaced (and, in a text, the returns dropped); out may be s
// itself, as no reference decodes to more bytes than it takes. Returns the end of what was written.
char *decodeInto(const char *s, const char *e, char *out, bool text)
{
    for (const char *q = s; q < e;) {
        const char c = *q;
        if (c == '\r' && text) {
            ++q;
            continue;
        }
        if (c == '&' && decodeReference(q, e, out))
            continue;
        *out++ = c;
        ++q;
    }
    return out;
}

int lineFeeds(const char *s, const char *e)
{
    int n = 0;
    for (const char *q = s; q < e; ++q)
        n += *q == '\n';
    return n;
}

char *Parser::decode(char *s, char *e, bool text)
{
    const size_t n = size_t(e - s);
    const bool plain = !std::memchr(s, '&', n) && !(text && std::memchr(s, '\r', n));
    if (m_mapping) {
        if (plain)
            return const_cast<char *>(m_values.intern(s, n));
        if (m_decoded.size() < n)
            m_decoded.resize(n);
        const char *decodedEnd = decodeInto(s, e, m_decoded.data(), text);
        return const_cast<char *>(m_values.intern(m_decoded.data(), size_t(decodedEnd - m_decoded.data())));
    }
    char *out = e;
    if (!plain) {
        const int before = lineFeeds(s, e);
        out = decodeInto(s, e, s, text);
        if (out < e)
            *out = 0;
        m_lineAdjust += before - lineFeeds(s, e);
    }
    if (out == e) {
        if (text)
            cutLater(e);   // the '<' that ends the text is read next
        else
            cut(s, e);     // the closing quote, passed already (or the end)
    }
    return s;
}

void Parser::releasePassed()
{
    constexpr uintptr_t Step = uintptr_t(1) << 20;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (!m_released)
        m_released = m_mapping;
    const uintptr_t from = uintptr_t(m_released);
    const uintptr_t to = uintptr_t(m_p) & ~(page - 1);
    if (to > from + Step) {
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
        m_released = reinterpret_cast<const char *>(to);
    }
}

int Parser::run()
{
    m_stack.reserve(64);
    skipSpaces();
    while (*m_p == '<') {
        if (m_mapping)
            releasePassed();
        ++m_p;
        cutPending();
        int code = NoError;
        switch (*m_p) {
        case '?':
            ++m_p;
            code = declaration();
            break;
        case '!':
            ++m_p;
            markup();
            break;
        case '/':
            code = endTag();
            break;
        default:
            code = startTag();
            if (code == NoError)
                code = endTag();
            cutPending();
            break;
        }
        if (code != NoError)
            return code;
        text();
    }
    cutPending();
    // A document cut short is damaged, not a smaller document.
    if (m_cutShort || !m_stack.empty())
        return CutShort;
    return m_result ? NoError : NoRoot;
}

int Parser::declaration()
{
    scanName();
    if (!tokenMatches("xml"))
        return NoError;
    scanName();
    while (*m_p && *m_p != '?') {
        const char *before = m_p;
        const char *nameStart = m_tokenStart;
        const size_t nameLength = size_t(m_tokenEnd - m_tokenStart);
        skipSpaces();
        if (*m_p == '=') {
            ++m_p;
            skipSpaces();
            if (*m_p == '"') {
                ++m_p;
                char *valueStart = m_p;
                m_p = quoteEnd();
                char *valueEnd = m_p;
                if (*m_p)
                    ++m_p;
                const char *value = cut(valueStart, valueEnd);
                skipSpaces();
                if (nameLength == 7 && std::memcmp(nameStart, "version", 7) == 0)
                    m_doc.version = value;
                else if (nameLength == 8 && std::memcmp(nameStart, "encoding", 8) == 0)
                    m_doc.encoding = value;
            }
        }
        scanName();
        if (m_p == before)
            return BadDeclaration;   // a byte that is neither a name, '=' nor a quoted value
    }
    if (m_p[0] == '?' && m_p[1] == '>')
        m_p += 2;
    else
        m_cutShort = true;
    return NoError;
}

void Parser::markup()
{
    if (*m_p == '-') {
        ++m_p;
        if (*m_p != '-')
            return;
        ++m_p;
        char *close = find("-->", 3);
        if (!close) {
            m_cutShort = true;
            m_p = m_end;
            return;
        }
        if (m_keepText && !m_stack.empty())
            append(new XMLComment(cut(m_p, close)));
        m_p = close + 3;
        return;
    }
    scanName();
    if (tokenMatches("[CDATA[")) {
        if (*m_p)
            ++m_p;
        scanName();
        if (*m_p)
            ++m_p;
        char *close = find("]]>", 3);
        if (!close) {
            m_cutShort = true;
            m_p = m_end;
            return;
        }
        if (!m_stack.empty())
            append(new XMLCDATASection(cut(m_p, close)));
        m_p = close + 3;
        return;
    }
    if (tokenMatches("DOCTYPE")) {
        scanName();
        if (*m_p == '>') {
            ++m_p;
            m_doc.doctype = cut(m_tokenStart, m_tokenEnd);
        }
    }
}

int Parser::startTag()
{
    scanName();
    if (m_tokenStart == m_tokenEnd) {
        // An element without a name could not be written back; a '<' at the very end is truncation.
        m_cutShort = !*m_p;
        return *m_p ? BadTagName : NoError;
    }
    // The element gets its whole name at once (a subclass may look at it): a name that the next
    // byte to read ends ('>' or '/') is stored in the document's names instead.
    char *name = m_tokenStart;
    if (m_mapping || m_tokenEnd == m_p)
        name = const_cast<char *>(m_names.intern(m_tokenStart, size_t(m_tokenEnd - m_tokenStart)));
    else
        cut(name, m_tokenEnd);   // a blank was passed
    if (m_stack.size() >= size_t(XMLDocument::MaxDepth))
        return TooDeep;
    XMLElement *element = m_doc.createElement(name);
    m_stack.push_back({element, name, nullptr});
    m_attributes.clear();
    int code = NoError;
    while (*m_p && *m_p != '/' && *m_p != '>') {
        if (!(m_chars[uint8_t(*m_p)] & NameStart)) {
            code = BadTagName;
            break;
        }
        scanName();
        char *attrStart = m_tokenStart;
        char *attrEnd = m_tokenEnd;
        skipSpaces();
        if (*m_p != '=')
            continue;
        ++m_p;
        skipSpaces();
        const char quote = *m_p;
        if (quote != '"' && !(quote == '\'' && m_apostrophes))
            continue;
        ++m_p;
        char *valueStart = m_p;
        m_p = quoteEnd(quote);
        char *valueEnd = m_p;
        if (*m_p)
            ++m_p;
        skipSpaces();
        m_attributes.push_back({this->name(attrStart, attrEnd), decode(valueStart, valueEnd, false)});
    }
    if (!m_attributes.empty())
        element->setParsedAttributes(m_attributes.data(), uint32_t(m_attributes.size()));
    return code;
}

int Parser::endTag()
{
    if (*m_p == '>') {
        ++m_p;
        return NoError;
    }
    if (*m_p != '/')
        return NoError;
    ++m_p;
    if (*m_p != '>') {
        scanName();
        if (m_tokenStart == m_tokenEnd && !*m_p) {
            m_cutShort = true;
            return NoError;
        }
        if (!m_stack.empty()) {
            const size_t n = size_t(m_tokenEnd - m_tokenStart);
            if (std::strncmp(m_tokenStart, m_stack.back().name, n) != 0)
                return TagNameMismatch;
        }
        if (*m_p != '>') {
            m_cutShort = m_cutShort || !*m_p;
            return NoError;
        }
    }
    if (!m_stack.empty()) {
        XMLElement *done = m_stack.back().element;
        m_stack.pop_back();
        if (!m_stack.empty())
            append(done);
        else
            m_result = done;
    }
    ++m_p;
    return NoError;
}

void Parser::text()
{
    void *lt = std::memchr(m_p, '<', size_t(m_end - m_p));
    char *end = lt ? static_cast<char *>(lt) : m_end;
    if (m_keepText && !m_stack.empty())
        append(new XMLData(decode(m_p, end, true)));
    m_p = end;
}

// ---- encodings

std::string latin1ToUtf8(const char *data, size_t size)
{
    std::string out;
    out.reserve(size + size / 8);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = uint8_t(data[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string lowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The encoding named by the XML declaration at the start of the bytes, in lower case; empty when
// there is none.
std::string declaredEncoding(const char *data, size_t size)
{
    const size_t limit = size < 1024 ? size : 1024;
    size_t i = 0;
    while (i < limit && isSpace(data[i]))
        ++i;
    if (limit - i < 5 || std::memcmp(data + i, "<?xml", 5) != 0)
        return {};
    const char *start = data + i;
    const char *close = static_cast<const char *>(memmem(start, limit - i, "?>", 2));
    if (!close)
        return {};
    const char *at = static_cast<const char *>(memmem(start, size_t(close - start), "encoding", 8));
    if (!at)
        return {};
    const char *q = at + 8;
    while (q < close && isSpace(*q))
        ++q;
    if (q >= close || *q != '=')
        return {};
    ++q;
    while (q < close && isSpace(*q))
        ++q;
    if (q >= close || (*q != '"' && *q != '\''))
        return {};
    const char quote = *q++;
    const char *valueEnd = static_cast<const char *>(std::memchr(q, quote, size_t(close - q)));
    if (!valueEnd)
        return {};
    return lowerAscii(std::string(q, valueEnd));
}

std::string decodeWith(QStringDecoder &decoder, const char *data, size_t size)
{
    const QString text = decoder.decode(QByteArrayView(data, qsizetype(size)));
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// One warning per file, however many bytes were replaced.
void warnNotUtf8(const char *path)
{
    if (path)
        qWarning("%s", QStringLiteral("%1: bytes that are not UTF-8 were read as Latin-1 characters")
                           .arg(QFile::decodeName(path)).toLocal8Bit().constData());
    else
        qWarning("XML text declared UTF-8 holds bytes that are not UTF-8; they were read as Latin-1 characters");
}

enum class Conversion { None, Latin1, Decoder, RepairUtf8 };

// What it takes to turn the bytes into UTF-8; skip is the length of a byte-order mark to drop.
Conversion conversionFor(const char *data, size_t size, size_t &skip, QStringDecoder &decoder)
{
    skip = 0;
    const auto *u = reinterpret_cast<const unsigned char *>(data);
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        skip = 3;
        return Conversion::None;
    }
    if (size >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
        decoder = QStringDecoder(u[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        skip = 2;
        return Conversion::Decoder;
    }
    if (size >= 4 && u[0] == '<' && u[1] == 0 && u[2] == '?' && u[3] == 0) {
        decoder = QStringDecoder(QStringConverter::Utf16LE);
        return Conversion::Decoder;
    }
    if (size >= 4 && u[0] == 0 && u[1] == '<' && u[2] == 0 && u[3] == '?') {
        decoder = QStringDecoder(QStringConverter::Utf16BE);
        return Conversion::Decoder;
    }
    const std::string declared = declaredEncoding(data, size);
    if (declared == "utf-8" || declared == "utf8")
        return isValidUtf8(data, size) ? Conversion::None : Conversion::RepairUtf8;
    if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1" || declared == "iso_8859-1"
        || declared == "l1" || declared == "iso-ir-100" || declared == "cp819" || declared == "ibm819")
        return Conversion::Latin1;
    if (!declared.empty() && declared != "us-ascii" && declared != "ascii") {
        QStringDecoder named(declared.c_str());
        if (named.isValid()) {
            decoder = std::move(named);
            return Conversion::Decoder;
        }
    }
    return isValidUtf8(data, size) ? Conversion::None : Conversion::Latin1;
}

} // namespace

std::string xmlBytesToUtf8(const char *data, size_t size)
{
    size_t skip = 0;
    QStringDecoder decoder;
    switch (conversionFor(data, size, skip, decoder)) {
    case Conversion::None: return std::string(data + skip, size - skip);
    case Conversion::Latin1: return latin1ToUtf8(data + skip, size - skip);
    case Conversion::Decoder: return decodeWith(decoder, data + skip, size - skip);
    case Conversion::RepairUtf8:
        warnNotUtf8(nullptr);
        return utf8WithLatin1Fallback(data + skip, size - skip);
    }
    return {};
}

bool XMLDocument::parse(const char *buffer)
{
    CurrentPoolArena current(&m_arena);
    return parseInPlace(poolStringCopy(buffer));
}

bool XMLDocument::parseInPlace(char *text, const char *mapping)
{
    CurrentPoolArena current(&m_arena);
    Parser parser(*this, text, mapping);
    // A large text makes a tree of megabytes: its nodes go into large chunks.
    if (parser.length() >= (size_t(1) << 20))
        m_arena.large = true;
    const int code = parser.run();
    root = code == NoError ? parser.result() : nullptr;
    if (code != NoError)
        setError(parser.line(), errorMessage(code));
    return code == NoError;
}

namespace {

// The whole of a regular file, NUL-terminated, in memory from the arena; false when it cannot be opened,
// is no regular file (a device or a pipe could deliver bytes without end) or is larger than limit.
// Resource paths go through the toolkit.
bool readRegularFile(const char *path, qint64 limit, PoolArena &arena, char *&data, size_t &size)
{
    if (path[0] == ':') {
        const QString name = QFile::decodeName(path);
        QFile file(name);
        if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > limit)
            return false;
        const QByteArray bytes = file.read(file.size());
        size = size_t(bytes.size());
        data = static_cast<char *>(arena.allocate(unsigned(size + 1)));
        std::memcpy(data, bytes.constData(), size);
        data[size] = 0;
        return true;
    }
    // Non-blocking, so that opening a pipe's name does not wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    if (ok) {
        data = static_cast<char *>(arena.allocate(unsigned(st.st_size + 1)));
        size_t done = 0;
        while (done < size_t(st.st_size)) {
            const ssize_t n = ::read(fd, data + done, size_t(st.st_size) - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        size = done;   // a file that shrank while it was read gives what it held
        data[size] = 0;
    }
    ::close(fd);
    return ok;
}

// A pool copy of converted text, for parsing in place.
char *poolText(const std::string &text) { return poolStringCopy(text.c_str(), unsigned(text.size())); }

// A large regular file mapped read-only, so that it need not be read into memory whole; the bytes
// after its end up to the page's end read as zeros, which ends the text. Null for small files (read
// them), for a size that fills its last page (no zero after it) and when the file cannot be mapped.
struct MappedFile
{
    static constexpr qint64 MinSize = qint64(1) << 20;
    const char *data = nullptr;
    size_t size = 0;

    MappedFile(const char *path, qint64 limit)
    {
        if (path[0] == ':')
            return;
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return;
        struct stat st;
        const qint64 page = sysconf(_SC_PAGESIZE);
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= MinSize && st.st_size <= limit
            && st.st_size % page != 0) {
            void *m = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (m != MAP_FAILED) {
                data = static_cast<const char *>(m);
                size = size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (data)
            ::munmap(const_cast<char *>(data), size);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
};

} // namespace

bool XMLDocument::load(const char *path)
{
    // Larger than any description file; keeps a wrong path from filling memory.
    constexpr qint64 MaxFileSize = qint64(1) << 30;
    m_loadOpened = false;
    const MappedFile mapped(path, MaxFileSize);
    if (mapped.data) {
        m_loadOpened = true;
        size_t skip = 0;
        QStringDecoder decoder;
        CurrentPoolArena current(&m_arena);
        switch (conversionFor(mapped.data, mapped.size, skip, decoder)) {
        case Conversion::None:
            return parseInPlace(const_cast<char *>(mapped.data) + skip, mapped.data);
        case Conversion::Latin1:
            return parseInPlace(poolText(latin1ToUtf8(mapped.data, mapped.size)));
        case Conversion::Decoder:
            return parseInPlace(poolText(decodeWith(decoder, mapped.data + skip, mapped.size - skip)));
        case Conversion::RepairUtf8:
            warnNotUtf8(path);
            return parseInPlace(poolText(utf8WithLatin1Fallback(mapped.data + skip, mapped.size - skip)));
        }
        return false;
    }
    char *data = nullptr;
    size_t size = 0;
    if (!readRegularFile(path, MaxFileSize, m_arena, data, size)) {
        setError(0, "couldn't read %s", path);
        return false;
    }
    m_loadOpened = true;
    size_t skip = 0;
    QStringDecoder decoder;
    // The bytes are parsed where they were read; only text in another encoding is converted first.
    CurrentPoolArena current(&m_arena);
    switch (conversionFor(data, size, skip, decoder)) {
    case Conversion::None:
        return parseInPlace(data + skip);
    case Conversion::Latin1:
        return parseInPlace(poolText(latin1ToUtf8(data, size)));
    case Conversion::Decoder:
        return parseInPlace(poolText(decodeWith(decoder, data + skip, size - skip)));
    case Conversion::RepairUtf8:
        warnNotUtf8(path);
        return parseInPlace(poolText(utf8WithLatin1Fallback(data + skip, size - skip)));
    }
    return false;
}

const char *readDoctypeName(const char *path)
{
    static char buffer[1025];
    QFile file(QFile::decodeName(path));
    // Only a plain file is looked into: a pipe named in a project would block the open.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 n = file.read(buffer, 1024);
    if (n <= 0)
        return nullptr;
    buffer[n] = 0;
    const size_t size = size_t(n);
    size_t i = 0;
    while (i < size && !(buffer[i] == '<' && (i + 1 >= size || buffer[i + 1] != '?')))
        ++i;
    if (i >= size)
        return nullptr;
    ++i;
    if (size - i < 9 || std::memcmp(buffer + i, "!DOCTYPE ", 9) != 0)
        return nullptr;
    i += 9;
    while (i < size && isSpace(buffer[i]))
        ++i;
    const size_t nameStart = i;
    while (i < size && isNameChar(buffer[i]))
        ++i;
    if (i >= size)
        return nullptr;
    buffer[i] = 0;
    return buffer + nameStart;
}
