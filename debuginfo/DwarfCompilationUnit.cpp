#include "debuginfo/DwarfCompilationUnit.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/DwarfReader.h"
#include "foundation/Numbers.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

bool isAbsoluteName(const char *name)
{
    // Names written on Windows hosts count as absolute too ("\dir\file", "C:\dir\file").
    return name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
}

bool nameBefore(const DwarfDebuggingInformationEntry *e, const char *name)
{
    return std::strcmp(e->name(), name) < 0;
}

// The attributes that decide a public name and its order, read in one pass over a subprogram or variable.
constexpr std::uint32_t kPublicAttributes[] = {DW_AT_low_pc, DW_AT_location, DW_AT_external,
                                               DW_AT_name, DW_AT_specification, DW_AT_abstract_origin};
constexpr int kPublicAttributeCount = DwarfCompilationUnit::PublicScan::AttributeCount;
static_assert(sizeof kPublicAttributes / sizeof kPublicAttributes[0] == kPublicAttributeCount);

// Slot of each small attribute code in kPublicAttributes, -1 for the others.
constexpr std::uint32_t kSlotCodes = 0x80;
struct PublicSlots
{
    std::int8_t slot[kSlotCodes] = {};
    constexpr PublicSlots()
    {
        for (std::uint32_t c = 0; c < kSlotCodes; ++c)
            slot[c] = -1;
        for (int i = 0; i < kPublicAttributeCount; ++i)
            slot[kPublicAttributes[i]] = static_cast<std::int8_t>(i);
    }
};
constexpr PublicSlots kPublicSlots;

int publicAttributeSlot(std::uint32_t attribute)
{
    return attribute < kSlotCodes ? kPublicSlots.slot[attribute] : -1;
}

} // namespace

DwarfCompilationUnit::DwarfCompilationUnit(bool bigEndian, DwarfInformation *owner, std::uint32_t headerOffset)
    : m_offset(headerOffset), m_owner(owner), m_bigEndian(bigEndian)
{
    readHeader();
}

DwarfCompilationUnit::DwarfCompilationUnit(bool bigEndian) : m_decoded(true), m_bigEndian(bigEndian)
{
    m_valid = true;
}

// Entries may hold added values outside the pool: the owning members release them before the pool goes.
DwarfCompilationUnit::~DwarfCompilationUnit() = default;

void DwarfCompilationUnit::readHeader()
{
    ByteReader info = m_owner->infoSection();
    ByteReader r = info;
    r.seek(m_offset);
    std::uint32_t length = r.u32();
    if (!r.ok()) {
        m_truncated = true;
        m_endOffset = info.size();
        return;
    }
    if (length >= 0xfffffff0u) {
        // 64-bit DWARF (or a reserved length): its own length tells where the next unit starts.
        std::uint64_t length64 = length == 0xffffffffu ? r.u64() : 0;
        m_endOffset = std::uint64_t(m_offset) + 12 + length64;
        if (!r.ok() || length != 0xffffffffu || m_endOffset > info.size()) {
            m_truncated = true;
            m_endOffset = info.size();
        }
        debugInfoMessage("DWARF unit at offset 0x%x is not 32-bit DWARF, skipped\n", m_offset);
        return;
    }
    m_endOffset = std::uint64_t(m_offset) + 4 + length;
    if (m_endOffset > info.size() || length < 7) {
        m_truncated = m_endOffset > info.size();
        if (m_truncated)
            m_endOffset = info.size();
        return;
    }
    m_version = r.u16();
    std::uint32_t abbrevOffset = r.u32();
    m_addressSize = r.u8();
    if (m_version < 2 || m_version > 4) {
        m_unreadVersion = true; // counted and reported once for the whole section by the owner
        return;
    }
    m_bytes = info.sub(m_offset, 4 + length);
    m_cursor = m_bytes;
    m_cursor.seek(11);
    m_valid = true;

    if (abbrevOffset < m_owner->abbrevSection().size())
        m_abbreviations = m_owner->abbreviationTable(abbrevOffset);
}

std::shared_ptr<DwarfAbbreviationTable> DwarfAbbreviationTable::read(ByteReader r)
{
    auto table = std::make_shared<DwarfAbbreviationTable>();
    std::vector<DwarfAbbreviation> &list = table->abbreviations;
    std::vector<std::uint32_t> &index = table->index;
    // Each declaration's lists are gathered here first, so that they take one exact allocation each.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> attributes;
    std::vector<DwarfAbbreviation::Skip> plan;
    while (r.ok()) {
        DwarfAbbreviation a;
        a.code = readUleb128(r);
        if (!r.ok() || a.code == 0)
            break;
        a.tag = readUleb128(r);
        a.hasChildren = r.u8() != 0;
        attributes.clear();
        for (;;) {
            std::uint32_t attribute = readUleb128(r);
            std::uint32_t form = readUleb128(r);
            if (!r.ok() || (attribute == 0 && form == 0))
                break;
            if (attribute == 0 || form == 0)
                continue;
            attributes.emplace_back(attribute, form);
        }
        if (!r.ok())
            break;
        std::uint32_t fixed = 0;
        plan.clear();
        for (const auto &pair : attributes) {
            const int size = Dwarf::formFixedSize(pair.second);
            if (size < 0) {
                plan.push_back({fixed, pair.second});
                fixed = 0;
            } else {
                fixed += static_cast<std::uint32_t>(size);
            }
        }
        a.attributes.assign(attributes.begin(), attributes.end());
        if (!plan.empty())
            a.skipPlan.assign(plan.begin(), plan.end());
        a.trailingFixed = fixed;
        a.fixedSize = a.skipPlan.empty() ? static_cast<int>(fixed) : -1;
        list.push_back(std::move(a));
    }
    // Producers write the declarations in code order, mostly: then there is nothing to sort.
    auto codeBefore = [](const DwarfAbbreviation &x, const DwarfAbbreviation &y) {
        return static_cast<std::int32_t>(x.code) < static_cast<std::int32_t>(y.code);
    };
    if (!std::is_sorted(list.begin(), list.end(), codeBefore))
        std::stable_sort(list.begin(), list.end(), codeBefore);
    // Producers number their declarations from 1 up: such codes index a table. The first declaration
    // of a code in sorted order is the one the search finds.
    const std::size_t limit = 4 * list.size() + 64;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint32_t code = list[i].code;
        if (code >= limit)
            continue;
        if (code >= index.size())
            index.resize(code + 1, 0);
        if (index[code] == 0)
            index[code] = static_cast<std::uint32_t>(i + 1);
    }
    return table;
}

const DwarfAbbreviation *DwarfAbbreviationTable::find(std::uint32_t code) const
{
    if (code < index.size()) {
        const std::uint32_t i = index[code];
        return i ? &abbreviations[i - 1] : nullptr;
    }
    auto it = std::lower_bound(abbreviations.begin(), abbreviations.end(), code,
                               [](const DwarfAbbreviation &a, std::uint32_t c) {
                                   return static_cast<std::int32_t>(a.code) < static_cast<std::int32_t>(c);
                               });
    return it != abbreviations.end() && it->code == code ? &*it : nullptr;
}

bool DwarfAbbreviationTable::extent(ByteReader r, std::size_t &length)
{
    while (r.ok()) {
        const std::uint32_t code = readUleb128(r);
        if (!r.ok())
            return false;
        if (code == 0) {
            length = r.offset();
            return true;
        }
        readUleb128(r);
        r.u8();
        for (;;) {
            const std::uint32_t attribute = readUleb128(r);
            const std::uint32_t form = readUleb128(r);
            if (!r.ok() || (attribute == 0 && form == 0))
                break;
        }
    }
    return false;
}

const DwarfAbbreviation *DwarfCompilationUnit::findAbbreviation(std::uint32_t code) const
{
    return m_abbreviations ? m_abbreviations->find(code) : nullptr;
}

const std::vector<DwarfAbbreviation> &DwarfCompilationUnit::abbreviations() const
{
    static const std::vector<DwarfAbbreviation> none;
    return m_abbreviations ? m_abbreviations->abbreviations : none;
}

DwarfCompilationUnit::OwnedEntry DwarfCompilationUnit::makeEntry(const DwarfAbbreviation *abbreviation,
                                                                 ByteReader &cursor, std::uint32_t offset)
{
    switch (abbreviation->tag) {
    case DW_TAG_subprogram:
        return std::make_unique<DwarfDebuggingInformationSubprogram>(m_bigEndian, this, abbreviation, cursor, offset);
    case DW_TAG_variable:
        return std::make_unique<DwarfDebuggingInformationVariable>(m_bigEndian, this, abbreviation, cursor, offset);
    default:
        return std::make_unique<DwarfDebuggingInformationEntry>(m_bigEndian, this, abbreviation, cursor, offset);
    }
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::rootEntry()
{
    if (!m_valid || !m_owner)
        return nullptr;
    if (m_decoded)
        return m_firstEntry && m_firstEntry->tag() == DW_TAG_compile_unit ? m_firstEntry : nullptr;
    if (m_rootEntry)
        return m_rootEntry.get();
    ByteReader cursor = m_bytes;
    cursor.seek(11);
    std::uint32_t offset = static_cast<std::uint32_t>(cursor.offset());
    const DwarfAbbreviation *a = findAbbreviation(readUleb128(cursor));
    if (!cursor.ok() || !a || a->tag != DW_TAG_compile_unit)
        return nullptr;
    // The root entries of all units share one arena: a chunk of the unit's own for one entry would
    // stay nearly empty until the tree is decoded.
    CurrentPoolArena current(m_owner->rootEntryArena());
    OwnedEntry e = makeEntry(a, cursor, offset);
    if (!cursor.ok())
        return nullptr;
    m_rootEntry = std::move(e);
    return m_rootEntry.get();
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::entries()
{
    if (m_decoded)
        return m_firstEntry;
    m_decoded = true;
    if (!m_valid || !m_owner)
        return nullptr;
    CurrentPoolArena current(&m_arena);
    m_firstEntry = decodeChain(nullptr, 0);
    sortTables();
    return m_firstEntry;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::decodeChain(DwarfDebuggingInformationEntry *parent, int depth)
{
    DwarfDebuggingInformationEntry *first = nullptr;
    DwarfDebuggingInformationEntry *previous = nullptr;
    while (m_cursor.ok() && !m_cursor.atEnd()) {
        std::uint32_t offset = static_cast<std::uint32_t>(m_cursor.offset());
        std::uint32_t code = readUleb128(m_cursor);
        if (!m_cursor.ok() || code == 0)
            break;
        const DwarfAbbreviation *a = findAbbreviation(code);
        if (!a) {
            const std::uint8_t *at = m_bytes.data() + offset;
            debugInfoMessage("what is happening couldn't find abbrev 0x%x offset 0x%x, %p, %p\n", code, offset,
                        static_cast<const void *>(at), static_cast<const void *>(m_bytes.data() + m_bytes.size()));
            std::size_t from = offset >= 10 ? offset - 10 : 0;
            debugInfoMessageText(
                hexDumpText(static_cast<int>(std::min<std::size_t>(16, m_bytes.size() - from)), m_bytes.data() + from));
            m_cursor.seek(offset + 1);
            continue;
        }
        if (depth >= Dwarf::MaxTreeDepth) {
            debugInfoMessage("DWARF entries nested too deeply at offset 0x%x of unit 0x%x\n", offset, m_offset);
            m_cursor.fail("nesting too deep");
            break;
        }
        OwnedEntry owned = makeEntry(a, m_cursor, offset);
        if (!m_cursor.ok()) {
            debugInfoMessage("damaged DWARF entry at offset 0x%x of unit 0x%x\n", offset, m_offset);
            break;
        }
        DwarfDebuggingInformationEntry *e = owned.get();
        m_ownedEntries.push_back(std::move(owned));
        switch (a->tag) {
        case DW_TAG_subprogram:
            m_subprograms.push_back(e);
            break;
        case DW_TAG_variable:
            m_variables.push_back(e);
            break;
        default:
            break;
        }
        switch (a->tag) {
        case DW_TAG_class_type:
        case DW_TAG_structure_type:
        case DW_TAG_typedef:
        case DW_TAG_union_type:
        case DW_TAG_base_type:
        case DW_TAG_subprogram:
        case DW_TAG_variable:
            m_named.push_back(e);
            break;
        default:
            break;
        }
        e->setParent(parent);
        m_entries.push_back(e);
        if (a->hasChildren)
            e->setFirstChild(decodeChain(e, depth + 1));
        if (previous)
            previous->setNextSibling(e);
        else
            first = e;
        previous = e;
    }
    return first;
}

bool DwarfCompilationUnit::PublicEntry::operator==(const PublicEntry &o) const
{
    return offset == o.offset && std::strcmp(name, o.name) == 0;
}

bool DwarfCompilationUnit::scanPublicEntries(std::vector<PublicEntry> &out, PublicScan *scan)
{
    if (m_decoded || !m_valid || !m_owner)
        return false;

    PublicScan own;
    PublicScan &t = scan ? *scan : own;
    using Scanned = PublicScan::Scanned;
    using Captured = PublicScan::Captured;
    std::vector<Scanned> &all = t.all;
    std::vector<Captured> &captured = t.captured;
    std::vector<std::size_t> &subprograms = t.subprograms, &variables = t.variables;
    all.clear();
    captured.clear();
    subprograms.clear();
    variables.clear();
    t.found.clear();
    all.reserve(m_bytes.size() / 8);

    // The walk of decodeChain, quiet: whatever it would report sends the unit to the full decoding.
    ByteReader cursor = m_bytes;
    cursor.seek(11);
    int depth = 0;
    while (cursor.ok() && !cursor.atEnd()) {
        const std::uint32_t offset = static_cast<std::uint32_t>(cursor.offset());
        const std::uint32_t code = readUleb128(cursor);
        if (!cursor.ok())
            break;
        if (code == 0) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        const DwarfAbbreviation *a = findAbbreviation(code);
        if (!a || depth >= Dwarf::MaxTreeDepth)
            return false;
        const std::uint32_t attributes = static_cast<std::uint32_t>(cursor.offset());
        std::int32_t slot = -1;
        if (a->tag == DW_TAG_subprogram || a->tag == DW_TAG_variable) {
            // The first value of each attribute counts, as a lookup finds it.
            Captured c;
            for (const auto &pair : a->attributes) {
                const int s = publicAttributeSlot(pair.first);
                if (s >= 0 && !(c.found & (1u << s))) {
                    const DwarfAttributeValue v =
                        DwarfDebuggingInformationEntry::decodeValue(this, pair.first, pair.second, cursor, true);
                    c.values[s] = Captured::Value{v.data, v.value, v.form, v.cls};
                    c.found |= 1u << s;
                } else {
                    DwarfDebuggingInformationEntry::skipValue(this, pair.second, cursor, true);
                }
                if (!cursor.ok())
                    return false;
            }
            slot = static_cast<std::int32_t>(captured.size());
            captured.push_back(c);
            (a->tag == DW_TAG_subprogram ? subprograms : variables).push_back(all.size());
        } else {
            DwarfDebuggingInformationEntry::skipAttributes(this, a, cursor, true);
            if (!cursor.ok())
                return false;
        }
        all.push_back(Scanned{offset, attributes, a, slot});
        if (a->hasChildren)
            ++depth;
    }

    // The attribute lookups of the entries (without the parent chain), over the scanned records.
    bool needTree = false;
    auto ownValue = [&](const Scanned &e, std::uint32_t attribute, DwarfAttributeValue &out) {
        if (e.captured >= 0) {
            const int s = publicAttributeSlot(attribute);
            if (s >= 0) {
                const Captured &c = captured[static_cast<std::size_t>(e.captured)];
                if (!(c.found & (1u << s)))
                    return false;
                // The value as decodeValue gave it: unit-relative references name this unit.
                const Captured::Value &v = c.values[s];
                out = DwarfAttributeValue();
                out.attribute = attribute;
                out.form = v.form;
                out.cls = v.cls;
                out.value = v.value;
                out.data = v.data;
                switch (v.form) {
                case DW_FORM_ref1:
                case DW_FORM_ref2:
                case DW_FORM_ref4:
                case DW_FORM_ref_udata:
                    out.unit = this;
                    break;
                default:
                    break;
                }
                return true;
            }
        }
        ByteReader r = m_bytes;
        r.seek(e.attributes);
        for (const auto &pair : e.abbreviation->attributes) {
            if (pair.first != attribute) {
                DwarfDebuggingInformationEntry::skipValue(this, pair.second, r, true);
                if (!r.ok())
                    return false;
                continue;
            }
            out = DwarfDebuggingInformationEntry::decodeValue(this, pair.first, pair.second, r, true);
            return r.ok();
        }
        return false;
    };
    auto referenced = [&](const Scanned &e, std::uint32_t attribute) -> const Scanned * {
        DwarfAttributeValue v;
        if (!ownValue(e, attribute, v) || v.cls != DwarfAttributeClass::Reference)
            return nullptr;
        switch (v.form) {
        case DW_FORM_ref1:
        case DW_FORM_ref2:
        case DW_FORM_ref4:
        case DW_FORM_ref_udata: {
            auto it = std::lower_bound(all.begin(), all.end(), v.value,
                                       [](const Scanned &s, std::uint32_t o) { return s.offset < o; });
            return it != all.end() && it->offset == v.value ? &*it : nullptr;
        }
        case DW_FORM_ref_addr:
            needTree = true; // resolved through the other units
            return nullptr;
        default:
            return nullptr;
        }
    };
    auto through = [&](auto &self, const Scanned &e, std::uint32_t a, DwarfAttributeValue &out, int level) -> bool {
        if (level > Dwarf::MaxReferenceDepth)
            return false;
        if (ownValue(e, a, out))
            return true;
        if (const Scanned *declared = referenced(e, DW_AT_specification)) {
            if (self(self, *declared, a, out, level + 1))
                return true;
        } else if (const Scanned *origin = referenced(e, DW_AT_abstract_origin)) {
            if (self(self, *origin, a, out, level + 1))
                return true;
        }
        return false;
    };
    auto attribute = [&](const Scanned &e, std::uint32_t a, DwarfAttributeValue &out, int level) {
        return through(through, e, a, out, level);
    };
    auto sortByKey = [&](std::vector<std::size_t> &table, auto key) {
        std::vector<std::pair<std::uint32_t, std::size_t>> &keyed = t.keyed;
        keyed.clear();
        keyed.reserve(table.size());
        for (std::size_t i : table)
            keyed.emplace_back(key(all[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            table[i] = keyed[i].second;
    };
    sortByKey(subprograms, [&](const Scanned &e) {
        DwarfAttributeValue v;
        return attribute(e, DW_AT_low_pc, v, 0) ? v.value : 0u;
    });
    sortByKey(variables, [&](const Scanned &e) {
        DwarfAttributeValue v;
        if (!attribute(e, DW_AT_location, v, 0) || v.cls != DwarfAttributeClass::Block || v.value != 5 || !v.data
            || v.data[0] != DW_OP_addr)
            return 0u;
        ByteReader operand(v.data + 1, 4, m_bigEndian ? ByteOrder::Big : ByteOrder::Little);
        return operand.u32();
    });

    std::vector<PublicEntry> &found = t.found;
    auto addPublic = [&](const Scanned &e) {
        DwarfAttributeValue flag;
        bool external = ownValue(e, DW_AT_external, flag);
        if (!external) {
            const Scanned *other = referenced(e, DW_AT_specification);
            if (!other)
                other = referenced(e, DW_AT_abstract_origin);
            external = other && attribute(*other, DW_AT_external, flag, 0);
        }
        if (external && flag.value != 0) {
            DwarfAttributeValue name;
            const char *text = attribute(e, DW_AT_name, name, 0) && name.cls == DwarfAttributeClass::String && name.data
                                   ? name.string()
                                   : "";
            found.push_back(PublicEntry{text, e.offset});
        }
    };
    for (std::size_t i : subprograms)
        addPublic(all[i]);
    for (std::size_t i : variables)
        addPublic(all[i]);
    if (needTree)
        return false;
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

void DwarfCompilationUnit::sortTables()
{
    auto sortByKey = [](std::vector<DwarfDebuggingInformationEntry *> &table, std::vector<std::uint32_t> &keys,
                        auto key) {
        std::vector<std::pair<std::uint32_t, DwarfDebuggingInformationEntry *>> keyed;
        keyed.reserve(table.size());
        for (DwarfDebuggingInformationEntry *e : table)
            keyed.emplace_back(key(e), e);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        keys.clear();
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            table[i] = keyed[i].second;
            keys.push_back(keyed[i].first);
        }
    };
    // Decoding order is offset order already; the keys below may follow references into this unit.
    sortByKey(m_subprograms, m_subprogramKeys, [](DwarfDebuggingInformationEntry *e) { return e->lowPc(); });
    sortByKey(m_variables, m_variableKeys, [](DwarfDebuggingInformationEntry *e) { return e->staticAddress(); });
    for (DwarfDebuggingInformationEntry *e : m_named)
        e->name();
    std::stable_sort(m_named.begin(), m_named.end(),
                     [](const DwarfDebuggingInformationEntry *a, const DwarfDebuggingInformationEntry *b) {
                         return std::strcmp(a->name(), b->name()) < 0;
                     });
}

std::uint32_t DwarfCompilationUnit::addEntry(DwarfDebuggingInformationEntry *entry)
{
    OwnedEntry owned(entry);
    std::uint32_t index = static_cast<std::uint32_t>(m_entries.size());
    entry->setOffset(index);
    m_ownedEntries.push_back(std::move(owned));
    m_entries.push_back(entry);
    return index;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::entryAtOffset(std::uint32_t offset)
{
    entries();
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), offset,
                               [](const DwarfDebuggingInformationEntry *e, std::uint32_t o) { return e->offset() < o; });
    return it != m_entries.end() && (*it)->offset() == offset ? *it : nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::variableAtAddress(std::uint32_t address)
{
    entries();
    auto it = std::lower_bound(m_variableKeys.begin(), m_variableKeys.end(), address);
    if (it == m_variableKeys.end() || *it != address)
        return nullptr;
    return m_variables[it - m_variableKeys.begin()];
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::subprogramAt(std::uint32_t address)
{
    entries();
    auto it = std::lower_bound(m_subprogramKeys.begin(), m_subprogramKeys.end(), address);
    std::size_t i = it - m_subprogramKeys.begin();
    if (it != m_subprogramKeys.end() && *it == address)
        return m_subprograms[i]->containsAddress(address) ? m_subprograms[i] : nullptr;
    if (i == 0)
        return nullptr;
    DwarfDebuggingInformationEntry *before = m_subprograms[i - 1];
    return before->containsAddress(address) ? before : nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::entryNamedAt(const QString &name, const Path &file, int line)
{
    entries();
    QByteArray text = name.toLatin1();
    auto it = std::lower_bound(m_named.begin(), m_named.end(), text.constData(), nameBefore);
    for (; it != m_named.end() && std::strcmp((*it)->name(), text.constData()) == 0; ++it) {
        DwarfAttributeValue v;
        if (!(*it)->attribute(DW_AT_decl_line, v, false) || static_cast<int>(v.value) != line)
            continue;
        if (!(*it)->attribute(DW_AT_decl_file, v, false))
            continue;
        if ((*it)->unit()->filePath(v.value) == file)
            return *it;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfCompilationUnit::typeNamed(const char *name)
{
    entries();
    auto it = std::lower_bound(m_named.begin(), m_named.end(), name, nameBefore);
    for (; it != m_named.end() && std::strcmp((*it)->name(), name) == 0; ++it) {
        DwarfAttributeValue v;
        switch ((*it)->tag()) {
        case DW_TAG_typedef:
        case DW_TAG_base_type:
            return *it;
        case DW_TAG_class_type:
        case DW_TAG_structure_type:
        case DW_TAG_union_type:
            if (!(*it)->attribute(DW_AT_declaration, v, false))
                return *it;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

bool DwarfCompilationUnit::hasFile(const Path &file) const
{
    for (const File &f : m_files)
        if (f.path == file)
            return true;
    return false;
}

void DwarfCompilationUnit::addFile(std::uint32_t directoryIndex, std::uint32_t, std::uint32_t, const char *name,
                                   const char *compilationDirectory)
{
    File f;
    f.name = name;
    if (!isAbsoluteName(name)) {
        if (directoryIndex == 0) {
            if (compilationDirectory)
                f.directory = QString::fromUtf8(compilationDirectory);
        } else if (directoryIndex <= m_includeDirectories.size()) {
            const char *dir = m_includeDirectories[directoryIndex - 1];
            // A relative include folder is relative to the compilation folder.
            if (!isAbsoluteName(dir) && compilationDirectory && *compilationDirectory)
                f.directory = QString::fromUtf8(compilationDirectory) + "/" + QString::fromUtf8(dir);
            else
                f.directory = QString::fromUtf8(dir);
        }
    }
    f.path = f.directory.isNull() ? Path(name) : Path(f.directory + "/" + QString::fromUtf8(name));
    m_files.push_back(std::move(f));
}

const Path &DwarfCompilationUnit::filePath(std::uint32_t fileNumber) const
{
    static const Path empty;
    if (fileNumber == 0 || fileNumber > m_files.size())
        return empty;
    return m_files[fileNumber - 1].path;
}
