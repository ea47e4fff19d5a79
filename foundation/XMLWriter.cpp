// Writing the document model back as text.

#include "foundation/XMLDocument.h"

#include "foundation/FileUtil.h"
#include "foundation/Utf8Text.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

// Bytes that writeEscaped replaces: markup characters and every byte below 0x80 that is not printable.
struct EscapeTable
{
    bool escape[256] = {};
    constexpr EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            escape[c] = true;
        escape[0x7F] = true;
        escape[int('"')] = escape[int('&')] = escape[int('<')] = escape[int('>')] = true;
    }
};

constexpr EscapeTable escapeTable;

bool hasNonAscii(const char *s, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ull)
            return true;
    }
    for (; i < n; ++i)
        if (uint8_t(s[i]) >= 0x80)
            return true;
    return false;
}

bool hasNonAscii(const char *s)
{
    return s && hasNonAscii(s, std::strlen(s));
}

bool isUtf8Name(const char *encoding)
{
    return encoding && (strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0);
}

void appendText(std::string &out, const char *s)
{
    if (s)
        out += s;
}

void appendAttribute(std::string &out, const char *name, size_t nameSize, const char *value)
{
    out += ' ';
    out.append(name, nameSize);
    out += "=\"";
    writeEscaped(out, value);
    out += '"';
}

// The text written is made UTF-8 (stray bytes read as Latin-1), so two names that differ only there
// (a Latin-1 byte and its UTF-8 form) become one: they are written folded as the reader folds a
// repeated name, in the place of the first with the value of the last, so that what is written reads
// back to the same tree.
void appendAttributes(std::string &out, const XMLAttributeList &attributes)
{
    bool stray = false;
    if (attributes.size() > 1)
        for (const XMLAttribute &a : attributes)
            if (a.name && !isValidUtf8(a.name, std::strlen(a.name))) {
                stray = true;
                break;
            }
    if (!stray) {
        for (const XMLAttribute &a : attributes)
            appendAttribute(out, a.name ? a.name : "", a.name ? std::strlen(a.name) : 0, a.value);
        return;
    }
    std::vector<std::pair<std::string, const char *>> folded;
    std::unordered_map<std::string, size_t> at;
    for (const XMLAttribute &a : attributes) {
        const char *given = a.name ? a.name : "";
        const size_t n = std::strlen(given);
        std::string name = isValidUtf8(given, n) ? std::string(given, n) : utf8WithLatin1Fallback(given, n);
        const auto [it, added] = at.emplace(name, folded.size());
        if (added)
            folded.emplace_back(std::move(name), a.value);
        else
            folded[it->second].second = a.value;
    }
    for (const auto &[name, value] : folded)
        appendAttribute(out, name.data(), name.size(), value);
}

} // namespace

void writeEscaped(std::string &out, const char *text)
{
    if (!text)
        return;
    const char *run = text;
    for (const char *p = text;; ++p) {
        const uint8_t c = uint8_t(*p);
        if (!c)
            break;
        if (!escapeTable.escape[c])
            continue;
        out.append(run, size_t(p - run));
        run = p + 1;
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: {
            static const char hex[] = "0123456789abcdef";
            out += "&#x";
            if (c >= 16)
                out += hex[c >> 4];
            out += hex[c & 15];
            out += ';';
        }
        }
    }
    out.append(run, std::strlen(run));
}

// Iterative, so that trees deeper than the parser builds cannot exhaust the stack.
void XMLDocument::writeNode(std::string &out, const XMLNode *node, unsigned level) const
{
    struct Frame
    {
        const XMLNode *node;
        unsigned level;
        bool closing;
    };
    std::vector<Frame> stack;
    stack.push_back({node, level, false});
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const XMLNode *n = frame.node;
        if (frame.closing) {
            out.append(size_t(indent) * frame.level, ' ');
            out += "</";
            appendText(out, n->name());
            out += '>';
            if (indent)
                out += '\n';
            continue;
        }
        if (indent)
            out.append(size_t(indent) * frame.level, ' ');
        if (const XMLElement *e = toXMLElement(n)) {
            out += '<';
            appendText(out, e->name());
            appendAttributes(out, e->attributes());
            if (!e->firstChild) {
                out += "/>";
                if (indent)
                    out += '\n';
                continue;
            }
            out += '>';
            if (indent)
                out += '\n';
            stack.push_back({e, frame.level, true});
            const size_t first = stack.size();
            for (const XMLNode *c = e->firstChild; c; c = c->nextSibling)
                stack.push_back({c, frame.level + 1, false});
            std::reverse(stack.begin() + first, stack.end());
        } else if (n->nodeKind() == XMLNode::Kind::Comment) {
            out += "<!--";
            appendText(out, n->name());
            out += "-->";
        } else if (n->nodeKind() == XMLNode::Kind::CDATASection) {
            out += "<![CDATA[";
            appendText(out, n->name());
            out += "]]>";
        } else {
            writeEscaped(out, n->name());
        }
    }
}

void XMLDocument::writePrologue(std::string &out, bool nonAscii) const
{
    // Text outside ASCII is UTF-8, and a declaration that names another encoding would lie about it.
    const char *enc = encoding;
    if (nonAscii && (version || encoding) && !isUtf8Name(encoding))
        enc = "UTF-8";
    if (version || enc) {
        out += "<?xml ";
        if (version) {
            out += " version=\"";
            out += version;
            out += '"';
        }
        if (enc) {
            out += " encoding=\"";
            out += enc;
            out += '"';
        }
        out += " ?>\n";
    }
    if (doctype) {
        out += "<!DOCTYPE ";
        out += doctype;
        out += ">\n";
    }
}

std::string XMLDocument::toText(unsigned indentPerLevel)
{
    indent = indentPerLevel;
    std::string body;
    if (root)
        writeNode(body, root, 0);
    std::string out;
    writePrologue(out, hasNonAscii(body.data(), body.size()) || hasNonAscii(doctype));
    out += body;
    if (!isValidUtf8(out.data(), out.size()))
        out = utf8WithLatin1Fallback(out.data(), out.size());
    return out;
}

bool XMLDocument::save(const char *path, unsigned indentPerLevel)
{
    indent = indentPerLevel;
    std::string body;
    body.reserve(1 << 16);
    if (root)
        writeNode(body, root, 0);
    std::string prologue;
    writePrologue(prologue, hasNonAscii(body.data(), body.size()) || hasNonAscii(doctype));
    // Texts set from raw bytes may hold stray bytes; what is written is always valid UTF-8.
    if (!isValidUtf8(prologue.data(), prologue.size()))
        prologue = utf8WithLatin1Fallback(prologue.data(), prologue.size());
    if (!isValidUtf8(body.data(), body.size()))
        body = utf8WithLatin1Fallback(body.data(), body.size());

    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(prologue.data(), qint64(prologue.size())) != qint64(prologue.size())
        || file.write(body.data(), qint64(body.size())) != qint64(body.size()) || !commitSaveFile(file)) {
        setError(0, "couldn't write %s", path);
        return false;
    }
    return true;
}
