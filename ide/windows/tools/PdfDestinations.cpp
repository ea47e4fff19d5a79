/*
 * Finds the page that each named destination of a PDF leads to by reading the file's structure,
 * without drawing it. PdfDestinations::load() reads the whole file and has Document follow the
 * cross-reference chain from the end of the file. It then walks the page tree before the
 * destinations, because a destination names its page by object number and needs the page index
 * first. Document loads objects on demand through Parser, from the file or from a decoded object
 * stream, and caches them. A broken chain ends the load with a message; an object that cannot be
 * read becomes a null object.
 */
#include "ide/windows/tools/PdfDestinations.h"

#include "foundation/Numbers.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Bounds nested values, chains of references and both tree walks, which recurse and could
// otherwise exhaust the stack.
constexpr int MaxDepth = 64;
// Checked after each chunk of 65536 bytes, so the output can pass it by at most one chunk.
constexpr qint64 MaxInflated = qint64(256) * 1024 * 1024;
constexpr int MaxTreeNodes = 1000000;

// One parsed value; the type decides which fields hold it. A Bool keeps 1 or 0 in number, a Stream
// keeps its dictionary in dict beside the still encoded bytes, and a Ref keeps the object number
// without the generation.
struct Object
{
    enum Type { Null, Bool, Number, String, Name, Array, Dict, Ref, Stream };
    Type type = Null;
    double number = 0;
    QByteArray bytes; // string, name, or a stream's raw data
    int refNumber = 0;
    std::vector<Object> items; // array
    std::vector<std::pair<QByteArray, Object>> dict; // dictionary, also a stream's

    // Returns the first entry of a repeated key, or null. A value without a dictionary has no
    // entries, so callers may ask before checking the type. The result is not resolved and may
    // still be a Ref.
    const Object *get(const char *key) const
    {
        for (const auto &[k, v] : dict)
            if (k == key)
                return &v;
        return nullptr;
    }
    // Cuts a real towards zero, 2.9 to 2, and gives 0 for other types, also for a Ref not yet
    // resolved.
    int integer() const { return type == Number ? int(number) : 0; }
};

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// Objects of one byte span (the file or a decoded object stream); stream lengths given as
// references are looked up through the callback.
class Parser
{
public:
    // Keeps a reference to the data, which must outlive the parser.
    Parser(const QByteArray &data, qint64 pos) : m_data(data), m_pos(pos) {}

    std::function<int(int)> lengthOf;
    // Nothing sets it back to true, so one check after a nested parse covers each step inside it.
    bool ok() const { return m_ok; }
    qint64 pos() const { return m_pos; }

    void skipWhite()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (isWhite(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (m_pos < m_data.size() && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Returns an empty array when a delimiter or the end comes next; only white space and comments
    // are consumed then.
    QByteArray keyword()
    {
        skipWhite();
        const qint64 start = m_pos;
        while (m_pos < m_data.size() && !isWhite(m_data[m_pos]) && !isDelimiter(m_data[m_pos]))
            ++m_pos;
        return m_data.mid(start, m_pos - start);
    }

    // Reads unsigned digits and stops after 18, so that the value fits in 64 bits. Without a digit
    // it returns false, with white space already skipped.
    bool integer(qint64 &value)
    {
        skipWhite();
        const qint64 start = m_pos;
        value = 0;
        while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9' && m_pos - start < 18)
            value = value * 10 + (m_data[m_pos++] - '0');
        return m_pos > start;
    }

    // "N G obj" at the position; the object follows.
    bool objectHeader(int *number = nullptr)
    {
        qint64 n = 0, g = 0;
        if (!integer(n) || !integer(g) || keyword() != "obj")
            return fail();
        if (number)
            *number = int(n);
        return true;
    }

    // Parses one value, chosen by its first character, and calls itself for the contents of arrays
    // and dictionaries. On failure it returns what it has so far, so a caller must check ok()
    // before using the result.
    Object object(int depth = 0)
    {
        Object o;
        if (depth > MaxDepth) {
            fail();
            return o;
        }
        skipWhite();
        if (m_pos >= m_data.size()) {
            fail();
            return o;
        }
        const char c = m_data[m_pos];
        if (c == '<' && peek(1) == '<') {
            m_pos += 2;
            o.type = Object::Dict;
            for (;;) {
                skipWhite();
                if (m_pos >= m_data.size())
                    return fail(), o;
                if (m_data[m_pos] == '>' && peek(1) == '>') {
                    m_pos += 2;
                    break;
                }
                Object key = object(depth + 1);
                if (!m_ok || key.type != Object::Name)
                    return fail(), o;
                Object value = object(depth + 1);
                if (!m_ok)
                    return o;
                o.dict.emplace_back(key.bytes, std::move(value));
            }
            // Only the next word tells a stream from a plain dictionary. Any other word, such as
            // endobj, belongs to the caller, so the position goes back.
            const qint64 save = m_pos;
            if (keyword() == "stream")
                streamData(o);
            else
                m_pos = save;
        } else if (c == '<') {
            ++m_pos;
            o.type = Object::String;
            int high = -1;
            while (m_pos < m_data.size() && m_data[m_pos] != '>') {
                const int v = hexDigitValue(m_data[m_pos++]);
                if (v < 0)
                    continue;
                if (high < 0) {
                    high = v;
                } else {
                    o.bytes.append(char(high * 16 + v));
                    high = -1;
                }
            }
            // An odd last digit counts as if followed by 0: <4A5> gives the bytes 4A and 50.
            if (high >= 0)
                o.bytes.append(char(high * 16));
            ++m_pos;
        } else if (c == '(') {
            ++m_pos;
            o.type = Object::String;
            // Balanced parentheses need no backslash: (a(b)c) gives a(b)c, because only the one
            // that brings the count to 0 ends the string.
            int nesting = 1;
            while (m_pos < m_data.size()) {
                char ch = m_data[m_pos++];
                if (ch == '\\' && m_pos < m_data.size()) {
                    ch = m_data[m_pos++];
                    switch (ch) {
                    case 'n': o.bytes.append('\n'); break;
                    case 'r': o.bytes.append('\r'); break;
                    case 't': o.bytes.append('\t'); break;
                    case 'b': o.bytes.append('\b'); break;
                    case 'f': o.bytes.append('\f'); break;
                    // A backslash before a line break joins the two lines, so neither is stored;
                    // CR LF counts as one break.
                    case '\r':
                        if (peek(0) == '\n')
                            ++m_pos;
                        break;
                    case '\n': break;
                    default:
                        if (ch >= '0' && ch <= '7') {
                            // Takes one to three octal digits: \101 goes through 1 and 8 to 65,
                            // the letter A. Only the low eight bits are stored.
                            int v = ch - '0';
                            for (int i = 0; i < 2 && peek(0) >= '0' && peek(0) <= '7'; ++i)
                                v = v * 8 + (m_data[m_pos++] - '0');
                            o.bytes.append(char(v));
                        } else {
                            o.bytes.append(ch);
                        }
                    }
                    continue;
                }
                if (ch == '(')
                    ++nesting;
                if (ch == ')' && --nesting == 0)
                    break;
                o.bytes.append(ch);
            }
        } else if (c == '/') {
            ++m_pos;
            o.type = Object::Name;
            while (m_pos < m_data.size() && !isWhite(m_data[m_pos]) && !isDelimiter(m_data[m_pos])) {
                char ch = m_data[m_pos++];
                // A # with two hexadecimal digits stands for one byte, so /A#20B is stored as "A
                // B"; without them the # is kept as it is.
                if (ch == '#' && hexDigitValue(peek(0)) >= 0 && hexDigitValue(peek(1)) >= 0) {
                    ch = char(hexDigitValue(peek(0)) * 16 + hexDigitValue(peek(1)));
                    m_pos += 2;
                }
                o.bytes.append(ch);
            }
        } else if (c == '[') {
            ++m_pos;
            o.type = Object::Array;
            for (;;) {
                skipWhite();
                if (m_pos >= m_data.size())
                    return fail(), o;
                if (m_data[m_pos] == ']') {
                    ++m_pos;
                    break;
                }
                o.items.push_back(object(depth + 1));
                if (!m_ok)
                    return o;
            }
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const qint64 start = m_pos;
            ++m_pos;
            while (m_pos < m_data.size() && ((m_data[m_pos] >= '0' && m_data[m_pos] <= '9') || m_data[m_pos] == '.'))
                ++m_pos;
            o.type = Object::Number;
            o.number = m_data.mid(start, m_pos - start).toDouble();
            // "N G R" is a reference.
            const qint64 save = m_pos;
            // Telling a number from a reference needs a look ahead. "12 0 R" becomes a reference
            // to object 12; in "12 0 5" the position goes back to just after 12, so that 0 and 5
            // are parsed as values of their own.
            qint64 generation = 0;
            if (o.number >= 0 && integer(generation) && keyword() == "R") {
                o.type = Object::Ref;
                o.refNumber = int(o.number);
            } else {
                m_pos = save;
            }
        } else {
            // The word null leaves the object as it was built, with type Null, and is no failure;
            // an unknown word is.
            const QByteArray word = keyword();
            if (word == "true" || word == "false") {
                o.type = Object::Bool;
                o.number = word == "true";
            } else if (word != "null") {
                if (word.isEmpty())
                    ++m_pos; // a stray delimiter
                fail();
            }
        }
        return o;
    }

private:
    // Gives '\0' past the end, so tests for a certain character need no bounds check of their own.
    char peek(int ahead) const
    {
        return m_pos + ahead < m_data.size() ? m_data[m_pos + ahead] : '\0';
    }
    bool fail()
    {
        m_ok = false;
        return false;
    }

    // Turns the dictionary just parsed into a stream, starting right after the word "stream". The
    // declared length comes first, since encoded data may contain the end word by chance;
    // searching for that word is the fallback when the length is absent or runs past the data.
    void streamData(Object &o)
    {
        // The line break after the word is not data; left in, it would shift the bytes and spoil
        // inflating.
        if (peek(0) == '\r')
            ++m_pos;
        if (peek(0) == '\n')
            ++m_pos;
        qint64 length = -1;
        if (const Object *l = o.get("Length")) {
            if (l->type == Object::Number)
                length = qint64(l->number);
            else if (l->type == Object::Ref && lengthOf)
                length = lengthOf(l->refNumber);
        }
        if (length < 0 || m_pos + length > m_data.size()) {
            const qint64 end = m_data.indexOf("endstream", m_pos);
            if (end < 0) {
                fail();
                return;
            }
            length = end - m_pos;
        }
        o.type = Object::Stream;
        o.bytes = m_data.mid(m_pos, length);
        m_pos += length;
    }

    const QByteArray &m_data;
    qint64 m_pos;
    bool m_ok = true;
};

// Appends to out. Data that is cut short or damaged part way still counts as success if something
// was inflated within the limit, so the part before the damage can be used.
bool inflateBytes(const QByteArray &in, QByteArray &out)
{
    z_stream zs = {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    QByteArray chunk(65536, Qt::Uninitialized);
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk.data());
        zs.avail_out = uInt(chunk.size());
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk.constData(), chunk.size() - qsizetype(zs.avail_out));
        // With the input used up and room left in the chunk, inflate has no more to give, although
        // the end of the stream was not reached.
        if (out.size() > MaxInflated || (status == Z_OK && zs.avail_in == 0 && zs.avail_out != 0))
            break;
    }
    inflateEnd(&zs);
    return status == Z_STREAM_END || (!out.isEmpty() && out.size() <= MaxInflated);
}

// PNG row predictors of an xref or object stream (one byte of filter type per row).
bool unpredict(QByteArray &data, int columns)
{
    // The lower bound also keeps the loop moving: -1 columns would make a row 0 bytes long.
    if (columns <= 0 || columns > 1 << 20)
        return false;
    // With 3 columns a row takes 4 bytes. After a decoded row 5 6 7, the bytes 2 1 1 1 mean filter
    // 2, which adds the byte above, and give 6 7 8. An incomplete last row is dropped.
    const int row = columns + 1;
    QByteArray out;
    QByteArray previous(columns, '\0');
    for (qsizetype at = 0; at + row <= data.size(); at += row) {
        const int filter = uchar(data[at]);
        QByteArray line = data.mid(at + 1, columns);
        for (int i = 0; i < columns; ++i) {
            // The row is decoded in place, so line[i - 1] already holds its final value, as the
            // filters need.
            const int left = i > 0 ? uchar(line[i - 1]) : 0;
            const int up = uchar(previous[i]);
            const int upLeft = i > 0 ? uchar(previous[i - 1]) : 0;
            int v = uchar(line[i]);
            switch (filter) {
            case 0: break;
            case 1: v += left; break;
            case 2: v += up; break;
            case 3: v += (left + up) / 2; break;
            case 4: {
                // Adds whichever of left, up and upLeft is nearest to left + up - upLeft, ties
                // going in that order. For 10, 20 and 12, p is 18 and the distances are 8, 2 and
                // 6, so up is added.
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                v += (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
                break;
            }
            default: return false;
            }
            line[i] = char(v);
        }
        out.append(line);
        previous = line;
    }
    data = out;
    return true;
}

// Accepts a stream without a filter or with FlateDecode alone, by itself or as the only item of an
// array. Other filters return false, with the raw bytes left in out.
bool decodeStream(const Object &stream, QByteArray &out)
{
    out = stream.bytes;
    const Object *filter = stream.get("Filter");
    if (filter && filter->type == Object::Array && filter->items.size() == 1)
        filter = &filter->items.front();
    if (!filter)
        return true;
    if (filter->type != Object::Name || filter->bytes != "FlateDecode")
        return false;
    QByteArray inflated;
    if (!inflateBytes(stream.bytes, inflated))
        return false;
    out = inflated;
    const Object *parms = stream.get("DecodeParms");
    if (parms && parms->type == Object::Array && parms->items.size() == 1)
        parms = &parms->items.front();
    if (parms && parms->type == Object::Dict) {
        const Object *predictor = parms->get("Predictor");
        // From 10 up each row names its own filter in its first byte, so the exact value does not
        // matter.
        if (predictor && predictor->integer() >= 10) {
            const Object *columns = parms->get("Columns");
            return unpredict(out, columns ? columns->integer() : 1);
        }
    }
    return true;
}

// Gives the objects of a file by number. readXref() has to come first, since it fills the table of
// positions that resolve() and objectNumber() rely on. The data is held by reference and must
// outlive the document.
class Document
{
public:
    explicit Document(const QByteArray &data) : m_data(data) {}

    QString error;

    bool readXref()
    {
        const qint64 tail = std::max<qint64>(0, m_data.size() - 4096);
        // The last occurrence counts, because each update appended to a file brings its own; it
        // must lie in the last 4096 bytes.
        const qint64 at = m_data.lastIndexOf("startxref");
        if (at < tail || at < 0)
            return failed(QStringLiteral("no cross-reference table"));
        Parser p(m_data, at + 9);
        qint64 offset = 0;
        if (!p.integer(offset))
            return failed(QStringLiteral("no cross-reference offset"));
        QSet<qint64> seen;
        bool first = true;
        // Goes from the newest section back through Prev to older ones. An entry already in the
        // table is not replaced, so the newest position of an object is kept.
        while (offset >= 0) {
            // A Prev leading back to an offset already read would otherwise loop for ever.
            if (offset >= m_data.size() || seen.contains(offset) || seen.size() > 1000)
                return failed(QStringLiteral("damaged cross-reference chain"));
            seen.insert(offset);
            Object trailer;
            if (!readSection(offset, trailer))
                return false;
            // The trailer of the newest section is the one that names the current catalogue.
            if (first) {
                m_trailer = trailer;
                first = false;
            }
            // A table may point to an additional stream section. It is read after the table but
            // before Prev, so its entries yield to the table's and precede older ones. A failure
            // here is ignored, and its own Prev is not followed.
            if (const Object *stm = trailer.get("XRefStm")) {
                Object ignored;
                if (stm->integer() > 0 && !seen.contains(stm->integer()))
                    readSection(stm->integer(), ignored);
            }
            const Object *prev = trailer.get("Prev");
            offset = prev ? prev->integer() : -1;
        }
        return true;
    }

    const Object &trailer() const { return m_trailer; }

    // The object a reference names (cached); a null object when it cannot be read.
    const Object &resolve(const Object &o, int depth = 0)
    {
        // A direct value comes back as the same reference, so the result lives only as long as the
        // argument.
        if (o.type != Object::Ref)
            return o;
        if (depth > MaxDepth)
            return m_null;
        const Object &target = objectNumber(o.refNumber);
        return target.type == Object::Ref ? resolve(target, depth + 1) : target;
    }

    // Loads an object on first use and caches the result, including the null object of one that
    // could not be read, so that it is parsed only once.
    const Object &objectNumber(int number)
    {
        if (auto it = m_cache.find(number); it != m_cache.end())
            return *it.value();
        // An object asked for while it is still loading, such as a stream whose Length refers to
        // the stream itself, gives the null object instead of endless recursion. This answer is
        // not cached.
        if (m_loading.contains(number) || !m_entries.contains(number))
            return m_null;
        m_loading.insert(number);
        auto object = std::make_shared<Object>(load(m_entries.value(number)));
        m_loading.remove(number);
        m_cache.insert(number, object);
        return *object;
    }

private:
    struct Entry
    {
        int type = 0; // 1 at an offset, 2 in an object stream
        qint64 offset = 0; // or the object stream's number
        int index = 0;
    };

    bool failed(const QString &text)
    {
        error = text;
        return false;
    }

    // Reads one section, a text table or a cross-reference stream, adds its entries to m_entries
    // and hands back the dictionary in which readXref() finds Root and Prev.
    bool readSection(qint64 offset, Object &trailer)
    {
        Parser p(m_data, offset);
        p.lengthOf = [this](int n) { return resolve(makeRef(n)).integer(); };
        if (p.keyword() == "xref") {
            for (;;) {
                const qint64 save = p.pos();
                qint64 start = 0, count = 0;
                // No digit where a subsection would start means that the table is over; the word
                // there is read again from the saved position.
                if (!p.integer(start)) {
                    Parser back(m_data, save);
                    if (back.keyword() != "trailer")
                        return failed(QStringLiteral("damaged cross-reference table"));
                    trailer = back.object();
                    return back.ok() ? true : failed(QStringLiteral("damaged trailer"));
                }
                if (!p.integer(count) || count < 0 || count * 18 > m_data.size())
                    return failed(QStringLiteral("damaged cross-reference table"));
                // Entry i describes object start + i: after "3 2" come the entries of objects 3
                // and 4. Entries of a kind other than n are read past without being stored.
                for (qint64 i = 0; i < count; ++i) {
                    qint64 at = 0, generation = 0;
                    if (!p.integer(at) || !p.integer(generation))
                        return failed(QStringLiteral("damaged cross-reference table"));
                    const QByteArray kind = p.keyword();
                    if (kind == "n" && !m_entries.contains(int(start + i)) && at < m_data.size())
                        m_entries.insert(int(start + i), Entry{1, at, 0});
                }
            }
        }
        // A cross-reference stream.
        Parser s(m_data, offset);
        s.lengthOf = p.lengthOf;
        if (!s.objectHeader())
            return failed(QStringLiteral("damaged cross-reference stream"));
        Object stream = s.object();
        const Object *type = stream.get("Type");
        QByteArray rows;
        if (!s.ok() || stream.type != Object::Stream || !type || type->bytes != "XRef" || !decodeStream(stream, rows))
            return failed(QStringLiteral("damaged cross-reference stream"));
        const Object *w = stream.get("W");
        if (!w || w->type != Object::Array || w->items.size() != 3)
            return failed(QStringLiteral("damaged cross-reference stream"));
        int widths[3];
        int rowSize = 0;
        for (int i = 0; i < 3; ++i) {
            widths[i] = w->items[size_t(i)].integer();
            // Eight bytes are the most that the 64-bit value gathered below can hold.
            if (widths[i] < 0 || widths[i] > 8)
                return failed(QStringLiteral("damaged cross-reference stream"));
            rowSize += widths[i];
        }
        // Index lists pairs of first object number and count, so 3 2 10 1 covers objects 3, 4 and
        // 10. Without it the rows run from object 0 for Size objects.
        std::vector<std::pair<qint64, qint64>> ranges;
        if (const Object *index = stream.get("Index"); index && index->type == Object::Array) {
            for (size_t i = 0; i + 1 < index->items.size(); i += 2)
                ranges.emplace_back(index->items[i].integer(), index->items[i + 1].integer());
        } else {
            const Object *size = stream.get("Size");
            ranges.emplace_back(0, size ? size->integer() : 0);
        }
        qint64 at = 0;
        for (const auto &[start, count] : ranges) {
            for (qint64 i = 0; i < count; ++i) {
                if (rowSize == 0 || at + rowSize > rows.size())
                    break;
                // A field of width 0 takes no bytes and keeps its default, so rows without a type
                // field describe type 1.
                qint64 fields[3] = {1, 0, 0};
                for (int f = 0; f < 3; ++f) {
                    if (widths[f] == 0)
                        continue;
                    // The high byte comes first. With widths 1, 2 and 1 the row 01 02 10 00 gives
                    // type 1, offset 2 * 256 + 16 = 528 and a last field of 0.
                    qint64 v = 0;
                    for (int b = 0; b < widths[f]; ++b)
                        v = (v << 8) | uchar(rows[at++]);
                    fields[f] = v;
                }
                const int number = int(start + i);
                if ((fields[0] == 1 || fields[0] == 2) && !m_entries.contains(number))
                    m_entries.insert(number, Entry{int(fields[0]), fields[1], int(fields[2])});
            }
        }
        // The stream's dictionary serves as the trailer, so it is passed on without the raw data.
        stream.bytes.clear();
        trailer = std::move(stream);
        return true;
    }

    static Object makeRef(int number)
    {
        Object r;
        r.type = Object::Ref;
        r.refNumber = number;
        return r;
    }

    // Reads the object from its entry, or gives a null object when that fails. It is called
    // through objectNumber(), whose m_loading check stops objects that lead back to themselves.
    Object load(const Entry &entry)
    {
        if (entry.type == 1) {
            Parser p(m_data, entry.offset);
            p.lengthOf = [this](int n) { return resolve(makeRef(n)).integer(); };
            if (!p.objectHeader())
                return Object();
            Object o = p.object();
            return p.ok() ? o : Object();
        }
        // For type 2 the offset is the number of the stream holding the object, which is itself
        // loaded and cached like other objects.
        const Object &container = objectNumber(int(entry.offset));
        if (container.type != Object::Stream)
            return Object();
        QByteArray decoded;
        // The decoded bytes are kept, since one stream holds many objects and would otherwise be
        // inflated for each of them.
        auto cached = m_decoded.find(int(entry.offset));
        if (cached == m_decoded.end()) {
            if (!decodeStream(container, decoded))
                return Object();
            cached = m_decoded.insert(int(entry.offset), decoded);
        }
        const QByteArray &bytes = cached.value();
        const Object *n = container.get("N");
        const Object *first = container.get("First");
        if (!n || !first || entry.index < 0 || entry.index >= n->integer())
            return Object();
        Parser header(bytes, 0);
        qint64 number = 0, offset = 0;
        // The stream begins with pairs of object number and offset, the offset counted from First.
        // The loop ends on the pair wanted: with "11 0 12 25", First 12 and index 1 it leaves 25,
        // so the object starts at byte 37.
        for (int i = 0; i <= entry.index; ++i)
            if (!header.integer(number) || !header.integer(offset))
                return Object();
        Parser p(bytes, first->integer() + offset);
        if (first->integer() + offset >= bytes.size())
            return Object();
        Object o = p.object();
        return p.ok() ? o : Object();
    }

    const QByteArray &m_data;
    QHash<int, Entry> m_entries;
    // The shared pointers keep each object at a fixed address while the hash grows, so references
    // handed out stay valid as long as the document lives.
    QHash<int, std::shared_ptr<Object>> m_cache;
    QHash<int, QByteArray> m_decoded;
    QSet<int> m_loading;
    Object m_trailer;
    Object m_null;
};

} // namespace

// Clears the earlier results first, so a failed load leaves no destinations of another file. A
// document that defines no destinations still returns true.
bool PdfDestinations::load(const QString &fileName)
{
    m_pages.clear();
    m_pageCount = 0;
    m_message.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_message = QStringLiteral("Cannot open ") + fileName;
        return false;
    }
    const QByteArray data = file.readAll();
    Document doc(data);
    if (!doc.readXref()) {
        m_message = fileName + QStringLiteral(": ") + doc.error;
        return false;
    }
    const Object *rootRef = doc.trailer().get("Root");
    if (!rootRef) {
        m_message = fileName + QStringLiteral(": no document catalogue");
        return false;
    }
    // Copies: the cache may move while the trees are walked.
    const Object catalog = doc.resolve(*rootRef);

    QHash<int, int> pageIndex;
    // Stops a tree whose kids point back up from looping, and a page listed twice from being
    // counted twice.
    QSet<int> visited;
    int nodes = 0;
    // A std::function, because the lambda has to call itself for inner nodes.
    std::function<void(const Object &, int)> walkPages = [&](const Object &node, int depth) {
        if (depth > MaxDepth || ++nodes > MaxTreeNodes)
            return;
        const Object *kids = node.get("Kids");
        if (!kids || kids->type != Object::Array)
            return;
        for (const Object &kid : kids->items) {
            // A kid written in place has no object number, and that number is how a destination
            // refers to its page.
            if (kid.type != Object::Ref || visited.contains(kid.refNumber))
                continue;
            visited.insert(kid.refNumber);
            const Object child = doc.resolve(kid);
            const Object *type = child.get("Type");
            // Pages are numbered from 0 in the order the walk meets them, which is the reading
            // order. Anything not marked Page is walked as an inner node.
            if (type && type->bytes == "Page")
                pageIndex.insert(kid.refNumber, m_pageCount++);
            else
                walkPages(child, depth + 1);
        }
    };
    if (const Object *pages = catalog.get("Pages"))
        walkPages(doc.resolve(*pages), 0);

    // Gives the 0-based page of a destination, or -1. The value may be an array or a dictionary
    // with the array under D. For [12 0 R /Fit] with object 12 as the third page met, the result
    // is 2.
    auto destinationPage = [&](const Object &value) {
        Object dest = doc.resolve(value);
        if (dest.type == Object::Dict) {
            const Object *d = dest.get("D");
            // The conditional yields a copy, which matters because d points into dest, the object
            // being overwritten.
            dest = d ? doc.resolve(*d) : Object();
        }
        if (dest.type != Object::Array || dest.items.empty())
            return -1;
        const Object &page = dest.items.front();
        // The reference is looked up by its number and not resolved, since the page object itself
        // does not tell its index.
        if (page.type == Object::Ref)
            return pageIndex.value(page.refNumber, -1);
        if (page.type == Object::Number && page.number >= 0 && page.number < m_pageCount)
            return int(page.number);
        return -1;
    };

    // Destinations can be in a dictionary of the catalogue, keyed by name, or in a tree under
    // Names, keyed by string. Both are read into m_pages.
    if (const Object *dests = catalog.get("Dests")) {
        const Object dict = doc.resolve(*dests);
        for (const auto &[name, value] : dict.dict)
            if (const int page = destinationPage(value); page >= 0)
                m_pages.insert(name, page);
    }
    QSet<int> treeVisited;
    nodes = 0;
    std::function<void(const Object &, int)> walkNames = [&](const Object &node, int depth) {
        if (depth > MaxDepth || ++nodes > MaxTreeNodes)
            return;
        if (const Object *names = node.get("Names"); names && names->type == Object::Array) {
            // Keys and values alternate, so items 0 and 1 form the first pair; a last key without
            // a value is left out.
            for (size_t i = 0; i + 1 < names->items.size(); i += 2) {
                const Object key = doc.resolve(names->items[i]);
                if (key.type != Object::String)
                    continue;
                // A name already stored is kept, so the dictionary wins over the tree, and an
                // earlier tree entry over a later one.
                if (const int page = destinationPage(names->items[i + 1]); page >= 0 && !m_pages.contains(key.bytes))
                    m_pages.insert(key.bytes, page);
            }
        }
        if (const Object *kids = node.get("Kids"); kids && kids->type == Object::Array) {
            for (const Object &kid : kids->items) {
                // A kid written in place has no number to remember; the depth and node limits
                // still apply to it.
                if (kid.type == Object::Ref) {
                    if (treeVisited.contains(kid.refNumber))
                        continue;
                    treeVisited.insert(kid.refNumber);
                }
                walkNames(doc.resolve(kid), depth + 1);
            }
        }
    };
    if (const Object *names = catalog.get("Names")) {
        const Object nameDict = doc.resolve(*names);
        if (const Object *dests = nameDict.get("Dests"))
            walkNames(doc.resolve(*dests), 0);
    }
    return true;
}
