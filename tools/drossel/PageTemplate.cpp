#include "tools/drossel/PageTemplate.h"

#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "tools/drossel/RunFiles.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QtGlobal>

#include <cstring>

void HtmlDocument::reportError(const QString &message)
{
    qWarning("%s", qPrintable(message));
}

std::unique_ptr<HtmlDocument> loadXmlDocument(const QString &path, bool keepText)
{
    auto document = std::make_unique<HtmlDocument>(keepText);
    document->symbols.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    document->symbols.insert(QStringLiteral("platform"), QString::fromLatin1(platformName()));
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw HException("cannot open xml file " + path.toStdString());
    probe.close();
    if (!document->load(QFile::encodeName(path).constData(), "", false))
        throw HException("Cannot load xml file: " + path.toStdString() + " - " +
                         (document->errorText[0] ? document->errorText : "No error") + ", line " +
                         std::to_string(document->errorLine + 1));
    return document;
}

namespace {

bool isVoidElement(const char *tag)
{
    static const char *const names[] = {"area", "base", "br", "col", "hr", "img", "input", "link", "meta",
                                        "param"};
    for (const char *n : names)
        if (std::strcmp(tag, n) == 0)
            return true;
    return false;
}

bool isRawTextElement(const char *tag)
{
    return std::strcmp(tag, "script") == 0 || std::strcmp(tag, "style") == 0;
}

// Next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
uint32_t nextCodePoint(const unsigned char *&p)
{
    const unsigned char c = *p;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF8)
        extra = 0;
    uint32_t cp = extra == 3 ? c & 7u : extra == 2 ? c & 15u : extra == 1 ? c & 31u : c;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return c;
        }
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    p += extra + 1;
    return cp;
}

// The 8-bit form of a page: markup characters escaped as the context needs, the typographic
// characters the help pages use as references, no-break space as "&nbsp;", other Latin-1 characters as
// their byte, and everything beyond Latin-1 as a character reference.
void appendHtmlText(std::string &out, const char *text, bool attribute, bool raw)
{
    if (!text)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const uint32_t c = nextCodePoint(p);
        if (c < 0x80) {
            if (!raw && c == '&')
                out += "&amp;";
            else if (!raw && c == '<')
                out += "&lt;";
            else if (!raw && c == '>')
                out += "&gt;";
            else if (attribute && c == '"')
                out += "&quot;";
            else
                out += char(c);
        } else if (c == 160) {
            out += "&nbsp;";
        } else if (c <= 255 && c != 149) {
            out += char(c);
        } else {
            out += "&#" + std::to_string(c) + ';';
        }
    }
}

void writeHtmlNode(std::string &out, const XMLNode *node, bool raw)
{
    if (const XMLElement *e = toXMLElement(node)) {
        out += '<';
        out += e->name();
        for (const XMLAttribute &a : e->attributes()) {
            out += ' ';
            out += a.name;
            out += "=\"";
            appendHtmlText(out, a.value, true, false);
            out += '"';
        }
        if (!e->firstChild && isVoidElement(e->name())) {
            out += "/>";
            return;
        }
        out += '>';
        const bool rawChildren = isRawTextElement(e->name());
        for (const XMLNode *c = e->firstChild; c; c = c->nextSibling)
            writeHtmlNode(out, c, rawChildren);
        out += "</";
        out += e->name();
        out += '>';
    } else if (dynamic_cast<const XMLComment *>(node)) {
        out += "<!--";
        appendHtmlText(out, node->name(), false, true);
        out += "-->";
    } else if (dynamic_cast<const XMLCDATASection *>(node)) {
        appendHtmlText(out, node->name(), false, raw);
    } else {
        appendHtmlText(out, node->name(), false, raw);
    }
}

// Links a run of siblings into old's place.
void replaceWithRun(XMLNode *old, XMLNode *first)
{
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
    if (node->parent)
        replaceWithRun(node, nullptr);
    else if (document && document->root == node)
        document->root = nullptr;
    node->parent = nullptr;
    node->nextSibling = nullptr;
}

XMLNode *deepCopy(const XMLNode *node)
{
    XMLNode *copy;
    if (const XMLElement *e = toXMLElement(node)) {
        auto *element = new XMLElement(poolStringCopy(e->name()));
        for (const XMLAttribute &a : e->attributes())
            element->setAttribute(poolStringCopy(a.name), poolStringCopy(a.value ? a.value : ""));
        copy = element;
    } else if (dynamic_cast<const XMLComment *>(node)) {
        copy = new XMLComment(poolStringCopy(node->name() ? node->name() : ""));
    } else if (dynamic_cast<const XMLCDATASection *>(node)) {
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

std::string htmlText(const XMLDocument &document)
{
    std::string out;
    if (document.doctype) {
        out += "<!DOCTYPE ";
        out += document.doctype;
        out += ">\n";
    }
    if (document.root)
        writeHtmlNode(out, document.root, false);
    return out;
}

void writeHtmlDocument(const QString &path, const XMLDocument &document)
{
    const std::string text = htmlText(document);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw HException("cannot open " + path.toStdString());
}

XMLNode *findElement(XMLNode *start, const char *tag, const char *attributeName, const char *attributeValue)
{
    // Depth first without recursion: the start node's subtree, then each following sibling's.
    for (XMLNode *top = start; top; top = top->nextSibling) {
        XMLNode *n = top;
        while (n) {
            if (const XMLElement *e = toXMLElement(n)) {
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
    return v ? QString::fromUtf8(v) : QString();
}

std::string nodeText(const XMLNode *node)
{
    std::string text;
    for (const XMLNode *c = node->firstChild; c; c = c->nextSibling) {
        if (toXMLElement(c))
            text += nodeText(c);
        else if (!dynamic_cast<const XMLComment *>(c) && c->name())
            text += c->name();
    }
    return text;
}

PageTemplate::PageTemplate()
{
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
    auto page = loadXmlDocument(path);
    m_page = std::move(page);
    m_source.reset();
}

QString PageTemplate::title() const
{
    if (!m_page || !m_page->root)
        return QString();
    XMLNode *t = findElement(m_page->root, "title", nullptr, nullptr);
    return t ? QString::fromStdString(nodeText(t)) : QString();
}

void PageTemplate::apply()
{
    if (!m_template && !m_templateFile.isEmpty())
        m_template = loadXmlDocument(m_templateFile);
    if (!m_template)
        throw HException("no template file loaded");
    std::unique_ptr<HtmlDocument> source = std::move(m_page);
    auto merged = std::make_unique<HtmlDocument>();
    {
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
        XMLNode *next = node->nextSibling;
        XMLElement *e = toXMLElement(node);
        if (e && node->parent && std::strcmp(e->name(), "import") == 0) {
            const char *type = e->attribute("element_type");
            const char *name = e->attribute("attribute_name");
            const char *value = e->attribute("attribute_value");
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
            if (found && importRoot && *importRoot) {
                detach(owner, found);
                replaceWithRun(node, found);
            } else if (found) {
                XMLNode *children = found->firstChild;
                found->firstChild = nullptr;
                detach(owner, found);
                replaceWithRun(node, children);
            } else {
                replaceWithRun(node, nullptr);
            }
        } else if (e && node->parent && std::strcmp(e->name(), "macro") == 0) {
            const char *name = e->attribute("name");
            auto m = macros.constFind(QString::fromUtf8(name ? name : ""));
            if (name && m != macros.constEnd()) {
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

void PageTemplate::savePage(const QString &path) const
{
    if (m_page)
        writeHtmlDocument(path, *m_page);
}
