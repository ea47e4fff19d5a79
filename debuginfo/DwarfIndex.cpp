/*
 * Builds tables of public names and address ranges and uses them to find DWARF entries by name or
 * address. The read() methods decode a whole section and sort the result, whereas add() merely
 * appends, so a table filled through addUnitRange() or addUnitPublicNames() has to be sorted
 * before it is searched. A lookup goes from the table to a unit offset, from there to the unit,
 * and then to an entry inside it. DwarfScope starts from such an address lookup, narrows the
 * function to the innermost block, and collects variables from that block outwards.
 */
#include "debuginfo/DwarfIndex.h"

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfInformation.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// ---- public names ----

void DwarfPublicNameTable::read(const ByteReader &section)
{
    ByteReader r = section;
    // Each set begins with a 4-byte length that does not count itself. A length beyond the end of
    // the section stops the reading, and the sets read before it are kept.
    while (r.ok() && r.remaining() >= 4) {
        std::size_t start = r.offset();
        std::uint32_t length = r.u32();
        if (!r.ok() || length > r.remaining())
            break;
        ByteReader set = section.sub(start + 4, length);
        // Moves on before the set is decoded, so a set that ends early or holds damaged entries
        // does not shift the next one. A set at 0 with length 20 is followed by one at 24.
        r.seek(start + 4 + length);
        set.u16(); // version
        std::uint32_t infoOffset = set.u32();
        std::uint32_t infoLength = set.u32();
        std::uint32_t entryOffset = set.u32();
        // An entry offset of 0 ends the set.
        while (set.ok() && entryOffset != 0) {
            std::string_view name = set.cstring();
            if (!set.ok())
                break;
            // The table stores the pointer and does not copy the text, so the characters must
            // outlive the table and end in a zero byte for strcmp().
            add(name.data(), infoOffset, infoLength, entryOffset);
            entryOffset = set.u32();
        }
    }
    sort();
}

void DwarfPublicNameTable::add(const char *name, std::uint32_t unitOffset, std::uint32_t unitLength,
                               std::uint32_t entryOffset)
{
    // The record lives in the arena and the vector holds a pointer to it, so sorting moves
    // pointers and leaves the records in place.
    auto *p = static_cast<DwarfPublicName *>(m_arena.allocate(sizeof(DwarfPublicName)));
    *p = DwarfPublicName{name, unitOffset, unitLength, entryOffset};
    m_names.push_back(p);
}

void DwarfPublicNameTable::sort()
{
    // The stable sort keeps equal names in the order they were added, so find() returns the first
    // one added.
    std::stable_sort(m_names.begin(), m_names.end(), [](const DwarfPublicName *a, const DwarfPublicName *b) {
        return std::strcmp(a->name, b->name) < 0;
    });
}

// Gives the first record not less than the name, in the same strcmp() order as sort(). With
// duplicates it is the first of the run, which entryForName() then walks through.
std::vector<DwarfPublicName *>::const_iterator DwarfPublicNameTable::lowerBound(const char *name) const
{
    return std::lower_bound(m_names.begin(), m_names.end(), name,
                            [](const DwarfPublicName *p, const char *n) { return std::strcmp(p->name, n) < 0; });
}

const DwarfPublicName *DwarfPublicNameTable::find(const char *name) const
{
    auto it = lowerBound(name);
    return it != m_names.end() && std::strcmp((*it)->name, name) == 0 ? *it : nullptr;
}

// ---- address ranges ----

void DwarfAddressRangeTable::read(bool rvct31Producer, const ByteReader &section)
{
    ByteReader r = section;
    while (r.ok() && r.remaining() >= 4) {
        std::size_t start = r.offset();
        std::uint32_t length = r.u32();
        if (!r.ok() || length > r.remaining())
            break;
        ByteReader set = section.sub(start + 4, length);
        r.seek(start + 4 + length);
        set.u16(); // version
        std::uint32_t infoOffset = set.u32();
        // The set reader starts behind the 4-byte length, so position 12 here is byte 16 of the
        // whole set, where the aligned address and size pairs begin.
        set.seek(12); // tuples start at set start + 16
        while (set.ok() && set.remaining() >= 8) {
            std::uint32_t address = set.u32();
            std::uint32_t size = set.u32();
            // Skips the closing pair of zeros, and with it any range that is empty or starts at
            // address 0. The loop itself ends when fewer than 8 bytes are left.
            if (address == 0 || size == 0)
                continue;
            add(infoOffset, address, rvct31Producer ? size * 4 : size);
        }
    }
    sort();
}

void DwarfAddressRangeTable::add(std::uint32_t unitOffset, std::uint32_t start, std::uint32_t length)
{
    auto *p = static_cast<DwarfAddressRange *>(m_arena.allocate(sizeof(DwarfAddressRange)));
    *p = DwarfAddressRange{unitOffset, start, length};
    m_ranges.push_back(p);
}

void DwarfAddressRangeTable::sort()
{
    std::stable_sort(m_ranges.begin(), m_ranges.end(),
                     [](const DwarfAddressRange *a, const DwarfAddressRange *b) { return a->start < b->start; });
}

// Tests just the range with the nearest start at or below the address, so the ranges are expected
// not to overlap.
const DwarfAddressRange *DwarfAddressRangeTable::find(std::uint32_t address) const
{
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), address,
                               [](std::uint32_t a, const DwarfAddressRange *r) { return a < r->start; });
    if (it == m_ranges.begin())
        return nullptr;
    const DwarfAddressRange *r = *(it - 1);
    // The start is not above the address, so the subtraction cannot wrap, and no end address is
    // computed that could overflow. With start 0x1000 and length 0x20, 0x101F is found and 0x1020
    // is not.
    return address - r->start < r->length ? r : nullptr;
}

// ---- lookups of DwarfInformation ----

DwarfCompilationUnit *DwarfInformation::unitAtOffset(std::uint32_t headerOffset) const
{
    // The binary search needs m_units in rising order of offset. The offset must match a unit
    // header exactly; one inside a unit gives null.
    auto it = std::lower_bound(m_units.begin(), m_units.end(), headerOffset,
                               [](const DwarfCompilationUnit *u, std::uint32_t o) { return u->offset() < o; });
    return it != m_units.end() && (*it)->offset() == headerOffset ? *it : nullptr;
}

DwarfDebuggingInformationEntry *DwarfInformation::entryOfRecord(std::uint32_t unitOffset,
                                                                std::uint32_t entryOffset) const
{
    DwarfCompilationUnit *unit = unitAtOffset(unitOffset);
    return unit ? unit->entryAtOffset(entryOffset) : nullptr;
}

DwarfDebuggingInformationEntry *DwarfInformation::subprogramAt(std::uint32_t address) const
{
    const DwarfAddressRange *r = m_addressRanges.find(address);
    DwarfCompilationUnit *unit = r ? unitAtOffset(r->unitOffset) : nullptr;
    return unit ? unit->subprogramAt(address) : nullptr;
}

DwarfDebuggingInformationEntry *DwarfInformation::variableAtAddress(std::uint32_t address) const
{
    const DwarfAddressRange *r = m_addressRanges.find(address);
    DwarfCompilationUnit *unit = r ? unitAtOffset(r->unitOffset) : nullptr;
    return unit ? unit->variableAtAddress(address) : nullptr;
}

// Looks for the joined name first and then for the last component alone, since a table may list an
// entry without its namespaces. For "a::f" each record named "f" is tried, and its qualified name
// is rebuilt from the entry tree and compared.
DwarfDebuggingInformationEntry *DwarfInformation::entryForName(const QStringList &components)
{
    if (components.isEmpty())
        return nullptr;
    QString full = components.join("::");
    QByteArray fullText = full.toLatin1();
    if (const DwarfPublicName *p = m_publicNames.find(fullText.constData()))
        return entryOfRecord(p->unitOffset, p->entryOffset);
    if (components.size() == 1)
        return nullptr;
    QByteArray last = components.last().toLatin1();
    for (auto it = m_publicNames.lowerBound(last.constData());
         it != m_publicNames.names().end() && std::strcmp((*it)->name, last.constData()) == 0; ++it) {
        DwarfDebuggingInformationEntry *e = entryOfRecord((*it)->unitOffset, (*it)->entryOffset);
        if (!e)
            continue;
        QString qualified = QString::fromLatin1(last);
        DwarfDebuggingInformationEntry *d = e;
        // Climbs from the declaration where there is one, because a definition written outside its
        // namespace has a different parent. The depth limit ends the climb if damaged references
        // form a loop.
        for (int depth = 0; d && depth < Dwarf::MaxTreeDepth + Dwarf::MaxReferenceDepth; ++depth) {
            DwarfDebuggingInformationEntry *declared = d->declarationEntry();
            d = declared ? declared->parent() : d->parent();
            if (d && d->tag() == DW_TAG_namespace)
                qualified = QString::fromLatin1(d->name()) + "::" + qualified;
        }
        if (qualified == full)
            return e;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfInformation::entryNamedAt(const QString &name, const Path &file, int line) const
{
    // The file test comes first so that units which do not use the file are not searched. The
    // first match in unit order is returned.
    for (DwarfCompilationUnit *unit : m_units) {
        if (!unit->hasFile(file))
            continue;
        if (DwarfDebuggingInformationEntry *e = unit->entryNamedAt(name, file, line))
            return e;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry *DwarfInformation::typeNamed(const char *name) const
{
    for (DwarfCompilationUnit *unit : m_units)
        if (DwarfDebuggingInformationEntry *e = unit->typeNamed(name))
            return e;
    return nullptr;
}

void DwarfInformation::addUnitRange(DwarfCompilationUnit *unit)
{
    // Only functions with code count: declarations have no address and would stretch the range to 0.
    std::uint32_t start = 0, end = 0;
    bool any = false;
    // Start comes from the first function with code and end from the last one, so the range covers
    // the unit only if subprograms() is in rising address order.
    for (DwarfDebuggingInformationEntry *e : unit->subprograms()) {
        DwarfAttributeValue low, high;
        if (!e->attribute(DW_AT_low_pc, low, false) || !e->attribute(DW_AT_high_pc, high, false))
            continue;
        if (!any)
            start = low.value;
        end = e->highPc();
        any = true;
    }
    // A unit without code adds no range, and the comparison keeps the unsigned subtraction from
    // wrapping.
    if (any && end >= start)
        m_addressRanges.add(unit->offset(), start, end - start + 1);
}

void DwarfInformation::addUnitPublicNames(DwarfCompilationUnit *unit)
{
    // The length is recorded as 0; entryOfRecord() needs just the two offsets.
    for (const DwarfCompilationUnit::PublicEntry &e : unitPublicNames(unit))
        m_publicNames.add(e.name, unit->offset(), 0, e.offset);
}

std::vector<DwarfCompilationUnit::PublicEntry> DwarfInformation::unitPublicNames(DwarfCompilationUnit *unit) const
{
    // A unit not decoded yet is scanned in place: loading then builds no entry tree.
    std::vector<DwarfCompilationUnit::PublicEntry> names;
    if (unit->scanPublicEntries(names, &m_publicScan))
        return names;
    auto addPublic = [&](DwarfDebuggingInformationEntry *e) {
        DwarfAttributeValue flag;
        // A definition may leave the external flag to the declaration or abstract origin it refers
        // to, so that entry is asked when the definition has no flag of its own. A flag present
        // with value 0 still means not public.
        bool found = e->ownAttribute(DW_AT_external, flag);
        if (!found) {
            DwarfDebuggingInformationEntry *other = e->declarationEntry();
            if (!other)
                other = e->abstractOrigin();
            found = other && other->attribute(DW_AT_external, flag, false);
        }
        if (found && flag.value != 0)
            names.push_back(DwarfCompilationUnit::PublicEntry{e->name(), e->offset()});
    };
    for (DwarfDebuggingInformationEntry *e : unit->subprograms())
        addPublic(e);
    for (DwarfDebuggingInformationEntry *e : unit->variables())
        addPublic(e);
    return names;
}

// ---- scopes ----

bool DwarfScope::find(std::uint32_t address)
{
    m_function = m_information->subprogramAt(address);
    // The function is the widest scope and has to be set before narrow(), which compares each
    // block with the current m_scope. If no function is found both become null and the result is
    // false.
    m_scope = m_function;
    if (m_function)
        narrow(address, m_function, 0);
    return m_scope != nullptr;
}

// Makes m_scope the innermost lexical block around the address. With a function at 0x100 to 0x200
// and nested blocks at 0x120 to 0x160 and 0x130 to 0x140, address 0x134 selects the inner block
// and 0x140 the outer one, as the end is exclusive.
void DwarfScope::narrow(std::uint32_t address, DwarfDebuggingInformationEntry *entry, int depth)
{
    if (depth > Dwarf::MaxTreeDepth)
        return;
    for (DwarfDebuggingInformationEntry *child = entry->firstChild(); child; child = child->nextSibling()) {
        if (child->tag() != DW_TAG_lexical_block)
            continue;
        DwarfAttributeValue cl, ch, sl, sh;
        if (child->attribute(DW_AT_low_pc, cl, false) && child->attribute(DW_AT_high_pc, ch, false)
            && m_scope->attribute(DW_AT_low_pc, sl, false) && m_scope->attribute(DW_AT_high_pc, sh, false)) {
            std::uint32_t low = cl.value, high = child->highPc();
            if (low <= address && address < high && high <= m_scope->highPc() && low >= sl.value)
                m_scope = child;
        }
        // Descends even if the block was not chosen, because a block without an address range of
        // its own can contain one that has it.
        narrow(address, child, depth + 1);
    }
}

void DwarfScope::addParameters(std::vector<DwarfDebuggingInformationEntry *> &list) const
{
    if (!m_function)
        return;
    for (DwarfDebuggingInformationEntry *c = m_function->firstChild(); c; c = c->nextSibling())
        if (c->tag() == DW_TAG_formal_parameter)
            list.push_back(c);
}

// Walks from the innermost scope out through the parents, so an inner variable is listed before an
// outer one with the same name, which is then left out. Without a scope nothing is added.
void DwarfScope::addVisibleVariables(std::vector<DwarfDebuggingInformationEntry *> &list) const
{
    int depth = 0;
    for (DwarfDebuggingInformationEntry *e = m_scope; e && depth <= Dwarf::MaxTreeDepth; e = e->parent(), ++depth) {
        for (DwarfDebuggingInformationEntry *c = e->firstChild(); c; c = c->nextSibling()) {
            switch (c->tag()) {
            case DW_TAG_formal_parameter:
            case DW_TAG_variable: {
                const char *name = c->name();
                // Entries already in the list count too, so parameters put there by
                // addParameters() are not repeated.
                bool hidden = std::any_of(list.begin(), list.end(), [name](DwarfDebuggingInformationEntry *x) {
                    return std::strcmp(x->name(), name) == 0;
                });
                if (!hidden)
                    list.push_back(c);
                break;
            }
            case DW_TAG_subprogram: {
                DwarfAttributeValue v;
                // A function that is not a mere declaration ends the whole walk, not just this
                // level: entries behind it and in outer scopes are not added.
                if (!c->attribute(DW_AT_declaration, v, false))
                    return;
                break;
            }
            default:
                break;
            }
        }
    }
}
