#pragma once

#include "debuginfo/DwarfCodes.h"
#include "foundation/ByteReader.h"
#include "foundation/Pool.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;
class DwarfInformation;

// One decoded attribute. `data` points at block bytes or string characters inside the section data
// (null for constants); unit-relative references name their unit in `unit`.
struct DwarfAttributeValue
{
    std::uint32_t attribute = 0;
    std::uint32_t form = 0;
    DwarfAttributeClass cls = DwarfAttributeClass::None;
    std::uint32_t value = 0;
    const std::uint8_t *data = nullptr;
    DwarfCompilationUnit *unit = nullptr;

    const char *string() const { return reinterpret_cast<const char *>(data); }
    std::int32_t signedValue() const { return static_cast<std::int32_t>(value); }
    // The entry a reference value names; null for other classes, DW_FORM_ref8 and unknown offsets.
    DwarfDebuggingInformationEntry *referencedEntry(DwarfInformation *owner) const;
};

// One abbreviation declaration of .debug_abbrev.
struct DwarfAbbreviation
{
    std::uint32_t code = 0;
    std::uint32_t tag = 0;
    bool hasChildren = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> attributes; // (DW_AT, DW_FORM) as written
    int fixedSize = -1; // bytes of all attributes when every form has a fixed size, else -1
    // How to step over the attributes without decoding them: before each form whose length is in the
    // data, the bytes of the fixed-size forms in front of it; then trailingFixed bytes.
    struct Skip
    {
        std::uint32_t fixedBefore;
        std::uint32_t form;
    };
    std::vector<Skip> skipPlan;
    std::uint32_t trailingFixed = 0;
};

// One debugging information entry of a unit's tree. Entries live in their unit's pool; attribute values
// are decoded from the section bytes on every lookup, only the name is kept.
class DwarfDebuggingInformationEntry : public PoolObject
{
public:
    // Decodes the attributes of `abbreviation` at the cursor (a reader over the unit's bytes, from the
    // unit header on) and leaves the cursor after them; a damaged entry fails the cursor.
    DwarfDebuggingInformationEntry(bool bigEndian, DwarfCompilationUnit *unit,
                                   const DwarfAbbreviation *abbreviation, ByteReader &cursor,
                                   std::uint32_t offset);
    // A synthetic entry without attribute bytes.
    DwarfDebuggingInformationEntry(bool bigEndian, DwarfCompilationUnit *unit, std::uint32_t tag);
    DwarfDebuggingInformationEntry(const DwarfDebuggingInformationEntry &other);
    DwarfDebuggingInformationEntry &operator=(const DwarfDebuggingInformationEntry &) = delete;
    virtual ~DwarfDebuggingInformationEntry();

    std::uint32_t tag() const { return m_tag; }
    std::uint32_t offset() const { return m_offset; }
    void setOffset(std::uint32_t offset) { m_offset = offset; }
    DwarfDebuggingInformationEntry *nextSibling() const { return m_nextSibling; }
    DwarfDebuggingInformationEntry *firstChild() const { return m_firstChild; }
    DwarfDebuggingInformationEntry *parent() const { return m_parent; }
    void setNextSibling(DwarfDebuggingInformationEntry *e) { m_nextSibling = e; }
    void setFirstChild(DwarfDebuggingInformationEntry *e) { m_firstChild = e; }
    void setParent(DwarfDebuggingInformationEntry *e) { m_parent = e; }
    DwarfCompilationUnit *unit() const { return m_unit; }
    bool isBigEndian() const { return m_bigEndian; }
    const DwarfAbbreviation *abbreviation() const { return m_abbreviation; }

    // Decodes one attribute of `form` at the cursor. A form outside the table prints "%d unknown form",
    // gives class None and fails the cursor, since the rest of the entry cannot be found.
    DwarfAttributeValue decodeAttribute(std::uint32_t attribute, std::uint32_t form, ByteReader &cursor) const;
    // The same for an attribute of `unit` read without an entry; with `quiet` a form outside the table
    // fails the cursor without the message.
    static DwarfAttributeValue decodeValue(DwarfCompilationUnit *unit, std::uint32_t attribute, std::uint32_t form,
                                           ByteReader &cursor, bool quiet);
    // Moves the cursor past one value of `form` (or all attributes of `abbreviation`) without decoding
    // it; fails the cursor exactly where decodeValue would.
    static void skipValue(DwarfCompilationUnit *unit, std::uint32_t form, ByteReader &cursor, bool quiet);
    static void skipAttributes(DwarfCompilationUnit *unit, const DwarfAbbreviation *abbreviation, ByteReader &cursor,
                               bool quiet);

    void addAttribute(const DwarfAttributeValue &value);
    const std::vector<DwarfAttributeValue> *addedAttributes() const { return m_added.get(); }
    bool ownAttribute(std::uint32_t attribute, DwarfAttributeValue &out) const;
    // Own attribute, else that of the declaration entry (or, without one, the abstract
    // origin), else with `throughParents` that of the parents.
    bool attribute(std::uint32_t attribute, DwarfAttributeValue &out, bool throughParents) const;
    // Whether the entry itself has `attribute`.
    bool hasAttribute(std::uint32_t attribute) const
    {
        DwarfAttributeValue v;
        return this->attribute(attribute, v, false);
    }

    DwarfDebuggingInformationEntry *declarationEntry() const;
    DwarfDebuggingInformationEntry *abstractOrigin() const;

    // DW_AT_name through the declaration entry and origin; never null, "" without a name.
    const char *name() const;
    std::uint32_t lowPc() const;
    // DW_AT_high_pc; an offset form of a version 4 unit is added to DW_AT_low_pc.
    std::uint32_t highPc() const;
    bool containsAddress(std::uint32_t address) const;
    // The address of a DW_AT_location of exactly DW_OP_addr and its operand, else 0.
    std::uint32_t staticAddress() const;
    DwarfDebuggingInformationEntry *enclosingStructure() const;

private:
    bool attributeAt(std::uint32_t attribute, DwarfAttributeValue &out, bool throughParents, int depth) const;
    DwarfDebuggingInformationEntry *referencedBy(std::uint32_t attribute) const;
    DwarfDebuggingInformationEntry *enclosingStructureAt(int depth) const;

    std::uint32_t m_tag = 0;
    std::uint32_t m_offset = 0;
    DwarfDebuggingInformationEntry *m_nextSibling = nullptr;
    DwarfDebuggingInformationEntry *m_firstChild = nullptr;
    DwarfDebuggingInformationEntry *m_parent = nullptr;
    DwarfCompilationUnit *m_unit = nullptr;
    bool m_bigEndian = false;
    const DwarfAbbreviation *m_abbreviation = nullptr;
    std::uint32_t m_attributeOffset = 0; // offset of the attribute bytes in the unit's span
    // Heap list so that entries whose destructor never runs (pool release) hold nothing else.
    std::unique_ptr<std::vector<DwarfAttributeValue>> m_added;
    mutable const char *m_name = nullptr;
};

class DwarfDebuggingInformationSubprogram : public DwarfDebuggingInformationEntry
{
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};

class DwarfDebuggingInformationVariable : public DwarfDebuggingInformationEntry
{
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};
