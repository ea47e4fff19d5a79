#include "tools/drossel/ContentsTree.h"

#include "foundation/HException.h"
#include "foundation/XMLDocument.h"
#include "tools/drossel/PageTemplate.h"
#include "tools/drossel/RunFiles.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace {

// Per byte: 0 for a byte that separates words, else the byte in lower case.
struct WordBytes
{
    char lower[256] = {};
    constexpr WordBytes()
    {
        for (int c = 0; c < 256; ++c) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
                lower[c] = char(c);
            else if (c >= 'A' && c <= 'Z')
                lower[c] = char(c - 'A' + 'a');
        }
    }
};

constexpr WordBytes wordBytes;

inline bool isWordChar(char c)
{
    return wordBytes.lower[uint8_t(c)] != 0;
}

inline char lowerWordChar(char c)
{
    return wordBytes.lower[uint8_t(c)];
}

void writeEntry(QDataStream &out, const ContentsEntry &entry)
{
    out << qint32(entry.children.size()) << entry.title << entry.url << qint32(entry.pageNumber);
    for (const auto &child : entry.children)
        writeEntry(out, *child);
}

} // namespace

void IndexWord::addPage(int pageNumber)
{
    // Pages come in ascending order: the last hit is the one to count again.
    if (!hits.empty() && hits.back().pageNumber == pageNumber) {
        ++hits.back().occurrences;
        return;
    }
    if (hits.empty() || unsigned(hits.back().pageNumber) < unsigned(pageNumber)) {
        hits.push_back(PageHit{pageNumber, 1});
        return;
    }
    auto it = std::lower_bound(hits.begin(), hits.end(), pageNumber, [](const PageHit &h, int page) {
        return unsigned(h.pageNumber) < unsigned(page);
    });
    if (it == hits.end() || it->pageNumber != pageNumber)
        it = hits.insert(it, PageHit{pageNumber, 0});
    ++it->occurrences;
}

namespace {

constexpr uint32_t wordHashStart = 2166136261u;

inline uint32_t wordHashStep(uint32_t h, char c)
{
    return (h ^ uint8_t(c)) * 16777619u;
}

uint32_t wordHash(const char *text, size_t length)
{
    uint32_t h = wordHashStart;
    for (size_t i = 0; i < length; ++i)
        h = wordHashStep(h, text[i]);
    return h;
}

} // namespace

ContentsTree::ContentsTree(const QString &pageFolder, SourceFiles *files)
    : m_pageFolder(pageFolder), m_files(files)
{
    m_table.assign(1024, 0);
    for (const char *stop : {"and", "the", "then"})
        word(stop, std::strlen(stop), wordHash(stop, std::strlen(stop))).stop = true;
}

ContentsTree::~ContentsTree() = default;

void ContentsTree::build(XMLNode *root)
{
    build(root, nullptr);
}

void ContentsTree::build(XMLNode *node, ContentsEntry *parent)
{
    if (!node)
        return;
    const XMLElement *first = toXMLElement(node);
    const QString firstUrl = attributeText(first, "url");
    const QString firstTitle = attributeText(first, "title");
    if (first && std::strcmp(first->name(), "content") == 0 && (!firstUrl.isEmpty() || !firstTitle.isEmpty())) {
        for (XMLNode *n = node; n; n = n->nextSibling) {
            const XMLElement *e = toXMLElement(n);
            QString url = attributeText(e, "url");
            if (!url.isNull() && !isWebAddress(url) && !staysBelowRoot(url)) {
                qWarning("%s", qPrintable(QStringLiteral("warning: contents entry %1 leaves the documentation folder and is ignored").arg(url)));
                url = QString();
            }
            QString title = attributeText(e, "title");
            const int page = ++m_pageCounter;
            // A url that leaves the documentation root names no page of it.
            const QString file = m_pageFolder + QLatin1Char('/') + url;
            // A web address or a missing page gives the entry no words.
            if (!url.isNull() && !isWebAddress(url) &&
                (m_files ? m_files->status(file).regular : QFileInfo(file).isFile())) {
                qWarning("%s", qPrintable(QStringLiteral("processing %1 ").arg(url)));
                try {
                    std::unique_ptr<HtmlDocument> document = loadXmlDocument(file);
                    if (title.isEmpty())
                        title = documentTitle(*document);
                    if (title.isEmpty())
                        title = url;
                    if (document->root)
                        indexWords(document->root, page);
                } catch (const HException &) {
                    qWarning("%s", qPrintable(QStringLiteral("cannot open %1 ").arg(url)));
                }
            }
            auto entry = std::make_unique<ContentsEntry>();
            entry->url = url;
            entry->title = title;
            entry->pageNumber = page;
            entry->parent = parent;
            ContentsEntry *made = entry.get();
            if (parent)
                parent->children.push_back(std::move(entry));
            else
                m_topLevel.push_back(std::move(entry));
            if (!m_root)
                m_root = made;
            if (e && e->hasAttribute("quicklink"))
                m_quickLinks.push_back(made);
            if (n->firstChild)
                build(n->firstChild, made);
        }
        return;
    }
    for (XMLNode *n = node; n; n = n->nextSibling)
        build(n->firstChild, parent);
}

void ContentsTree::growTable() const
{
    m_table.assign(m_table.size() * 2, 0);
    const size_t mask = m_table.size() - 1;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        size_t slot = wordHash(m_keys[i].data(), m_keys[i].size()) & mask;
        while (m_table[slot])
            slot = (slot + 1) & mask;
        m_table[slot] = uint32_t(i + 1);
    }
}

IndexWord &ContentsTree::word(const char *lower, size_t length, uint32_t hash)
{
    const size_t mask = m_table.size() - 1;
    size_t slot = hash & mask;
    while (const uint32_t index = m_table[slot]) {
        const std::string &key = m_keys[index - 1];
        if (key.size() == length && std::memcmp(key.data(), lower, length) == 0)
            return m_words[index - 1];
        slot = (slot + 1) & mask;
    }
    m_keys.emplace_back(lower, length);
    IndexWord w;
    w.word = QString::fromLatin1(lower, qsizetype(length));
    m_words.push_back(std::move(w));
    m_table[slot] = uint32_t(m_keys.size());
    m_sorted = false;
    if (m_keys.size() * 2 > m_table.size())
        growTable();
    return m_words.back();
}

void ContentsTree::sortWords() const
{
    if (m_sorted)
        return;
    // The words are ASCII, so their byte order is the order of their texts.
    std::vector<uint32_t> order(m_keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return m_keys[a] < m_keys[b]; });
    std::vector<IndexWord> words;
    std::vector<std::string> keys;
    words.reserve(order.size());
    keys.reserve(order.size());
    for (uint32_t i : order) {
        words.push_back(std::move(m_words[i]));
        keys.push_back(std::move(m_keys[i]));
    }
    m_words = std::move(words);
    m_keys = std::move(keys);
    m_table.assign(m_table.size() / 2, 0);
    growTable();
    m_sorted = true;
}

const std::vector<IndexWord> &ContentsTree::words() const
{
    sortWords();
    return m_words;
}

void ContentsTree::indexWords(const XMLNode *node, int pageNumber)
{
    for (; node; node = node->nextSibling) {
        if (!toXMLElement(node) && node->nodeKind() != XMLNode::Kind::Comment && node->name()) {
            // Words are runs of ASCII letters, digits, "_" and "-"; every other byte, UTF-8
            // sequences included, separates them.
            const char *p = node->name();
            for (;;) {
                while (*p && !isWordChar(*p))
                    ++p;
                if (!*p)
                    break;
                const char *start = p;
                uint32_t hash = wordHashStart;
                for (char c; (c = lowerWordChar(*p)) != 0; ++p)
                    hash = wordHashStep(hash, c);
                const size_t length = size_t(p - start);
                if (length <= 2)
                    continue;
                if ((start[0] >= '0' && start[0] <= '9') || (start[0] == '-' && start[1] >= '0' && start[1] <= '9') ||
                    std::strncmp(start, "---", 3) == 0)
                    continue;
                if (m_lower.size() < length)
                    m_lower.resize(length);
                char *lower = m_lower.data();
                for (size_t i = 0; i < length; ++i)
                    lower[i] = lowerWordChar(start[i]);
                IndexWord &w = word(lower, length, hash);
                if (!w.stop)
                    w.addPage(pageNumber);
            }
        }
        if (node->firstChild)
            indexWords(node->firstChild, pageNumber);
    }
}

QByteArray ContentsTree::binary() const
{
    sortWords();
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_3_3);
    out << qint32(m_quickLinks.size());
    for (const ContentsEntry *q : m_quickLinks)
        out << q->title << q->url;
    if (m_root) {
        writeEntry(out, *m_root);
    } else {
        // Without any contents entry the reader still finds one root entry: an empty one.
        out << qint32(0) << QString(QLatin1String("")) << QString(QLatin1String("")) << qint32(0);
    }
    qint32 count = 0;
    for (const IndexWord &w : m_words)
        count += w.stop ? 0 : 1;
    out << count;
    for (const IndexWord &w : m_words) {
        if (w.stop)
            continue;
        out << w.word << qint32(w.hits.size());
        for (const PageHit &h : w.hits)
            out << qint32(h.pageNumber) << qint32(h.occurrences);
    }
    return data;
}

bool ContentsTree::writeBinary(const QString &path) const
{
    return writeUnchangedOrNew(path, binary());
}
