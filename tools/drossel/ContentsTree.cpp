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

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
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
    auto it = std::lower_bound(hits.begin(), hits.end(), pageNumber, [](const PageHit &h, int page) {
        return unsigned(h.pageNumber) < unsigned(page);
    });
    if (it == hits.end() || it->pageNumber != pageNumber)
        it = hits.insert(it, PageHit{pageNumber, 0});
    ++it->occurrences;
}

ContentsTree::ContentsTree(const QString &pageFolder) : m_pageFolder(pageFolder)
{
    for (const char *stop : {"and", "the", "then"}) {
        IndexWord w;
        w.word = QString::fromLatin1(stop);
        w.stop = true;
        m_words.push_back(std::move(w));
    }
    std::stable_sort(m_words.begin(), m_words.end(),
                     [](const IndexWord &a, const IndexWord &b) { return a.word < b.word; });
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
            if (!url.isNull() && !isWebAddress(url) && QFileInfo(file).isFile()) {
                qWarning("%s", qPrintable(QStringLiteral("processing %1 ").arg(url)));
                try {
                    PageTemplate reader;
                    reader.loadPage(file);
                    if (title.isEmpty())
                        title = reader.title();
                    if (title.isEmpty())
                        title = url;
                    if (reader.document()->root)
                        indexWords(reader.document()->root, page);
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

IndexWord &ContentsTree::word(const QString &text)
{
    auto it = std::lower_bound(m_words.begin(), m_words.end(), text,
                               [](const IndexWord &w, const QString &t) { return w.word < t; });
    if (it == m_words.end() || it->word != text) {
        IndexWord w;
        w.word = text;
        it = m_words.insert(it, std::move(w));
    }
    return *it;
}

void ContentsTree::indexWords(const XMLNode *node, int pageNumber)
{
    for (; node; node = node->nextSibling) {
        if (!toXMLElement(node) && !dynamic_cast<const XMLComment *>(node) && node->name()) {
            // Words are runs of ASCII letters, digits, "_" and "-"; every other byte, UTF-8
            // sequences included, separates them.
            const char *p = node->name();
            while (*p) {
                while (*p && !isWordChar(*p))
                    ++p;
                const char *start = p;
                while (isWordChar(*p))
                    ++p;
                const int length = int(p - start);
                if (length <= 2)
                    continue;
                if ((start[0] >= '0' && start[0] <= '9') || (start[0] == '-' && start[1] >= '0' && start[1] <= '9') ||
                    std::strncmp(start, "---", 3) == 0)
                    continue;
                IndexWord &w = word(QString::fromLatin1(start, length).toLower());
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
