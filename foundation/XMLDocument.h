#pragma once

#include "foundation/Pool.h"

#include <cstdint>
#include <string>

// The system's own XML document model: plain nodes with NUL-terminated 8-bit (UTF-8) texts, all of
// them, and every string they point to, in the document's pool. Node operations only relink pointers;
// they never copy the texts they are given, so callers pass pool copies (poolStringCopy) or texts
// that outlive the document.

class XMLNode : public PoolObject
{
public:
    explicit XMLNode(const char *name = nullptr) : m_name(name) {}
    virtual ~XMLNode();

    // What the node is; tree walks ask every node, so this spares them a dynamic_cast.
    enum class Kind : uint8_t { Node, Element, Data, Comment, CDATASection };
    virtual Kind nodeKind() const { return Kind::Node; }

    // Links node after the last child and makes this node its parent; node's own next sibling stays.
    virtual void appendChild(XMLNode *node);
    virtual void prependChild(XMLNode *node);
    // Unlinks child; the removed node keeps its parent and next-sibling values.
    virtual void removeChild(XMLNode *child);
    // newNode takes oldChild's place, next sibling and parent; oldChild must be a child of this node.
    virtual void replaceChild(XMLNode *oldChild, XMLNode *newNode);
    // Splices the run of siblings starting at chain in after reference (appends when reference is not a
    // child); every node of the run gets this node as parent.
    virtual void insertChildren(XMLNode *reference, XMLNode *chain);
    virtual void setName(const char *name) { m_name = name; }
    virtual const char *name() const { return m_name; }

    // Read directly by tree walks; changed only through the operations above.
    XMLNode *parent = nullptr;
    XMLNode *nextSibling = nullptr;
    XMLNode *firstChild = nullptr;

protected:
    const char *m_name;   // tag of an element, text of the other kinds
};

class XMLData : public XMLNode
{
public:
    using XMLNode::XMLNode;
    ~XMLData() override;
    Kind nodeKind() const override { return Kind::Data; }
};

class XMLComment : public XMLNode
{
public:
    using XMLNode::XMLNode;
    ~XMLComment() override;
    Kind nodeKind() const override { return Kind::Comment; }
};

class XMLCDATASection : public XMLNode
{
public:
    using XMLNode::XMLNode;
    ~XMLCDATASection() override;
    Kind nodeKind() const override { return Kind::CDATASection; }
};

struct XMLAttribute
{
    const char *name;
    const char *value;
};

// Ordered attribute list whose storage lives in the current arena. Names are unique (setting an
// existing name replaces its value), and long lists get a hash index so that lookups stay cheap on
// hostile input. Room for eight or more items carries the index's header in front of them, so an
// element keeps only the items, their count and the room.
class XMLAttributeList
{
public:
    const XMLAttribute *begin() const { return m_items; }
    const XMLAttribute *end() const { return m_items + m_count; }
    uint32_t size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const XMLAttribute &operator[](uint32_t i) const { return m_items[i]; }

    // Index of the attribute called name, or -1.
    int64_t find(const char *name) const;
    void set(const char *name, const char *value);
    void remove(const char *name);
    // The list of an element just read: the attributes of the start tag in order, the first of each
    // name with the last value given to it, in storage of just their size.
    void assign(const XMLAttribute *items, uint32_t count);

private:
    static constexpr uint32_t IndexThreshold = 8;
    struct IndexHeader
    {
        uint32_t *table;   // open addressing; slot holds item index + 1, 0 = free; null without an index
        uint32_t size;     // power of two, or 0 without an index
        uint32_t spare;
    };
    IndexHeader *header() const
    {
        return m_capacity >= IndexThreshold ? reinterpret_cast<IndexHeader *>(m_items) - 1 : nullptr;
    }
    void allocate(uint32_t capacity);
    void rebuildIndex();

    XMLAttribute *m_items = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};

class XMLElement : public XMLNode
{
public:
    explicit XMLElement(const char *tag) : XMLNode(tag) {}
    ~XMLElement() override;
    Kind nodeKind() const override { return Kind::Element; }

    virtual void setAttribute(const char *name, const char *value);
    virtual void removeAttribute(const char *name);
    virtual bool hasAttribute(const char *name) const;
    // Value of the attribute, null when there is none.
    virtual const char *attribute(const char *name) const;
    virtual const XMLAttributeList &attributes() const { return m_attributes; }
    // The parser's way in: the attributes of the start tag, as setAttribute would leave them one by one.
    void setParsedAttributes(const XMLAttribute *items, uint32_t count) { m_attributes.assign(items, count); }

private:
    XMLAttributeList m_attributes;
};

inline XMLElement *toXMLElement(XMLNode *node)
{
    return node && node->nodeKind() == XMLNode::Kind::Element ? static_cast<XMLElement *>(node) : nullptr;
}
inline const XMLElement *toXMLElement(const XMLNode *node)
{
    return node && node->nodeKind() == XMLNode::Kind::Element ? static_cast<const XMLElement *>(node) : nullptr;
}

class XMLDocument : public Pool
{
public:
    explicit XMLDocument(bool keepText = false);
    virtual ~XMLDocument();

    // Every element the parser builds comes from here, so subclasses can make their own kind.
    virtual XMLElement *createElement(const char *tag);

    // Reads the whole file, converts it to UTF-8 when it is in another encoding and parses it.
    bool load(const char *path);
    // Parses a NUL-terminated buffer as it is, without any conversion (on a copy in the pool).
    bool parse(const char *buffer);
    // Writes the document to a temporary file renamed over path on success.
    bool save(const char *path, unsigned indent);
    // The text save would write.
    std::string toText(unsigned indent);

    void writeNode(std::string &out, const XMLNode *node, unsigned level) const;

    unsigned indent = 0;
    bool keepText;
    // Reads names with '-', '.' and ':' (as in "http-equiv") and attribute values in apostrophes,
    // as markup from other writers (HTML pages) has them; the system's own files need neither.
    bool markupNames = false;
    const char *doctype = nullptr;
    const char *version = nullptr;
    const char *encoding = nullptr;
    XMLElement *root = nullptr;
    char errorText[1024];
    int errorLine = 0;   // counted from 0

    // Limits that keep hostile input from exhausting the stack of the recursive tree walks.
    static constexpr int MaxDepth = 2048;

protected:
    void setError(int line, const char *format, const char *argument = nullptr);

    // Set by load: false when the file could not be opened or read at all.
    bool m_loadOpened = false;

private:
    void writePrologue(std::string &out, bool nonAscii) const;
    // Parses text that lies in the document's pool, where the names and values stay: the parser ends
    // each of them with a NUL in place. Text in a read-only mapping of a file (mapping: its start) is
    // copied from instead.
    bool parseInPlace(char *text, const char *mapping = nullptr);
};

// Appends text with markup characters and control bytes written as references; bytes of 0x80 and above
// (UTF-8 sequences) are written as they are.
void writeEscaped(std::string &out, const char *text);

// The DOCTYPE name of a file, read from its first 1024 bytes; null when there is none. The result lies
// in a static buffer that the next call overwrites.
const char *readDoctypeName(const char *path);

// The bytes of an XML file as UTF-8: a declared encoding is honoured; without one, valid UTF-8 stays
// as it is and anything else is read as Latin-1. A byte-order mark is dropped.
std::string xmlBytesToUtf8(const char *data, size_t size);
