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

bool sameName(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

} // namespace

int64_t XMLAttributeList::find(const char *name) const
{
    if (m_index && name) {
        const uint32_t mask = m_indexSize - 1;
        for (uint32_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = m_index[slot];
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

void XMLAttributeList::rebuildIndex()
{
    if (m_count < IndexThreshold) {
        m_index = nullptr;
        m_indexSize = 0;
        return;
    }
    uint32_t size = 16;
    while (size < m_count * 2)
        size *= 2;
    if (size != m_indexSize)
        m_index = static_cast<uint32_t *>(poolAllocate(size_t(size) * sizeof(uint32_t)));
    m_indexSize = size;
    std::memset(m_index, 0, size_t(size) * sizeof(uint32_t));
    const uint32_t mask = size - 1;
    for (uint32_t i = 0; i < m_count; ++i) {
        uint32_t slot = hashName(m_items[i].name ? m_items[i].name : "") & mask;
        while (m_index[slot])
            slot = (slot + 1) & mask;
        m_index[slot] = i + 1;
    }
}

void XMLAttributeList::set(const char *name, const char *value)
{
    const int64_t at = find(name);
    if (at >= 0) {
        m_items[at].value = value;
        return;
    }
    if (m_count == m_capacity) {
        // Grown by doubling inside the pool; the old array is abandoned with the arena.
        const uint32_t capacity = m_capacity ? m_capacity * 2 : 4;
        auto *items = static_cast<XMLAttribute *>(poolAllocate(size_t(capacity) * sizeof(XMLAttribute)));
        if (m_count)
            std::memcpy(items, m_items, size_t(m_count) * sizeof(XMLAttribute));
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_count++] = {name, value};
    if (m_count >= IndexThreshold) {
        if (m_count * 2 > m_indexSize) {
            rebuildIndex();
        } else {
            const uint32_t mask = m_indexSize - 1;
            uint32_t slot = hashName(name ? name : "") & mask;
            while (m_index[slot])
                slot = (slot + 1) & mask;
            m_index[slot] = m_count;
        }
    }
}

void XMLAttributeList::remove(const char *name)
{
    const int64_t at = find(name);
    if (at < 0)
        return;
    std::memmove(m_items + at, m_items + at + 1, size_t(m_count - at - 1) * sizeof(XMLAttribute));
    --m_count;
    if (m_index)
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
