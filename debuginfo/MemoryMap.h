#pragma once

#include "foundation/Path.h"
#include "foundation/XMLPP2.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// An element of a memory map: an XML element that knows its kind (from its tag), its computed absolute
// address and whether it came from a file that may not be written. Texts are UTF-8 in the document's
// pool; the accessors speak QString.
class MemoryMapElement : public XMLElement
{
public:
    enum Kind {
        MemorySegment = 0,
        Register = 1,
        ProgramSection = 2,
        Root = 3,
        RegisterGroup = 4,
        BitField = 5,
        Enum = 6,
        Processor = 7,
        Unsupported = 8,
    };

    // While parsing: the kind follows from the tag.
    MemoryMapElement(const char *tag, bool readOnly);
    // For new elements: the tag is kindName(kind).
    explicit MemoryMapElement(int kind);
    // Same tag, kind, address and attributes (copied into the current arena); no import link, no time,
    // writable.
    MemoryMapElement(const MemoryMapElement &other);
    MemoryMapElement &operator=(const MemoryMapElement &) = delete;
    ~MemoryMapElement() override;

    static const char *kindName(int kind);
    static int kindOfTag(const char *tag);

    int kind() const { return m_kind; }
    std::uint32_t address() const { return m_address; }
    // Sets the address from "start": empty 0, "n" n, "+n" base + n, "n+m" n + m.
    void computeAddress(std::uint32_t base);

    // The import element this document element stands in for (imported files only).
    MemoryMapElement *importLink() const { return m_importLink; }
    void setImportLink(MemoryMapElement *element) { m_importLink = element; }
    // Last-modified time of the file a document element was read from or saved to, seconds since 1970.
    qint64 modificationTime() const { return m_modificationTime; }
    void setModificationTime(qint64 seconds) { m_modificationTime = seconds; }
    static bool isReadOnly(const MemoryMapElement *element) { return element && element->m_readOnly; }

    // Element children in document order.
    MemoryMapElement *firstChildElement() const;
    MemoryMapElement *nextSiblingElement() const;
    MemoryMapElement *parentElement() const;

    // The "name" attribute. The tag stays XMLNode::name() and XMLNode::setName(); the unused parameter
    // keeps the two getters apart, and hiding the tag accessors here is intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    QString name(int = 0) const;
    void setName(const QString &text);
#pragma GCC diagnostic pop

    QString start() const;
    bool hasStart() const;
    void setStart(const QString &text);
    void setStartAddress(std::uint32_t address);

    QString sizeText() const;
    bool hasSize() const;
    // "size" as a number; else from "register_type"; else 0.
    std::uint32_t size() const;
    void setSize(const QString &text);
    void setSizeValue(std::uint32_t size);

    QString addressSymbol() const;
    bool hasAddressSymbol() const;
    void setAddressSymbol(const QString &text);

    QString sizeSymbol() const;
    bool hasSizeSymbol() const;
    void setSizeSymbol(const QString &text);

    QString alignmentText() const;
    bool hasAlignment() const;
    std::uint32_t alignment() const;
    void setAlignment(const QString &text);
    void setAlignmentValue(std::uint32_t alignment);

    QString runin() const;
    bool hasRunin() const;
    void setRunin(const QString &text);

    QString access() const;
    bool isReadOnlyAccess() const;
    bool isWriteOnlyAccess() const;
    bool isNoAccess() const;
    void setAccess(const QString &text);

    void setEndian(const QString &text);

    QString inputSections() const;
    bool hasInputSections() const;
    void setInputSections(const QString &text);

    QString loadText() const;
    bool isLoaded() const;
    void setLoad(const QString &text);

    // The register's debug expression: a register-type cast over its bit fields at its address (or at
    // the processor register its "@" start names).
    QString watchExpression() const;

private:
    QString text(const char *attribute) const;
    // Stores a copy in the document's pool; "remove" drops the attribute for an empty text.
    void store(const char *attribute, const QString &value, bool removeWhenEmpty);
    void recomputeAddress();

    int m_kind;
    std::uint32_t m_address = 0;
    MemoryMapElement *m_importLink = nullptr;
    qint64 m_modificationTime = 0;
    bool m_readOnly = false;
    // The arena the element lives in; attribute texts and lists are allocated there.
    PoolArena *m_arena;
};

// A memory-map document: memory segments, program sections and register groups of a processor. Import
// elements among the document element's children are replaced by the imported files' document
// elements while the map is loaded, and put back while it is saved.
class MemoryMap : public XMLPP2
{
public:
    MemoryMap();
    ~MemoryMap() override;

    XMLElement *createElement(const char *tag) override;
    // Preprocessor messages go to the toolkit's warning output; the load goes on.
    void reportError(const QString &message) override;

    // Reads the map (with the XML preprocessor when asked), replaces its imports and computes the
    // addresses. False when the file cannot be read or parsed (errorText and errorLine say why).
    bool load(const char *fileName, const char *macroDefinitions, bool preprocess);
    bool load(const QString &fileName, const QString &macroDefinitions = QString(), bool preprocess = false);
    // Writes the map without its imported parts. Write errors are recorded by the document.
    bool save(const QString &fileName);

    MemoryMapElement *root() const;
    bool isReadOnly() const { return MemoryMapElement::isReadOnly(root()); }
    // True while neither the file nor an imported file changed since it was read or saved.
    bool isUpToDate() const;
    // The file and the files of its imports, as they are read.
    QStringList sourceFiles() const;

    const QString &fileName() const { return m_fileName; }
    const QString &documentType() const { return m_documentType; }

    MemoryMapElement *findMemorySegment(const QString &name) const;
    // Every element, parents before children, in document order.
    QList<MemoryMapElement *> allElements() const;
    // The MemorySegment elements (not those inside another segment); with reverse set each found
    // element goes to the front.
    void memorySegments(QList<MemoryMapElement *> &result, bool reverse) const;
    // The ProgramSection elements at or below element (not inside another section); with inOrder set in
    // document order, otherwise reversed.
    void programSections(MemoryMapElement *element, QList<MemoryMapElement *> &result, bool inOrder) const;
    // A copy of element with copies of all its children, allocated from the current arena.
    static XMLNode *deepCopy(const XMLNode *node);
    static MemoryMapElement *deepCopy(const MemoryMapElement *element);

    // Recomputes every address from the document element down.
    void computeAddresses();

private:
    MemoryMapElement *loadFile(const QString &name);
    QString resolve(const QString &name) const;
    void computeAddresses(MemoryMapElement *element, std::uint32_t base, int depth);
    void putImportsBack();
    void replaceImports();

    bool m_preprocess = false;
    bool m_currentReadOnly = false;
    QString m_arguments;
    QString m_fileName;
    QString m_documentType;
};

// The shared map of a file, read again when the file or one of its imports changed; null when it
// cannot be loaded. Holders keep their map alive after the cache has replaced it.
std::shared_ptr<MemoryMap> cachedMemoryMap(const Path &file);
// Empties the cache (maps still held elsewhere stay alive).
void clearMemoryMapCache();
