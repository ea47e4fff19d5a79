/*
 * Reads help pages and their template as XML trees, merges the two and writes the result as 8-bit
 * HTML. loadTemplate or useTemplate names the template and loadPage reads a page; apply then puts
 * a filled copy of the template in the page's place, and savePage writes it. The merge moves nodes
 * from the page's tree into the copy instead of duplicating them, so the page read stays alive
 * beside the merged one until the next loadPage or apply. The template itself is only copied from
 * and serves page after page.
 */
#include "tools/drossel/PageTemplate.h"

#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "tools/drossel/RunFiles.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void HtmlDocument::reportError(const QString &message)
{
    // The message goes in as an argument, so a percent sign in it is not taken for a format.
    qWarning("%s", qPrintable(message));
}

namespace {

// The preprocessor symbols every page and template is read with; copies share one map.
const QMap<QString, QString> &pageSymbols()
{
    static const QMap<QString, QString> symbols{{QStringLiteral("ide"), QString::fromLatin1(productShortName())},
                                                {QStringLiteral("platform"), QString::fromLatin1(platformName())}};
    return symbols;
}

} // namespace

std::unique_ptr<HtmlDocument> loadXmlDocument(const QString &path, bool keepText)
{
    auto document = std::make_unique<HtmlDocument>(keepText);
    // Set before load, because the preprocessor needs the symbols while it reads the text.
    document->symbols = pageSymbols();
    // Noted before the attempt, so a file that fails to load still counts as an input of the run.
    // The same holds for the included files, which are noted before the result is looked at.
    noteInput(path);
    const bool loaded = document->load(QFile::encodeName(path).constData(), "", false);
    for (const QString &included : document->includedFiles())
        noteInput(included);
    if (!loaded) {
        if (!document->opened())
            throw HException("cannot open xml file " + path.toStdString());
        throw HException("Cannot load xml file: " + path.toStdString() + " - " +
                         (document->errorText[0] ? document->errorText : "No error") + ", line " +
                         std::to_string(document->errorLine + 1));
    }
    return document;
}

namespace {

// Decides between "/>" and an end tag in writeHtmlNode. The comparison is case-sensitive, and an
// empty name falls through to false.
bool isVoidElement(const char *tag)
{
    switch (tag[0]) {
    case 'a': return std::strcmp(tag, "area") == 0;
    case 'b': return std::strcmp(tag, "base") == 0 || std::strcmp(tag, "br") == 0;
    case 'c': return std::strcmp(tag, "col") == 0;
    case 'h': return std::strcmp(tag, "hr") == 0;
    case 'i': return std::strcmp(tag, "img") == 0 || std::strcmp(tag, "input") == 0;
    case 'l': return std::strcmp(tag, "link") == 0;
    case 'm': return std::strcmp(tag, "meta") == 0;
    case 'p': return std::strcmp(tag, "param") == 0;
    default: return false;
    }
}

bool isRawTextElement(const char *tag)
{
    return tag[0] == 's' && (std::strcmp(tag, "script") == 0 || std::strcmp(tag, "style") == 0);
}

// Next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
uint32_t nextCodePoint(const unsigned char *&p)
{
    const unsigned char c = *p;
    // The lead byte gives the number of continuation bytes. For C3 A9, extra is 1, the lead leaves
    // 3, and 3 * 64 + 0x29 makes 233; E2 82 AC makes 8364 the same way with two.
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF8)
        extra = 0;
    uint32_t cp = extra == 3 ? c & 7u : extra == 2 ? c & 15u : extra == 1 ? c & 31u : c;
    for (int i = 1; i <= extra; ++i) {
        // The terminating NUL is no continuation byte either, so a sequence cut off at the end of
        // the text is never read past. Only the first byte is consumed here; the bytes after it
        // are decoded anew.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return c;
        }
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    p += extra + 1;
    return cp;
}

// ASCII bytes that text of each context writes as they are: everything below 0x80 but NUL, and
// for escaped text not "&", "<" and ">", for attribute values not '"' either.
struct PlainBytes
{
    // Entry 0 stays false in all three tables, which is what stops the run loop in appendHtmlText
    // at the end of the text. Bytes from 0x80 up are false as well and go through nextCodePoint.
    bool raw[256] = {};
    bool text[256] = {};
    bool attribute[256] = {};
    constexpr PlainBytes()
    {
        for (int c = 1; c < 0x80; ++c) {
            raw[c] = true;
            text[c] = c != '&' && c != '<' && c != '>';
            attribute[c] = text[c] && c != '"';
        }
    }
};

constexpr PlainBytes plainBytes;

// The 8-bit form of a page: markup characters escaped as the context needs, the typographic
// characters the help pages use as references, no-break space as "&nbsp;", other Latin-1 characters as
// their byte, and everything beyond Latin-1 as a character reference.
// The page text as it grows: the room is made ahead, so that each piece is one copy.
class HtmlOut
{
public:
    // m_data is initialised from m_size, so m_size has to stay declared before it. If the
    // allocation fails, the constructor throws and there is nothing to free.
    HtmlOut() : m_data(static_cast<char *>(std::malloc(m_size))) { checkRoom(); }
    ~HtmlOut() { std::free(m_data); }
    // The destructor frees the buffer, so a copied object would free it a second time.
    HtmlOut(const HtmlOut &) = delete;
    HtmlOut &operator=(const HtmlOut &) = delete;

    void put(char c)
    {
        room(1);
        m_data[m_used++] = c;
    }
    void put(const char *text, size_t length)
    {
        room(length);
        std::memcpy(m_data + m_used, text, length);
        m_used += length;
    }
    void put(const char *text) { put(text, std::strlen(text)); }
    const char *data() const { return m_data; }
    size_t size() const { return m_used; }

private:
    void room(size_t length)
    {
        // m_used never exceeds m_size, so the subtraction cannot wrap. Doubling keeps many small
        // pieces cheap, and the other operand covers one large piece: with 10 bytes used of 16384,
        // a piece of 40000 gives 40010 rather than 32768.
        if (m_size - m_used < length) {
            m_size = std::max(m_size * 2, m_used + length);
            m_data = static_cast<char *>(std::realloc(m_data, m_size));
            checkRoom();
        }
    }
    void checkRoom() const
    {
        if (!m_data)
            throw std::bad_alloc();
    }

    size_t m_size = 16 * 1024;
    char *m_data;
    size_t m_used = 0;
};

void appendHtmlText(HtmlOut &out, const char *text, bool attribute, bool raw)
{
    // A null text writes nothing, so an attribute without a value comes out with empty quotes.
    if (!text)
        return;
    const bool *plain = raw ? plainBytes.raw : attribute ? plainBytes.attribute : plainBytes.text;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        // Runs that need no change go out at once.
        const unsigned char *run = p;
        while (plain[*p])
            ++p;
        if (p != run)
            out.put(reinterpret_cast<const char *>(run), size_t(p - run));
        // The run may have ended at the terminator, which nextCodePoint would step over.
        if (!*p)
            break;
        const uint32_t c = nextCodePoint(p);
        // Plain bytes went out with the run above. What arrives here is a markup character, or a
        // longer sequence that decodes to a value below 0x80, which is why the escapes test the
        // decoded value and not the byte.
        if (c < 0x80) {
            if (!raw && c == '&')
                out.put("&amp;", 5);
            else if (!raw && c == '<')
                out.put("&lt;", 4);
            else if (!raw && c == '>')
                out.put("&gt;", 4);
            else if (attribute && c == '"')
                out.put("&quot;", 6);
            else
                out.put(char(c));
        } else if (c == 160) {
            out.put("&nbsp;", 6);
        } else if (c <= 255 && c != 149) {
            // Values from 128 to 255 fit in one byte. 149 is the exception and becomes "&#149;",
            // in the same way as 8364 becomes "&#8364;".
            out.put(char(c));
        } else {
            const std::string reference = "&#" + std::to_string(c) + ';';
            out.put(reference.data(), reference.size());
        }
    }
}

void writeHtmlNode(HtmlOut &out, const XMLNode *node, bool raw)
{
    if (const XMLElement *e = toXMLElement(node)) {
        const char *name = e->name();
        const size_t nameLength = std::strlen(name);
        out.put('<');
        out.put(name, nameLength);
        for (const XMLAttribute &a : e->attributes()) {
            out.put(' ');
            out.put(a.name);
            out.put("=\"", 2);
            appendHtmlText(out, a.value, true, false);
            out.put('"');
        }
        // Only a childless element gets the short form. An empty element of another name keeps its
        // end tag, as in "<div></div>".
        if (!e->firstChild && isVoidElement(name)) {
            out.put("/>", 2);
            return;
        }
        out.put('>');
        // Worked out anew for each element, so the text directly inside a script or style element
        // goes out unescaped while other elements go back to escaping.
        const bool rawChildren = isRawTextElement(name);
        for (const XMLNode *c = e->firstChild; c; c = c->nextSibling)
            writeHtmlNode(out, c, rawChildren);
        out.put("</", 2);
        out.put(name, nameLength);
        out.put('>');
    } else if (node->nodeKind() == XMLNode::Kind::Comment) {
        out.put("<!--", 4);
        appendHtmlText(out, node->name(), false, true);
        out.put("-->", 3);
    } else {
        // Character data and CDATA sections both end here; a CDATA section loses its wrapper and
        // is written like other text.
        appendHtmlText(out, node->name(), false, raw);
    }
}

// Links a run of siblings into old's place.
void replaceWithRun(XMLNode *old, XMLNode *first)
{
    // old must have a parent. With children A, old, B and the run X, Y the parent ends up with A,
    // X, Y, B; a null run just removes old. The run is followed to its null end, so a single node
    // must come in without a next sibling. old keeps its own links.
    XMLNode *parent = old->parent;
    XMLNode *last = nullptr;
    for (XMLNode *n = first; n; n = n->nextSibling) {
        n->parent = parent;
        last = n;
    }
    XMLNode *head = first ? first : old->nextSibling;
    if (last)
        last->nextSibling = old->nextSibling;
    if (parent->firstChild == old) {
        parent->firstChild = head;
    } else {
        XMLNode *prev = parent->firstChild;
        while (prev && prev->nextSibling != old)
            prev = prev->nextSibling;
        if (prev)
            prev->nextSibling = head;
    }
}

// Unlinks node from its parent, or from the document when it is the root.
void detach(XMLDocument *document, XMLNode *node)
{
    // A root has no parent to be unlinked from, so the document's root pointer is cleared instead.
    if (node->parent)
        replaceWithRun(node, nullptr);
    else if (document && document->root == node)
        document->root = nullptr;
    // Without this a later replaceWithRun would take the node's former siblings along as part of
    // the run.
    node->parent = nullptr;
    node->nextSibling = nullptr;
}

// Copies the subtree with its strings, so that changing the copy leaves the original as it was.
// The caller makes the target document's arena current first. An attribute without a value gets an
// empty one in the copy.
XMLNode *deepCopy(const XMLNode *node)
{
    XMLNode *copy;
    if (const XMLElement *e = toXMLElement(node)) {
        auto *element = new XMLElement(poolStringCopy(e->name()));
        for (const XMLAttribute &a : e->attributes())
            element->setAttribute(poolStringCopy(a.name), poolStringCopy(a.value ? a.value : ""));
        copy = element;
    } else if (node->nodeKind() == XMLNode::Kind::Comment) {
        copy = new XMLComment(poolStringCopy(node->name() ? node->name() : ""));
    } else if (node->nodeKind() == XMLNode::Kind::CDATASection) {
        copy = new XMLCDATASection(poolStringCopy(node->name() ? node->name() : ""));
    } else {
        copy = new XMLData(poolStringCopy(node->name() ? node->name() : ""));
    }
    XMLNode *last = nullptr;
    for (const XMLNode *c = node->firstChild; c; c = c->nextSibling) {
        XMLNode *child = deepCopy(c);
        child->parent = copy;
        if (last)
            last->nextSibling = child;
        else
            copy->firstChild = child;
        last = child;
    }
    return copy;
}

bool isSelfOrAncestor(const XMLNode *candidate, const XMLNode *node)
{
    for (; node; node = node->parent)
        if (node == candidate)
            return true;
    return false;
}

} // namespace

namespace {

void writeDocument(HtmlOut &out, const XMLDocument &document)
{
    if (document.doctype) {
        out.put("<!DOCTYPE ", 10);
        out.put(document.doctype);
        out.put(">\n", 2);
    }
    if (document.root)
        writeHtmlNode(out, document.root, false);
}

} // namespace

std::string htmlText(const XMLDocument &document)
{
    HtmlOut out;
    writeDocument(out, document);
    return std::string(out.data(), out.size());
}

void writeHtmlDocument(const QString &path, const XMLDocument &document, int64_t *modified)
{
    HtmlOut text;
    // The whole text is built before the file is opened, so running out of memory here does not
    // leave a truncated output file.
    writeDocument(text, document);
    noteWrite();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    // write may take only part of the text, so done moves on by what was accepted. An interrupted
    // call is repeated, and a result of zero counts as failure, which keeps the loop from
    // spinning.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    struct stat st;
    // Read after the last write and through the open descriptor, so the time belongs to the file
    // just written. It is in nanoseconds, or -1 when it cannot be had; after a failed write the
    // caller's value is left alone.
    if (ok && modified)
        *modified = ::fstat(fd, &st) == 0 ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw HException("cannot open " + path.toStdString());
}

XMLNode *findElement(XMLNode *start, const char *tag, const char *attributeName, const char *attributeValue)
{
    // Depth first without recursion: the start node's subtree, then each following sibling's.
    for (XMLNode *top = start; top; top = top->nextSibling) {
        XMLNode *n = top;
        while (n) {
            if (const XMLElement *e = toXMLElement(n)) {
                // A null tag matches nothing. With a null or empty value the first element of that
                // tag is taken, whatever its attributes.
                if (tag && std::strcmp(e->name(), tag) == 0) {
                    if (!attributeValue || !*attributeValue)
                        return n;
                    const char *v = attributeName ? e->attribute(attributeName) : nullptr;
                    if (v && std::strcmp(v, attributeValue) == 0)
                        return n;
                }
            }
            if (n->firstChild) {
                n = n->firstChild;
                continue;
            }
            // Climbs until a node has a following sibling but never above top, whose own siblings
            // belong to the outer loop. The result is therefore the first match in document order.
            while (n != top && !n->nextSibling)
                n = n->parent;
            n = n == top ? nullptr : n->nextSibling;
        }
    }
    return nullptr;
}

QString attributeText(const XMLElement *element, const char *name)
{
    const char *v = element ? element->attribute(name) : nullptr;
    // A missing element or attribute gives a null string, an empty attribute an empty one that is
    // not null, so callers can tell them apart.
    return v ? QString::fromUtf8(v) : QString();
}

// Joins the text at all depths and leaves out comments: "a<b>c</b>d" gives "acd".
std::string nodeText(const XMLNode *node)
{
    std::string text;
    for (const XMLNode *c = node->firstChild; c; c = c->nextSibling) {
        if (toXMLElement(c))
            text += nodeText(c);
        else if (c->nodeKind() != XMLNode::Kind::Comment && c->name())
            text += c->name();
    }
    return text;
}

PageTemplate::PageTemplate()
{
    // The date is taken once, so day, month and year agree even when midnight passes in between.
    const QDate today = QDate::currentDate();
    macros.insert(QStringLiteral("Day"), QString::number(today.day()));
    macros.insert(QStringLiteral("Month"), QLocale::system().standaloneMonthName(today.month()));
    macros.insert(QStringLiteral("Year"), QString::number(today.year()));
}

PageTemplate::~PageTemplate() = default;

void PageTemplate::loadTemplate(const QString &path)
{
    m_template = loadXmlDocument(path);
    m_templateModified = fileTime(path);
    m_templateFile = path;
}

// Only notes the file and its time; apply parses it when the first page needs it, so a run that
// merges no page does not read the template.
void PageTemplate::useTemplate(const QString &path)
{
    m_templateModified = fileTime(path);
    m_templateFile = path;
    m_template.reset();
    // A template that is not there is reported at once.
    if (m_templateModified < 0)
        loadTemplate(path);
}

void PageTemplate::loadPage(const QString &path)
{
    // The new page is loaded before anything is replaced, so an exception keeps the old state. The
    // old page goes before m_source, because after apply it may hold nodes from m_source's pool.
    m_page = loadXmlDocument(path);
    m_source.reset();
}

QString documentTitle(const XMLDocument &document)
{
    XMLNode *t = document.root ? findElement(document.root, "title", nullptr, nullptr) : nullptr;
    return t ? QString::fromStdString(nodeText(t)) : QString();
}

// Before apply this is the title of the page as read, afterwards that of the merged page.
QString PageTemplate::title() const
{
    return m_page ? documentTitle(*m_page) : QString();
}

void PageTemplate::apply()
{
    if (!m_template && !m_templateFile.isEmpty())
        m_template = loadXmlDocument(m_templateFile);
    if (!m_template)
        throw HException("no template file loaded");
    // May be null when no page was loaded; the imports then find their elements in the template's
    // copy alone.
    std::unique_ptr<HtmlDocument> source = std::move(m_page);
    auto merged = std::make_unique<HtmlDocument>();
    {
        // While this is in scope, the copied nodes and strings go to the merged document's pool
        // and so live as long as it does.
        CurrentPoolArena current(merged->arena());
        if (m_template->doctype)
            merged->doctype = poolStringCopy(m_template->doctype);
        if (m_template->root)
            merged->root = toXMLElement(deepCopy(m_template->root));
    }
    m_page = std::move(merged);
    if (m_page->root)
        expand(m_page->root, source.get());
    // Moved nodes still live in the source's pool.
    m_source = std::move(source);
}

void PageTemplate::expand(XMLNode *node, XMLDocument *source)
{
    CurrentPoolArena current(m_page->arena());
    while (node) {
        // Taken before node is replaced. Content moved in from the source page is linked in ahead
        // of next, so the loop passes it by, and import or macro elements inside it stay as they
        // are.
        XMLNode *next = node->nextSibling;
        XMLElement *e = toXMLElement(node);
        // The root has no parent and so no list to be replaced in; it is only descended into.
        if (e && node->parent && std::strcmp(e->name(), "import") == 0) {
            const char *type = e->attribute("element_type");
            const char *name = e->attribute("attribute_name");
            const char *value = e->attribute("attribute_value");
            // The page read is searched first, then the merged page. A found element is taken out
            // of its tree, so a second import with the same attributes gets the next match, or
            // nothing.
            XMLNode *found = source && source->root ? findElement(source->root, type, name, value) : nullptr;
            XMLDocument *owner = source;
            if (!found) {
                found = findElement(m_page->root, type, name, value);
                owner = m_page.get();
                // An element that holds the import cannot be pulled into it.
                if (found && isSelfOrAncestor(found, node))
                    found = nullptr;
            }
            const char *importRoot = e->attribute("import_root");
            // With import_root set the element itself moves in, otherwise only its children. For
            // "<div>text</div>" that is the whole div or just "text".
            if (found && importRoot && *importRoot) {
                detach(owner, found);
                replaceWithRun(node, found);
            } else if (found) {
                XMLNode *children = found->firstChild;
                // The children are taken off first, so the element left behind no longer points at
                // nodes that now belong to the merged page.
                found->firstChild = nullptr;
                detach(owner, found);
                replaceWithRun(node, children);
            } else {
                // An import that finds nothing disappears, together with any children of its own.
                replaceWithRun(node, nullptr);
            }
        } else if (e && node->parent && std::strcmp(e->name(), "macro") == 0) {
            const char *name = e->attribute("name");
            auto m = macros.constFind(QString::fromUtf8(name ? name : ""));
            if (name && m != macros.constEnd()) {
                // The value becomes a text node and is not parsed, so markup characters in it are
                // escaped on writing: "A & B" comes out as "A &amp; B". A macro without a name or
                // with an unknown one is removed.
                auto *text = new XMLData(poolStringCopy(m->toUtf8().constData()));
                text->nextSibling = nullptr;
                replaceWithRun(node, text);
            } else {
                replaceWithRun(node, nullptr);
            }
        } else if (node->firstChild) {
            expand(node->firstChild, source);
        }
        node = next;
    }
}

void PageTemplate::savePage(const QString &path, int64_t *modified) const
{
    // Without a page no file is touched and modified keeps its value.
    if (m_page)
        writeHtmlDocument(path, *m_page, modified);
}
