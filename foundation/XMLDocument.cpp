#include "foundation/XMLDocument.h"

#include <cstdio>
#include <cstring>

XMLNode::~XMLNode() = default;
XMLData::~XMLData() = default;
XMLComment::~XMLComment() = default;
XMLCDATASection::~XMLCDATASection() = default;
XMLElement::~XMLElement() = default;   // the attribute storage goes with the arena

void XMLNode::appendChild(XMLNode *node)
{
    node->parent = this;
    if (!firstChild) {
        firstChild = node;
        return;
    }
    XMLNode *last = firstChild;
    while (last->nextSibling)
        last = last->nextSibling;
    last->nextSibling = node;
}

void XMLNode::prependChild(XMLNode *node)
{
    node->nextSibling = firstChild;
    firstChild = node;
    node->parent = this;
}

void XMLNode::removeChild(XMLNode *child)
{
    if (firstChild == child) {
        firstChild = child->nextSibling;
        return;
    }
    for (XMLNode *n = firstChild; n; n = n->nextSibling) {
        if (n->nextSibling == child) {
            n->nextSibling = child->nextSibling;
            return;
        }
    }
}

void XMLNode::replaceChild(XMLNode *oldChild, XMLNode *newNode)
{
    XMLNode **link = &firstChild;
    while (*link && *link != oldChild)
        link = &(*link)->nextSibling;
    if (!*link)
        return;   // not a child: nothing to replace
    *link = newNode;
    newNode->nextSibling = oldChild->nextSibling;
    newNode->parent = this;
}

void XMLNode::insertChildren(XMLNode *reference, XMLNode *chain)
{
    if (!chain)
        return;
    XMLNode *last = chain;
    for (;;) {
        last->parent = this;
        if (!last->nextSibling)
            break;
        last = last->nextSibling;
    }
    if (!firstChild) {
        firstChild = chain;
        return;
    }
    XMLNode *n = firstChild;
    while (n != reference && n->nextSibling)
        n = n->nextSibling;
    // n is reference, or the last child when reference is not among the children.
    last->nextSibling = n->nextSibling;
    n->nextSibling = chain;
}

// ---- attributes

namespace {

uint32_t hashName(const char *s)
{
    uint32_t h = 2166136261u;
    for (; *s; ++s)
        h = (h ^ uint8_t(*s)) * 16777619u;
    return h;
}

// Slots of the index for count names: a power of two, at least 16, at most half full.
uint32_t indexSizeFor(uint32_t count)
{
    uint32_t size = 16;
    while (size < count * 2)
        size *= 2;
    return size;
}

bool sameName(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

} // namespace

int64_t XMLAttributeList::find(const char *name) const
{
    const IndexHeader *h = header();
    if (h && h->table && name) {
        const uint32_t mask = h->size - 1;
        for (uint32_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = h->table[slot];
            if (!entry)
                return -1;
            if (sameName(m_items[entry - 1].name, name))
                return entry - 1;
        }
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        if (sameName(m_items[i].name, name))
            return i;
    }
    return -1;
}

// New storage for capacity items holding the current ones; the old storage is abandoned with the arena.
void XMLAttributeList::allocate(uint32_t capacity)
{
    const IndexHeader *old = header();
    const size_t headerSize = capacity >= IndexThreshold ? sizeof(IndexHeader) : 0;
    char *block = static_cast<char *>(poolAllocate(headerSize + size_t(capacity) * sizeof(XMLAttribute)));
    auto *items = reinterpret_cast<XMLAttribute *>(block + headerSize);
    if (headerSize)
        *reinterpret_cast<IndexHeader *>(block) = old ? *old : IndexHeader{nullptr, 0, 0};
    if (m_count)
        std::memcpy(items, m_items, size_t(m_count) * sizeof(XMLAttribute));
    m_items = items;
    m_capacity = capacity;
}

void XMLAttributeList::rebuildIndex()
{
    IndexHeader *h = header();
    if (!h)
        return;
    if (m_count < IndexThreshold) {
        h->table = nullptr;
        h->size = 0;
        return;
    }
    const uint32_t size = indexSizeFor(m_count);
    if (size != h->size || !h->table)
        h->table = static_cast<uint32_t *>(poolAllocate(size_t(size) * sizeof(uint32_t)));
    h->size = size;
    std::memset(h->table, 0, size_t(size) * sizeof(uint32_t));
    const uint32_t mask = size - 1;
    for (uint32_t i = 0; i < m_count; ++i) {
        uint32_t slot = hashName(m_items[i].name ? m_items[i].name : "") & mask;
        while (h->table[slot])
            slot = (slot + 1) & mask;
        h->table[slot] = i + 1;
    }
}

void XMLAttributeList::set(const char *name, const char *value)
{
    const int64_t at = find(name);
    if (at >= 0) {
        m_items[at].value = value;
        return;
    }
    if (m_count == m_capacity)
        allocate(m_capacity >= 4 ? m_capacity * 2 : 4);   // grown by doubling inside the pool
    m_items[m_count++] = {name, value};
    if (m_count >= IndexThreshold) {
        IndexHeader *h = header();
        if (m_count * 2 > h->size) {
            rebuildIndex();
        } else {
            const uint32_t mask = h->size - 1;
            uint32_t slot = hashName(name ? name : "") & mask;
            while (h->table[slot])
                slot = (slot + 1) & mask;
            h->table[slot] = m_count;
        }
    }
}

void XMLAttributeList::assign(const XMLAttribute *items, uint32_t count)
{
    m_count = 0;
    if (count >= IndexThreshold) {
        // Room for all of them and an index sized for all of them, made once: growing them item by
        // item would leave every smaller copy behind in the arena.
        m_items = nullptr;
        m_capacity = 0;
        allocate(count);
        IndexHeader *h = header();
        const uint32_t size = indexSizeFor(count);
        h->table = static_cast<uint32_t *>(poolAllocate(size_t(size) * sizeof(uint32_t)));
        h->size = size;
        std::memset(h->table, 0, size_t(size) * sizeof(uint32_t));
        const uint32_t mask = size - 1;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t slot = hashName(items[i].name ? items[i].name : "") & mask;
            for (;; slot = (slot + 1) & mask) {
                const uint32_t entry = h->table[slot];
                if (!entry) {
                    m_items[m_count++] = items[i];
                    h->table[slot] = m_count;
                    break;
                }
                if (sameName(m_items[entry - 1].name, items[i].name)) {
                    m_items[entry - 1].value = items[i].value;
                    break;
                }
            }
        }
        // Fewer than the threshold after merging: the linear search that find makes for short lists.
        if (m_count < IndexThreshold) {
            h->table = nullptr;
            h->size = 0;
        }
        return;
    }
    // A short list: repeated names are merged here, so the storage is just big enough.
    XMLAttribute merged[IndexThreshold];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t k = 0;
        while (k < n && !sameName(merged[k].name, items[i].name))
            ++k;
        if (k == n)
            merged[n++] = items[i];
        else
            merged[k].value = items[i].value;
    }
    m_capacity = 0;
    m_items = nullptr;
    if (n) {
        allocate(n);
        std::memcpy(m_items, merged, size_t(n) * sizeof(XMLAttribute));
    }
    m_count = n;
}

void XMLAttributeList::remove(const char *name)
{
    const int64_t at = find(name);
    if (at < 0)
        return;
    std::memmove(m_items + at, m_items + at + 1, size_t(m_count - at - 1) * sizeof(XMLAttribute));
    --m_count;
    if (const IndexHeader *h = header(); h && h->table)
        rebuildIndex();
}

void XMLElement::setAttribute(const char *name, const char *value)
{
    m_attributes.set(name, value);
}

void XMLElement::removeAttribute(const char *name)
{
    m_attributes.remove(name);
}

bool XMLElement::hasAttribute(const char *name) const
{
    return m_attributes.find(name) >= 0;
}

const char *XMLElement::attribute(const char *name) const
{
    const int64_t at = m_attributes.find(name);
    return at >= 0 ? m_attributes[uint32_t(at)].value : nullptr;
}

// ---- document

XMLDocument::XMLDocument(bool keepText) : keepText(keepText)
{
    errorText[0] = 0;
}

XMLDocument::~XMLDocument() = default;   // Pool clears the arena: every node goes at once

XMLElement *XMLDocument::createElement(const char *tag)
{
    return new XMLElement(tag);
}

void XMLDocument::setError(int line, const char *format, const char *argument)
{
    if (argument)
        std::snprintf(errorText, sizeof errorText, format, argument);
    else
        std::snprintf(errorText, sizeof errorText, "%s", format);
    errorLine = line;
}
