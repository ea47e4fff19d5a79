#include "foundation/XMLPP2.h"

#include "foundation/DepthGuard.h"
#include "foundation/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cstring>

namespace {

bool is(const char *name, const char *word)
{
    return name && std::strcmp(name, word) == 0;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8 ? utf8 : "");
}

const char *poolCopy(const QString &s)
{
    const QByteArray bytes = s.toUtf8();
    return poolStringCopy(bytes.constData(), unsigned(bytes.size()));
}

// Unsigned 32-bit value with automatic base, as strtoul reads it: leading blanks and a sign are
// accepted, conversion stops at the first non-digit, no digits give 0, too large saturates.
uint32_t toUnsigned(const QByteArray &s)
{
    const char *p = s.constData();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(uint8_t(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint64_t v = 0;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        v = v * uint64_t(base) + uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    const uint32_t r = uint32_t(v);
    return negative ? uint32_t(0u - r) : r;
}

QStringList splitComma(const char *list)
{
    return text(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

XMLPP2::XMLPP2(bool keepText) : XMLDocument(keepText) {}

XMLPP2::~XMLPP2()
{
    symbols.clear();
}

bool XMLPP2::load(const char *fileName, const char *macroDefinitions, bool expand)
{
    if (!XMLDocument::load(fileName))
        return false;
    CurrentPoolArena current(&m_arena);
    MacroMap macros =
        macrosFromList(text(macroDefinitions).split(QLatin1Char(';'), Qt::SkipEmptyParts));
    const QString file = QFile::decodeName(fileName);
    // The file's own canonical name starts the include stack when the first include needs it.
    m_includeStack.clear();
    m_includedFiles.clear();
    m_topFile = file;
    m_includeCount = 0;
    m_loopCopies = 0;
    m_depth = 0;
    if (root)
        processConditionals(root, file, macros, expand);
    m_includeStack.clear();
    m_topFile.clear();
    return true;
}

QString XMLPP2::symbolValue(const char *name, const MacroMap &macros) const
{
    const QString key = text(name);
    auto s = symbols.constFind(key);
    if (s != symbols.constEnd())
        return *s;
    return macros.value(key);
}

// The walk keeps the predecessor of the node it handles, so that removing and splicing cost the same
// wherever the node stands among many siblings.
XMLNode *XMLPP2::replaceByRun(XMLElement *e, XMLNode *&prev, XMLNode *first)
{
    XMLNode *parent = e->parent;
    XMLNode *next = e->nextSibling;
    XMLNode *last = nullptr;
    for (XMLNode *n = first; n; n = n->nextSibling) {
        n->parent = parent;
        last = n;
    }
    XMLNode *head = first ? first : next;
    if (prev)
        prev->nextSibling = head;
    else
        parent->firstChild = head;
    if (last) {
        last->nextSibling = next;
        prev = last;
    }
    return next;
}

XMLNode *XMLPP2::remove(XMLElement *e, XMLNode *&prev)
{
    return replaceByRun(e, prev, nullptr);
}

XMLNode *XMLPP2::unwrap(XMLElement *e, XMLNode *&prev, const QString &file, MacroMap &macros, bool expand)
{
    processConditionals(e->firstChild, file, macros, expand);
    return replaceByRun(e, prev, e->firstChild);
}

void XMLPP2::processConditionals(XMLNode *node, const QString &file, MacroMap &macros, bool expand)
{
    if (!node)
        return;
    if (m_depth >= MaxDepth) {
        reportError(QStringLiteral("XmlPP2::processConditionals(): elements nested too deeply in ") + file);
        return;
    }
    DepthGuard depth(m_depth);
    XMLNode *prev = nullptr;
    if (node->parent && node->parent->firstChild != node) {
        for (prev = node->parent->firstChild; prev && prev->nextSibling != node; prev = prev->nextSibling) {
        }
    }
    while (node) {
        XMLElement *e = toXMLElement(node);
        if (!e) {
            prev = node;
            node = node->nextSibling;
            continue;
        }
        if (expand)
            expandAttributes(e, macros);
        const char *name = e->name();
        // Every preprocessor element begins with one of these letters; most elements are left at once.
        const char first = name ? name[0] : 0;
        if (first != 'i' && first != 's' && first != 'd' && first != 'f') {
            processConditionals(e->firstChild, file, macros, expand);
            prev = e;
            node = e->nextSibling;
            continue;
        }
        const bool preprocessor = is(name, "if") || is(name, "ifnot") || is(name, "ifdef")
            || is(name, "ifndef") || is(name, "switch") || is(name, "define") || is(name, "for");
        if (preprocessor && !e->parent) {
            // Nothing to splice into: the document's root is kept as an ordinary element.
            reportError(QStringLiteral("XmlPP2::processConditionals(): <%1> cannot be the document's root")
                            .arg(text(name)));
            processConditionals(e->firstChild, file, macros, expand);
            prev = e;
            node = e->nextSibling;
        } else if (is(name, "if") || is(name, "ifnot")) {
            if (e->attributes().size() != 1) {
                reportError(QStringLiteral("XmlPP2::processConditionals(): one condition required for <if[not]>"));
                processConditionals(e->firstChild, file, macros, expand);
                prev = e;
                node = e->nextSibling;
                continue;
            }
            const XMLAttribute &condition = e->attributes()[0];
            bool holds = splitComma(condition.value).contains(symbolValue(condition.name, macros));
            if (is(name, "ifnot"))
                holds = !holds;
            node = holds ? unwrap(e, prev, file, macros, expand) : remove(e, prev);
        } else if (is(name, "ifdef") || is(name, "ifndef")) {
            const QString key = text(e->attribute("name"));
            bool holds = symbols.contains(key) || macros.contains(key);
            if (is(name, "ifndef"))
                holds = !holds;
            node = holds ? unwrap(e, prev, file, macros, expand) : remove(e, prev);
        } else if (is(name, "switch")) {
            node = processSwitch(e, prev, file, macros, expand);
        } else if (is(name, "define")) {
            const char *symbol = e->attribute("name");
            const char *value = e->attribute("value");
            if (symbol && value)
                symbols.insert(text(symbol), text(value));
            else
                reportError(QStringLiteral("XmlPP::processConditionals(): missing name and/or value in <define>"));
            node = remove(e, prev);
        } else if (is(name, "include")) {
            node = processInclude(e, prev, file, macros, expand);
        } else if (is(name, "for")) {
            node = processFor(e, prev, macros);
        } else {
            processConditionals(e->firstChild, file, macros, expand);
            prev = e;
            node = e->nextSibling;
        }
    }
}

XMLNode *XMLPP2::processSwitch(XMLElement *sw, XMLNode *&prev, const QString &file, MacroMap &macros, bool expand)
{
    const QString value = symbolValue(sw->attribute("name"), macros);
    XMLElement *chosen = nullptr;
    XMLElement *fallback = nullptr;
    for (XMLNode *c = sw->firstChild; c; c = c->nextSibling) {
        XMLElement *alternative = toXMLElement(c);
        if (!alternative)
            continue;
        if (is(alternative->name(), "case") && splitComma(alternative->attribute("value")).contains(value)) {
            chosen = alternative;
            break;
        }
        if (is(alternative->name(), "default"))
            fallback = alternative;
    }
    if (!chosen)
        chosen = fallback;
    if (!chosen)
        return remove(sw, prev);
    // Every alternative is processed, so that a define in any of them takes effect.
    processConditionals(sw->firstChild, file, macros, expand);
    return replaceByRun(sw, prev, chosen->firstChild);
}

XMLNode *XMLPP2::processInclude(XMLElement *include, XMLNode *&prev, const QString &file, MacroMap &macros,
                                bool expand)
{
    XMLNode *next = include->nextSibling;
    XMLNode *const before = prev;
    const char *filenameAttribute = include->attribute("filename");
    if (!filenameAttribute) {
        reportError(QStringLiteral("XmlPP::processConditionals(): missing filename in <include>"));
        processConditionals(include->firstChild, file, macros, expand);
        prev = include;
        return next;
    }
    QString name = Path(expandMacros(text(filenameAttribute), globalMacroMap())).path();
    if (QDir::isRelativePath(name))
        name = QFileInfo(file).path() + QLatin1Char('/') + name;

    XMLElement *savedRoot = root;
    const char *savedDoctype = doctype;
    const char *savedVersion = version;
    const char *savedEncoding = encoding;
    if (m_includeStack.isEmpty() && !m_topFile.isEmpty())
        m_includeStack.append(QFileInfo(m_topFile).canonicalFilePath());
    m_includedFiles.append(name);
    const QString canonical = QFileInfo(name).canonicalFilePath();
    bool loaded = false;
    if (!canonical.isEmpty() && m_includeStack.contains(canonical)) {
        reportError(QStringLiteral("XmlPP2::processConditionals(): error: include cycle through '%1'").arg(name));
    } else if (m_includeStack.size() > MaxIncludeDepth || m_includeCount >= MaxIncludes) {
        reportError(QStringLiteral("XmlPP2::processConditionals(): error: too many includes at '%1'").arg(name));
    } else {
        ++m_includeCount;
        const QByteArray nativeName = QFile::encodeName(name);
        loaded = XMLDocument::load(nativeName.constData());
        if (!loaded && !m_loadOpened) {
            reportError(QStringLiteral("XmlPP2::processConditionals(): error \"%1\" in include file %2 line:%3")
                            .arg(text(errorText), name)
                            .arg(errorLine));
        } else if (!root) {
            loaded = false;
            reportError(QStringLiteral("XmlPP2::processConditionals(): error: include file '%1' is empty").arg(name));
        }
    }
    XMLElement *included = loaded ? root : nullptr;
    // The included file's declaration and type do not replace the including document's.
    doctype = savedDoctype;
    version = savedVersion;
    encoding = savedEncoding;
    root = savedRoot;

    XMLElement *standing = include;   // the node in the include element's place
    if (included) {
        if (include == root) {
            root = included;
        } else {
            replaceByRun(include, prev, included);
            included->nextSibling = next;
        }
        standing = included;

        m_includeStack.append(canonical.isEmpty() ? name : canonical);
        if (!expand && !include->hasAttribute("expand_macros")) {
            processConditionals(included->firstChild, name, macros, false);
        } else if (const char *list = include->attribute("macros")) {
            QString definitions = text(list);
            definitions.remove(QLatin1Char('\n'));
            MacroMap merged = mergeMacros(macros, macrosFromList(splitList(definitions)));
            expandAttributes(included, merged);
            processConditionals(included->firstChild, name, merged, true);
        } else {
            if (expand)
                expandAttributes(included, macros);
            processConditionals(included->firstChild, name, macros, expand);
        }
        m_includeStack.removeLast();
    } else {
        processConditionals(include->firstChild, file, macros, expand);
        prev = include;
    }

    const bool unwrapStanding = include->hasAttribute("no_root") || (included && is(included->name(), "envelope"));
    if (unwrapStanding) {
        if (!standing->parent) {
            reportError(QStringLiteral("XmlPP2::processConditionals(): the document's root cannot be unwrapped"));
        } else {
            prev = before;
            replaceByRun(standing, prev, standing->firstChild);
        }
    }
    return next;
}

XMLNode *XMLPP2::processFor(XMLElement *loop, XMLNode *&prev, MacroMap &macros)
{
    const char *index = loop->attribute("index");
    const char *startText = loop->attribute("start");
    const char *endText = loop->attribute("end");
    const char *incrText = loop->attribute("incr");
    if (!index || !startText || !endText || !incrText || !loop->firstChild) {
        reportError(QStringLiteral(
            "XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"));
        return remove(loop, prev);
    }
    uint32_t add = 0;
    uint32_t mul = 1;
    if (const char *a = loop->attribute("add"))
        add = toUnsigned(expandMacros(text(a), macros).toUtf8());
    if (const char *m = loop->attribute("mul"))
        mul = toUnsigned(expandMacros(text(m), macros).toUtf8());
    const QString counter = text(index);
    const uint32_t start = toUnsigned(QByteArray(startText));
    const uint32_t end = toUnsigned(QByteArray(endText));
    const uint32_t incr = toUnsigned(QByteArray(incrText));
    if (incr == 0 && start < end) {
        reportError(QStringLiteral("XmlPP2::processConditionals(): <for index=\"%1\"> with incr 0 never ends")
                        .arg(counter));
        return remove(loop, prev);
    }
    // The copies are built as a run and spliced in once, in the loop element's place.
    XMLNode *first = nullptr;
    XMLNode *last = nullptr;
    bool hasBody = false;
    for (XMLNode *c = loop->firstChild; c && !hasBody; c = c->nextSibling)
        hasBody = toXMLElement(c) != nullptr;
    // Without an element to repeat there is nothing to make, however many rounds the counter takes.
    if (start < end && hasBody) {
        const QString alphaName = counter + QStringLiteral("_alpha");
        const QString hexName = counter + QStringLiteral("_hex");
        const QString apName = counter + QStringLiteral("_ap");
        const QString apHexName = counter + QStringLiteral("_ap_hex");
        uint32_t i = start;
        uint32_t ap = start * mul + add;
        const uint32_t step = incr * mul;
        bool done = false;
        while (!done) {
            MacroMap counters;
            counters.insert(counter, QString::number(i));
            counters.insert(alphaName, QString(QChar(char16_t(65 + i))));
            counters.insert(hexName, QStringLiteral("0x") + QString::number(i, 16).toUpper());
            counters.insert(apName, QString::number(ap));
            counters.insert(apHexName, QStringLiteral("0x") + QString::number(ap, 16).toUpper());
            // Text between the repeated elements is not copied; it does not end the body.
            for (XMLNode *c = loop->firstChild; c; c = c->nextSibling) {
                const XMLElement *body = toXMLElement(c);
                if (!body)
                    continue;
                if (++m_loopCopies > loopCopyLimit) {
                    reportError(QStringLiteral("XmlPP2::processConditionals(): <for index=\"%1\"> makes more than "
                                               "%2 elements")
                                    .arg(counter)
                                    .arg(loopCopyLimit));
                    done = true;
                    break;
                }
                XMLElement *copy = copyElementExpanded(body, counters);
                if (last)
                    last->nextSibling = copy;
                else
                    first = copy;
                last = copy;
            }
            if (done)
                break;
            if (uint32_t(i + incr) < i) {
                reportError(QStringLiteral("XmlPP2::processConditionals(): counter of <for index=\"%1\"> wraps "
                                           "around before reaching its end")
                                .arg(counter));
                break;
            }
            i += incr;
            ap += step;
            done = i >= end;
        }
    }
    // Go on with the first copy: the copies are processed like any other siblings.
    XMLNode *before = prev;
    replaceByRun(loop, prev, first);
    prev = before;
    return first ? first : loop->nextSibling;
}

void XMLPP2::expandAttributes(XMLElement *element, const MacroMap &macros)
{
    const XMLAttributeList &list = element->attributes();
    for (uint32_t k = 0; k < list.size(); ++k) {
        const XMLAttribute a = list[k];
        if (!a.value || !std::strchr(a.value, '$'))
            continue;
        const QByteArray expanded = expandMacros(text(a.value), macros).toUtf8();
        if (std::strcmp(expanded.constData(), a.value) != 0)
            element->setAttribute(a.name, poolStringCopy(expanded.constData(), unsigned(expanded.size())));
    }
}

XMLElement *XMLPP2::copyElementExpanded(const XMLElement *source, const MacroMap &macros)
{
    // Names and unchanged values are shared with the source: both live in this document's pool.
    XMLElement *copy = createElement(source->name());
    for (const XMLAttribute &a : source->attributes()) {
        const char *value = a.value;
        if (value && std::strchr(value, '$'))
            value = poolCopy(expandMacros(text(value), macros));
        copy->setAttribute(a.name, value);
    }
    XMLNode *last = nullptr;
    for (const XMLNode *c = source->firstChild; c; c = c->nextSibling) {
        const XMLElement *child = toXMLElement(c);
        if (!child)
            continue;
        XMLElement *childCopy = copyElementExpanded(child, macros);
        childCopy->parent = copy;
        if (last)
            last->nextSibling = childCopy;
        else
            copy->firstChild = childCopy;
        last = childCopy;
    }
    return copy;
}
