#include "debuginfo/DwarfDebuggingInformationEntry.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/DwarfReader.h"

#include <string_view>

DwarfDebuggingInformationEntry *DwarfAttributeValue::referencedEntry(DwarfInformation *owner) const
{
    if (cls != DwarfAttributeClass::Reference)
        return nullptr;
    switch (form) {
    case DW_FORM_ref_addr:
        return owner ? owner->entryAtInfoOffset(value) : nullptr;
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref_udata:
        return unit ? unit->entryAtOffset(value) : nullptr;
    default:
        return nullptr;
    }
}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(bool bigEndian, DwarfCompilationUnit *unit,
                                                               const DwarfAbbreviation *abbreviation,
                                                               ByteReader &cursor, std::uint32_t offset)
    : m_tag(abbreviation->tag), m_offset(offset), m_unit(unit), m_bigEndian(bigEndian),
      m_abbreviation(abbreviation), m_attributeOffset(static_cast<std::uint32_t>(cursor.offset()))
{
    skipAttributes(unit, abbreviation, cursor, false);
}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(bool bigEndian, DwarfCompilationUnit *unit,
                                                               std::uint32_t tag)
    : m_tag(tag), m_unit(unit), m_bigEndian(bigEndian)
{
}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(const DwarfDebuggingInformationEntry &other)
    : PoolObject(), m_tag(other.m_tag), m_offset(other.m_offset), m_nextSibling(other.m_nextSibling),
      m_firstChild(other.m_firstChild), m_parent(other.m_parent), m_unit(other.m_unit),
      m_bigEndian(other.m_bigEndian), m_abbreviation(other.m_abbreviation),
      m_attributeOffset(other.m_attributeOffset),
      m_added(other.m_added ? std::make_unique<std::vector<DwarfAttributeValue>>(*other.m_added) : nullptr),
      m_name(other.m_name)
{
}

DwarfDebuggingInformationEntry::~DwarfDebuggingInformationEntry() = default;

DwarfAttributeValue DwarfDebuggingInformationEntry::decodeAttribute(std::uint32_t attribute, std::uint32_t form,
                                                                    ByteReader &cursor) const
{
    return decodeValue(m_unit, attribute, form, cursor, false);
}

DwarfAttributeValue DwarfDebuggingInformationEntry::decodeValue(DwarfCompilationUnit *unit, std::uint32_t attribute,
                                                                std::uint32_t form, ByteReader &cursor, bool quiet)
{
    DwarfAttributeValue v;
    v.attribute = attribute;
    // DW_FORM_indirect names the real form in the data; a chain of them is damaged data.
    for (int i = 0; form == DW_FORM_indirect && i < 4; ++i)
        form = readUleb128(cursor);
    v.form = form;
    const DwarfFormInfo *info = Dwarf::formInfo(form);
    if (!info || form == DW_FORM_indirect) {
        if (!quiet)
            debugInfoMessage("%d unknown form", static_cast<int>(form));
        cursor.fail("unknown form");
        return v;
    }
    v.cls = info->cls;
    auto block = [&](std::uint32_t length) {
        v.value = length;
        v.data = cursor.bytes(length);
        if (!v.data)
            v.value = 0;
    };
    switch (form) {
    case DW_FORM_addr:
    case DW_FORM_data4:
    case DW_FORM_sec_offset:
        v.value = cursor.u32();
        break;
    case DW_FORM_data2:
        v.value = cursor.u16();
        break;
    case DW_FORM_data1:
    case DW_FORM_flag:
        v.value = cursor.u8();
        break;
    case DW_FORM_flag_present:
        v.value = 1;
        break;
    case DW_FORM_udata:
        v.value = readUleb128(cursor);
        break;
    case DW_FORM_sdata:
        v.value = static_cast<std::uint32_t>(readSleb128(cursor));
        break;
    case DW_FORM_block1:
        block(cursor.u8());
        break;
    case DW_FORM_block2:
        block(cursor.u16());
        break;
    case DW_FORM_block4:
        block(cursor.u32());
        break;
    case DW_FORM_block:
    case DW_FORM_exprloc:
        block(readUleb128(cursor));
        break;
    case DW_FORM_data8:
    case DW_FORM_ref8:
    case DW_FORM_ref_sig8:
        block(8);
        break;
    case DW_FORM_string: {
        std::string_view s = cursor.cstring();
        if (cursor.ok()) {
            v.data = reinterpret_cast<const std::uint8_t *>(s.data());
            v.value = static_cast<std::uint32_t>(s.size() + 1);
        }
        break;
    }
    case DW_FORM_strp: {
        std::uint32_t offset = cursor.u32();
        std::string_view s;
        DwarfInformation *owner = unit ? unit->owner() : nullptr;
        if (cursor.ok() && owner && owner->strSection().cstringAt(offset, s)) {
            v.data = reinterpret_cast<const std::uint8_t *>(s.data());
            v.value = static_cast<std::uint32_t>(s.size());
        }
        break;
    }
    case DW_FORM_ref_addr:
        v.value = cursor.u32();
        break;
    case DW_FORM_ref1:
        v.value = cursor.u8();
        v.unit = unit;
        break;
    case DW_FORM_ref2:
        v.value = cursor.u16();
        v.unit = unit;
        break;
    case DW_FORM_ref4:
        v.value = cursor.u32();
        v.unit = unit;
        break;
    case DW_FORM_ref_udata:
        v.value = readUleb128(cursor);
        v.unit = unit;
        break;
    default:
        break;
    }
    if (!cursor.ok()) {
        v.value = 0;
        v.data = nullptr;
    }
    return v;
}

void DwarfDebuggingInformationEntry::skipValue(DwarfCompilationUnit *unit, std::uint32_t form, ByteReader &cursor,
                                               bool quiet)
{
    const int size = Dwarf::formFixedSize(form);
    if (size >= 0) {
        cursor.skip(static_cast<std::size_t>(size));
        return;
    }
    switch (form) {
    case DW_FORM_udata:
    case DW_FORM_sdata:
    case DW_FORM_ref_udata:
        readUleb128(cursor); // a signed LEB128 has the same length
        break;
    case DW_FORM_string:
        cursor.cstring();
        break;
    case DW_FORM_block1:
        cursor.skip(cursor.u8());
        break;
    case DW_FORM_block2:
        cursor.skip(cursor.u16());
        break;
    case DW_FORM_block4:
        cursor.skip(cursor.u32());
        break;
    case DW_FORM_block:
    case DW_FORM_exprloc:
        cursor.skip(readUleb128(cursor));
        break;
    default: // indirect and unknown forms, with their messages
        decodeValue(unit, 0, form, cursor, quiet);
        break;
    }
}

void DwarfDebuggingInformationEntry::skipAttributes(DwarfCompilationUnit *unit, const DwarfAbbreviation *abbreviation,
                                                    ByteReader &cursor, bool quiet)
{
    for (const DwarfAbbreviation::Skip &step : abbreviation->skipPlan) {
        cursor.skip(step.fixedBefore);
        skipValue(unit, step.form, cursor, quiet);
        if (!cursor.ok())
            return;
    }
    cursor.skip(abbreviation->trailingFixed);
}

void DwarfDebuggingInformationEntry::addAttribute(const DwarfAttributeValue &value)
{
    if (!m_added)
        m_added = std::make_unique<std::vector<DwarfAttributeValue>>();
    m_added->push_back(value);
}

bool DwarfDebuggingInformationEntry::ownAttribute(std::uint32_t attribute, DwarfAttributeValue &out) const
{
    if (m_added) {
        for (const DwarfAttributeValue &v : *m_added) {
            if (v.attribute == attribute) {
                out = v;
                return true;
            }
        }
    }
    if (!m_abbreviation || !m_unit)
        return false;
    ByteReader cursor = m_unit->bytes();
    cursor.seek(m_attributeOffset);
    for (const auto &pair : m_abbreviation->attributes) {
        if (pair.first != attribute) {
            skipValue(m_unit, pair.second, cursor, false);
            if (!cursor.ok())
                return false;
            continue;
        }
        DwarfAttributeValue v = decodeAttribute(pair.first, pair.second, cursor);
        if (!cursor.ok())
            return false;
        out = v;
        return true;
    }
    return false;
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::referencedBy(std::uint32_t attribute) const
{
    DwarfAttributeValue v;
    if (!ownAttribute(attribute, v))
        return nullptr;
    return v.referencedEntry(m_unit ? m_unit->owner() : nullptr);
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::declarationEntry() const
{
    return referencedBy(DW_AT_specification);
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::abstractOrigin() const
{
    return referencedBy(DW_AT_abstract_origin);
}

bool DwarfDebuggingInformationEntry::attribute(std::uint32_t attribute, DwarfAttributeValue &out,
                                               bool throughParents) const
{
    return attributeAt(attribute, out, throughParents, 0);
}

bool DwarfDebuggingInformationEntry::attributeAt(std::uint32_t attribute, DwarfAttributeValue &out,
                                                 bool throughParents, int depth) const
{
    // Each step follows one reference; a chain this long is a cycle in damaged data.
    if (depth > Dwarf::MaxReferenceDepth)
        return false;
    if (ownAttribute(attribute, out))
        return true;
    if (DwarfDebuggingInformationEntry *declared = declarationEntry()) {
        if (declared->attributeAt(attribute, out, throughParents, depth + 1))
            return true;
    } else if (DwarfDebuggingInformationEntry *origin = abstractOrigin()) {
        if (origin->attributeAt(attribute, out, throughParents, depth + 1))
            return true;
    }
    if (throughParents && m_parent)
        return m_parent->attributeAt(attribute, out, true, depth + 1);
    return false;
}

const char *DwarfDebuggingInformationEntry::name() const
{
    if (!m_name) {
        DwarfAttributeValue v;
        m_name = attribute(DW_AT_name, v, false) && v.cls == DwarfAttributeClass::String && v.data ? v.string() : "";
    }
    return m_name;
}

std::uint32_t DwarfDebuggingInformationEntry::lowPc() const
{
    DwarfAttributeValue v;
    return attribute(DW_AT_low_pc, v, false) ? v.value : 0;
}

std::uint32_t DwarfDebuggingInformationEntry::highPc() const
{
    DwarfAttributeValue v;
    if (!attribute(DW_AT_high_pc, v, false))
        return 0;
    if (v.form != DW_FORM_addr && m_unit && m_unit->version() >= 4)
        return lowPc() + v.value;
    return v.value;
}

bool DwarfDebuggingInformationEntry::containsAddress(std::uint32_t address) const
{
    DwarfAttributeValue low, high;
    if (!attribute(DW_AT_low_pc, low, false) || !attribute(DW_AT_high_pc, high, false))
        return false;
    return low.value <= address && address < highPc();
}

std::uint32_t DwarfDebuggingInformationEntry::staticAddress() const
{
    DwarfAttributeValue v;
    if (!attribute(DW_AT_location, v, false) || v.cls != DwarfAttributeClass::Block || v.value != 5 || !v.data
        || v.data[0] != DW_OP_addr)
        return 0;
    ByteReader operand(v.data + 1, 4, m_bigEndian ? ByteOrder::Big : ByteOrder::Little);
    return operand.u32();
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::enclosingStructure() const
{
    return enclosingStructureAt(0);
}

DwarfDebuggingInformationEntry *DwarfDebuggingInformationEntry::enclosingStructureAt(int depth) const
{
    if (depth > Dwarf::MaxReferenceDepth)
        return nullptr;
    if (m_parent && m_parent->tag() == DW_TAG_structure_type)
        return m_parent;
    if (DwarfDebuggingInformationEntry *declared = declarationEntry())
        if (DwarfDebuggingInformationEntry *s = declared->enclosingStructureAt(depth + 1))
            return s;
    if (DwarfDebuggingInformationEntry *origin = abstractOrigin())
        return origin->enclosingStructureAt(depth + 1);
    return nullptr;
}
