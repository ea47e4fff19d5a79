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
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint8_t { NameChar = 1, SpaceChar = 2, NameStart = 4 };

struct CharTable
{
    uint8_t bits[256] = {};
    constexpr CharTable()
    {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
            if (letter)
                bits[c] |= NameChar | NameStart;
            if (c >= '0' && c <= '9')
                bits[c] |= NameChar;
        }
        for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
            bits[c] |= SpaceChar;
    }
};

constexpr CharTable charTable;

inline bool isNameChar(char c) { return charTable.bits[uint8_t(c)] & NameChar; }
inline bool isSpace(char c) { return charTable.bits[uint8_t(c)] & SpaceChar; }
// Bytes of 0x80 and above belong to names so that UTF-8 names read back.
inline bool isNameStart(char c) { return charTable.bits[uint8_t(c)] & NameStart; }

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

class Parser
{
public:
    Parser(XMLDocument &doc, const char *buffer)
        : m_doc(doc), m_buffer(buffer), m_p(buffer), m_end(buffer + std::strlen(buffer)),
          m_keepText(doc.keepText)
    {
    }

    int run();
    XMLElement *result() const { return m_result; }
    int line() const
    {
        int n = 0;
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
        while (isNameChar(*m_p))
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
    char *copy(const char *s, const char *e) { return poolStringCopy(s, unsigned(e - s)); }
    char *decode(const char *s, const char *e, bool text);
    const char *find(const char *what, size_t length) const
    {
        return static_cast<const char *>(memmem(m_p, size_t(m_end - m_p), what, length));
    }
    const char *quoteEnd() const
    {
        const void *q = std::memchr(m_p, '"', size_t(m_end - m_p));
        return q ? static_cast<const char *>(q) : m_end;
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
    const char *m_buffer;
    const char *m_p;
    const char *m_end;
    const char *m_tokenStart = nullptr;
    const char *m_tokenEnd = nullptr;
    bool m_keepText;
    std::vector<Open> m_stack;
    XMLElement *m_result = nullptr;
    bool m_cutShort = false;   // a tag, comment, CDATA section or declaration ran into the end
};

char *Parser::decode(const char *s, const char *e, bool text)
{
    const size_t n = size_t(e - s);
    if (!std::memchr(s, '&', n) && !(text && std::memchr(s, '\r', n)))
        return poolStringCopy(s, unsigned(n));
    char *result = static_cast<char *>(poolAllocate(n + 1));
    char *out = result;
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
    *out = 0;
    return result;
}

int Parser::run()
{
    m_stack.reserve(64);
    skipSpaces();
    while (*m_p == '<') {
        ++m_p;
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
            break;
        }
        if (code != NoError)
            return code;
        text();
    }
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
                const char *valueStart = m_p;
                m_p = quoteEnd();
                const char *value = copy(valueStart, m_p);
                if (*m_p)
                    ++m_p;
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
        const char *close = find("-->", 3);
        if (!close) {
            m_cutShort = true;
            m_p = m_end;
            return;
        }
        if (m_keepText && !m_stack.empty())
            append(new XMLComment(copy(m_p, close)));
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
        const char *close = find("]]>", 3);
        if (!close) {
            m_cutShort = true;
            m_p = m_end;
            return;
        }
        if (!m_stack.empty())
            append(new XMLCDATASection(copy(m_p, close)));
        m_p = close + 3;
        return;
    }
    if (tokenMatches("DOCTYPE")) {
        scanName();
        if (*m_p == '>') {
            m_doc.doctype = copy(m_tokenStart, m_tokenEnd);
            ++m_p;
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
    const char *name = copy(m_tokenStart, m_tokenEnd);
    if (m_stack.size() >= size_t(XMLDocument::MaxDepth))
        return TooDeep;
    XMLElement *element = m_doc.createElement(name);
    m_stack.push_back({element, name, nullptr});
    while (*m_p && *m_p != '/' && *m_p != '>') {
        if (!isNameStart(*m_p))
            return BadTagName;
        scanName();
        const char *attrStart = m_tokenStart;
        const char *attrEnd = m_tokenEnd;
        skipSpaces();
        if (*m_p != '=')
            continue;
        ++m_p;
        skipSpaces();
        if (*m_p != '"')
            continue;
        ++m_p;
        const char *valueStart = m_p;
        m_p = quoteEnd();
        const char *valueEnd = m_p;
        if (*m_p)
            ++m_p;
        skipSpaces();
        element->setAttribute(copy(attrStart, attrEnd), decode(valueStart, valueEnd, false));
    }
    return NoError;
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
    const void *lt = std::memchr(m_p, '<', size_t(m_end - m_p));
    const char *end = lt ? static_cast<const char *>(lt) : m_end;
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
    Parser parser(*this, buffer);
    const int code = parser.run();
    root = code == NoError ? parser.result() : nullptr;
    if (code != NoError)
        setError(parser.line(), errorMessage(code));
    return code == NoError;
}

namespace {

// The whole of a regular file; false when it cannot be opened, is no regular file (a device or a pipe
// could deliver bytes without end) or is larger than limit. Resource paths go through the toolkit.
bool readRegularFile(const char *path, qint64 limit, QByteArray &bytes)
{
    if (path[0] == ':') {
        const QString name = QFile::decodeName(path);
        QFile file(name);
        if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > limit)
            return false;
        bytes = file.read(file.size());
        return true;
    }
    // Non-blocking, so that opening a pipe's name does not wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);   // a file that shrank while it was read gives what it held
    }
    ::close(fd);
    return ok;
}

} // namespace

bool XMLDocument::load(const char *path)
{
    // Larger than any description file; keeps a wrong path from filling memory.
    constexpr qint64 MaxFileSize = qint64(1) << 30;
    m_loadOpened = false;
    QByteArray bytes;
    if (!readRegularFile(path, MaxFileSize, bytes)) {
        setError(0, "couldn't read %s", path);
        return false;
    }
    m_loadOpened = true;
    size_t skip = 0;
    QStringDecoder decoder;
    switch (conversionFor(bytes.constData(), size_t(bytes.size()), skip, decoder)) {
    case Conversion::None:
        return parse(bytes.constData() + skip);   // QByteArray keeps a terminating NUL
    case Conversion::Latin1:
        return parse(latin1ToUtf8(bytes.constData(), size_t(bytes.size())).c_str());
    case Conversion::Decoder:
        return parse(decodeWith(decoder, bytes.constData() + skip, size_t(bytes.size()) - skip).c_str());
    case Conversion::RepairUtf8:
        warnNotUtf8(path);
        return parse(utf8WithLatin1Fallback(bytes.constData() + skip, size_t(bytes.size()) - skip).c_str());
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
