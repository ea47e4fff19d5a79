/*
 * Loads the DWARF sections of an image, walks the units in .debug_info and runs each unit's line
 * program, turning its rows into entries of the source address map. Ranges and public names come
 * from their own sections when present; otherwise they are gathered unit by unit and sorted once
 * at the end. Loading has to come first, since the lookups by offset and by address below rely on
 * the units, map and tables it fills. Those lookups find the unit or function first and then ask
 * it, or the map, for the details.
 */
#include "debuginfo/DwarfInformation.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfReader.h"
#include "debuginfo/ElfImage.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// LEB128 numbers over raw bytes, kept to 32 bits; false when too long or running past the end.
inline bool rawUleb128(const std::uint8_t *&p, const std::uint8_t *end, std::uint32_t &out)
{
    // Decoded at 64 bits and then cut to the low 32, so 0x100000005 comes out as 5. On failure
    // `out` keeps its former value.
    std::uint64_t value = 0;
    if (decodeUleb128(p, end, value) != Leb128Result::Read)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// The result is a signed number in an unsigned variable: the single byte 0x7f gives 0xffffffff,
// which the caller casts back to -1.
inline bool rawSleb128(const std::uint8_t *&p, const std::uint8_t *end, std::uint32_t &out)
{
    std::uint64_t value = 0;
    if (decodeSleb128(p, end, value) != Leb128Result::Read)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

DwarfInformation::DwarfInformation(bool bigEndian)
    : m_callFrames(bigEndian), m_locationLists(bigEndian), m_publicNames(bigEndian), m_addressRanges(bigEndian),
      m_bigEndian(bigEndian)
{
}

DwarfInformation::~DwarfInformation() = default;

void DwarfInformation::load(const ElfImage &image)
{
    DwarfSections s;
    // Tells whether the section exists, which is not the same as having bytes in it: a missing one
    // leaves the reader as it was, and the flags kept below choose between reading a table and
    // building it from the units.
    auto span = [&](const char *name, ByteReader &out) {
        ElfSection *section = image.findSection(QString::fromLatin1(name));
        if (section)
            out = section->reader();
        return section != nullptr;
    };
    span(".debug_info", s.info);
    span(".debug_abbrev", s.abbrev);
    span(".debug_str", s.str);
    span(".debug_line", s.line);
    s.hasLoc = span(".debug_loc", s.loc);
    s.hasFrame = span(".debug_frame", s.frame);
    s.hasPubnames = span(".debug_pubnames", s.pubnames);
    s.hasAranges = span(".debug_aranges", s.aranges);
    s.hasRanges = span(".debug_ranges", s.ranges);
    span(".comment", s.comment);
    load(s);
}

void DwarfInformation::load(const DwarfSections &s)
{
    if (m_loaded)
        return;
    // Set before any reading, so a second call leaves the tables alone even when the first one
    // stopped early.
    m_loaded = true;
    ByteOrder order = m_bigEndian ? ByteOrder::Big : ByteOrder::Little;
    auto ordered = [order](ByteReader r) {
        r.setByteOrder(order);
        return r;
    };
    // The sections are put in place before the first unit is made, because a unit is given only
    // this object and its offset.
    m_abbrev = ordered(s.abbrev);
    m_info = ordered(s.info);
    if (s.hasLoc)
        m_locationLists.setData(ordered(s.loc));
    m_str = ordered(s.str);
    if (s.hasPubnames)
        m_publicNames.read(ordered(s.pubnames));
    // Has to be read before the units: with this section present, readLineProgram looks up the
    // address of every row in the table.
    if (s.hasAranges)
        m_addressRanges.read(dwarfSectionBeginsWith(s.comment, "ARM Linker, RVCT3.1"), ordered(s.aranges));
    m_line = ordered(s.line);
    if (s.hasFrame)
        m_callFrames.setData(ordered(s.frame), dwarfSectionBeginsWith(s.comment, "ARM Linker, ADS1.2"));
    if (m_info.size() == 0)
        return;
    // A row takes about eight bytes of a line program, rarely fewer than four: room for that many
    // keeps the row table from being copied as it grows (only the part in use is touched).
    m_map.reserveRows(m_map.rows().size() + m_line.size() / 4);

    // Kept at 64 bits so that adding to an offset near the 32-bit limit cannot wrap and keep the
    // loop going.
    std::uint64_t offset = 0;
    unsigned unreadVersions = 0;
    while (offset + 4 <= m_info.size()) {
        auto owned = std::make_unique<DwarfCompilationUnit>(m_bigEndian, this, static_cast<std::uint32_t>(offset));
        std::uint64_t next = owned->endOffset();
        if (!owned->isValid()) {
            if (owned->hasUnreadVersion())
                ++unreadVersions;
            // A unit that can't be used is stepped over as long as its end is known. A truncated
            // one, or one whose end does not lie beyond its start, ends the walk; without the
            // second test the loop could stay at the same offset.
            if (owned->isTruncated() || next <= offset)
                break;
            offset = next;
            continue;
        }
        DwarfCompilationUnit *unit = owned.get();
        // Ownership goes to m_ownedUnits; the plain pointer taken before the move stays good when
        // that vector grows, since only the smart pointers are relocated.
        m_ownedUnits.push_back(std::move(owned));
        m_units.push_back(unit);
        // Without .debug_aranges the range table is still being filled here and is not yet sorted,
        // so the flag tells the line program not to filter its rows by it.
        readLineProgram(s.hasAranges, unit);
        if (!s.hasAranges)
            addUnitRange(unit);
        if (!s.hasPubnames)
            addUnitPublicNames(unit);
        offset = next;
    }
    // One line for all of them: a program linked with a library of another DWARF version holds dozens.
    if (unreadVersions == 1)
        debugInfoMessage("DWARF: 1 unit of a version other than 2 to 4 skipped\n");
    else if (unreadVersions > 1)
        debugInfoMessage("DWARF: %u units of versions other than 2 to 4 skipped\n", unreadVersions);
    // entryAtInfoOffset does a binary search over this list and needs it in ascending offset
    // order.
    std::stable_sort(m_units.begin(), m_units.end(),
                     [](const DwarfCompilationUnit *a, const DwarfCompilationUnit *b) { return a->offset() < b->offset(); });
    if (!s.hasAranges)
        m_addressRanges.sort();
    if (!s.hasPubnames)
        m_publicNames.sort();
}

// Tables are matched by content, not by offset: two units pointing at different offsets with
// identical bytes get the same table. The first request reads it, later ones take it from the map.
std::shared_ptr<const DwarfAbbreviationTable> DwarfInformation::abbreviationTable(std::uint32_t offset)
{
    const ByteReader span = m_abbrev.sub(offset, m_abbrev.size() - offset);
    std::size_t length = 0;
    if (!DwarfAbbreviationTable::extent(span, length))
        return DwarfAbbreviationTable::read(span); // damaged: read as far as it goes, not shared
    // The key is a view into the section and owns no bytes, so the section data must stay in place
    // as long as the map does.
    const std::string_view bytes(reinterpret_cast<const char *>(span.data()), length);
    auto it = m_abbreviationTables.find(bytes);
    if (it != m_abbreviationTables.end())
        return it->second;
    std::shared_ptr<const DwarfAbbreviationTable> table = DwarfAbbreviationTable::read(span);
    m_abbreviationTables.emplace(bytes, table);
    return table;
}

// Finds the last unit that starts at or before the offset. With units at 0, 0x120 and 0x300,
// offset 0x150 makes the search stop at 0x300; one step back gives the unit at 0x120, which is
// asked for its entry at 0x30. Null when the offset lies before the first unit.
DwarfDebuggingInformationEntry *DwarfInformation::entryAtInfoOffset(std::uint32_t offset) const
{
    auto it = std::upper_bound(m_units.begin(), m_units.end(), offset,
                               [](std::uint32_t o, const DwarfCompilationUnit *u) { return o < u->offset(); });
    if (it == m_units.begin())
        return nullptr;
    DwarfCompilationUnit *unit = *(it - 1);
    return unit->entryAtOffset(offset - unit->offset());
}

std::vector<Path> DwarfInformation::sourceFiles() const
{
    std::vector<Path> files;
    // The set only tells which paths were seen; the vector keeps the order of first appearance.
    std::set<Path> seen;
    for (DwarfCompilationUnit *unit : m_units) {
        // File numbers in a line program start at 1, so the count itself is a valid number.
        for (std::uint32_t i = 1; i <= unit->fileCount(); ++i) {
            const Path &p = unit->filePath(i);
            if (!p.isEmpty() && seen.insert(p).second)
                files.push_back(p);
        }
    }
    return files;
}

// Runs the unit's line program: first the header with its directory and file lists, which are
// added to the unit, then the opcodes, which move an address, a file number and a line and hand
// rows to the map. A unit without a root entry or a DW_AT_stmt_list gets nothing. Damage in the
// opcodes ends the run, but the rows added up to there remain.
void DwarfInformation::readLineProgram(bool hasAddressRanges, DwarfCompilationUnit *unit)
{
    DwarfDebuggingInformationEntry *root = unit->rootEntry();
    if (!root)
        return;
    DwarfAttributeValue v;
    const char *compilationDirectory = nullptr;
    if (root->attribute(DW_AT_comp_dir, v, false) && v.cls == DwarfAttributeClass::String)
        compilationDirectory = v.string();
    if (!root->attribute(DW_AT_stmt_list, v, false))
        return;

    // A copy, so that seeking here leaves the shared section reader where it was.
    ByteReader r = m_line;
    if (!r.seek(v.value))
        return;
    std::uint32_t unitLength = r.u32();
    if (!r.ok() || unitLength > r.remaining())
        return;
    ByteReader program = r.take(unitLength);
    std::uint32_t headerOffset = v.value;
    unsigned version = program.u16();
    if (version < 2 || version > 4) {
        debugInfoMessage("DWARF line program at offset 0x%x has version %u, skipped\n", headerOffset, version);
        return;
    }
    std::uint32_t headerLength = program.u32();
    // The header length counts from the byte after its own field, so the sum has to be taken
    // before the next field is read.
    std::size_t programStart = program.offset() + headerLength;
    std::uint32_t minimumInstructionLength = program.u8();
    if (version >= 4)
        program.u8(); // maximum operations per instruction: 1 on every target here
    program.u8();     // default_is_stmt
    std::int32_t lineBase = program.s8();
    std::uint32_t lineRange = program.u8();
    std::uint32_t opcodeBase = program.u8();
    // The line range is used as a divisor below, and an opcode base of 0 would make the size of
    // the operand table wrap around.
    if (!program.ok() || lineRange == 0 || opcodeBase == 0)
        return;
    std::vector<std::uint8_t> opcodeLengths(opcodeBase - 1);
    for (std::uint8_t &n : opcodeLengths)
        n = program.u8();

    for (;;) {
        std::string_view dir = program.cstring();
        if (!program.ok() || dir.empty())
            break;
        unit->addIncludeDirectory(dir.data());
    }
    for (;;) {
        std::string_view name = program.cstring();
        if (!program.ok() || name.empty())
            break;
        std::uint32_t dirIndex = readUleb128(program);
        std::uint32_t time = readUleb128(program);
        std::uint32_t length = readUleb128(program);
        if (!program.ok())
            break;
        unit->addFile(dirIndex, time, length, name.data(), compilationDirectory);
    }
    if (!program.ok())
        return;
    // The header length tells where the program starts, past any header fields of later versions.
    if (programStart >= program.offset() && programStart <= program.size())
        program.seek(programStart);

    std::uint32_t address = 0, file = 1;
    std::int32_t line = 1;
    std::uint32_t unitOffset = unit->offset();
    // The map's record of each file number, looked up by path once per unit.
    std::vector<SourceFileLines *> fileRecords;
    // Kept apart from the records because null is also a valid result of a lookup: it means the
    // file gets no rows and need not be looked up again.
    std::vector<std::uint8_t> fileLooked;
    // Rows come in runs of one file: the record of the last file number is kept at hand.
    std::uint32_t currentFile = 0;
    SourceFileLines *currentRecord = nullptr;
    bool haveCurrent = false;
    const DwarfAddressRange *lastRange = nullptr; // rows run through one range after another
    // Adds a row for the current registers, unless the address belongs to another unit or to none.
    // The subtraction is unsigned, so one comparison checks both ends: for a range at 0x8000 of
    // length 0x100, address 0x7ffe gives 0xfffffffe, which is outside, and the table is searched
    // again.
    auto emitRow = [&]() {
        if (hasAddressRanges) {
            if (!lastRange || address - lastRange->start >= lastRange->length)
                lastRange = m_addressRanges.find(address);
            if (!lastRange || lastRange->unitOffset != unitOffset)
                return;
        }
        if (!haveCurrent || file != currentFile) {
            if (file >= fileLooked.size()) {
                if (file > unit->fileCount())
                    return; // no such file: an empty path, no row
                // One slot more than there are files, as numbers start at 1. DW_LNE_define_file
                // can add files while the program runs; the vectors then grow here and keep the
                // earlier lookups.
                fileLooked.resize(unit->fileCount() + 1, 0);
                fileRecords.resize(unit->fileCount() + 1, nullptr);
            }
            if (!fileLooked[file]) {
                fileRecords[file] = m_map.fileLines(unit->filePath(file));
                fileLooked[file] = 1;
            }
            currentFile = file;
            currentRecord = fileRecords[file];
            haveCurrent = true;
        }
        if (currentRecord)
            m_map.addLine(currentRecord, line, address);
    };
    // Added as unsigned numbers, so a wild delta from damaged data wraps instead of overflowing a
    // signed integer, which is undefined.
    auto addLine = [&line](std::int32_t delta) {
        line = static_cast<std::int32_t>(static_cast<std::uint32_t>(line) + static_cast<std::uint32_t>(delta));
    };

    // The opcodes are read straight from the bytes: a damaged operand ends the program, as a failed
    // read of the reader would.
    const std::uint8_t *p = program.data() + program.offset();
    const std::uint8_t *const end = program.data() + program.size();
    const bool bigEndian = program.bigEndian();
    std::uint32_t value = 0;
    while (p < end) {
        const std::uint8_t op = *p++;
        // A special opcode moves address and line together and adds a row. With opcode base 13,
        // line base -3, line range 12 and instruction length 2, opcode 75 gives 62: the address
        // grows by 62 / 12 * 2 = 10 and the line by -3 + 62 % 12 = -1.
        if (op >= opcodeBase) {
            std::uint32_t adjusted = op - opcodeBase;
            address += (adjusted / lineRange) * minimumInstructionLength;
            addLine(lineBase + static_cast<std::int32_t>(adjusted % lineRange));
            emitRow();
            continue;
        }
        switch (op) {
        case DW_LNS_copy:
            emitRow();
            break;
        case DW_LNS_advance_pc:
            if (!rawUleb128(p, end, value))
                return;
            address += value * minimumInstructionLength;
            break;
        case DW_LNS_advance_line:
            if (!rawSleb128(p, end, value))
                return;
            addLine(static_cast<std::int32_t>(value));
            break;
        case DW_LNS_set_file:
            if (!rawUleb128(p, end, value))
                return;
            file = value;
            break;
        // The column is not kept, but its operand must be read to reach the next opcode.
        case DW_LNS_set_column:
            if (!rawUleb128(p, end, value))
                return;
            break;
        case DW_LNS_negate_stmt:
        case DW_LNS_set_basic_block:
            break;
        // Moves the address as special opcode 255 would, without touching the line or adding a
        // row. With the numbers used above: (255 - 13) / 12 * 2 = 40.
        case DW_LNS_const_add_pc:
            address += ((255 - opcodeBase) / lineRange) * minimumInstructionLength;
            break;
        // The one advance whose operand is a plain 16-bit number in the byte order of the image,
        // not scaled by the instruction length.
        case DW_LNS_fixed_advance_pc:
            if (end - p < 2)
                return;
            address += bigEndian ? (std::uint32_t(p[0]) << 8 | p[1]) : (std::uint32_t(p[1]) << 8 | p[0]);
            p += 2;
            break;
        case 0: {
            std::uint32_t length = 0;
            if (!rawUleb128(p, end, length) || length > static_cast<std::size_t>(end - p))
                return;
            if (length == 0)
                break;
            ByteReader extended(p, length, program.byteOrder());
            // Steps over the whole operation before it is decoded, so unknown or only partly read
            // ones do not disturb the opcodes that follow.
            p += length;
            std::uint8_t sub = extended.u8();
            // The next sequence starts from fresh registers; the end itself adds no row.
            if (sub == DW_LNE_end_sequence) {
                address = 0;
                file = 1;
                line = 1;
            } else if (sub == DW_LNE_set_address) {
                address = extended.u32();
            } else if (sub == DW_LNE_define_file) {
                std::string_view name = extended.cstring();
                std::uint32_t dirIndex = readUleb128(extended);
                std::uint32_t time = readUleb128(extended);
                std::uint32_t size = readUleb128(extended);
                if (extended.ok() && !name.empty())
                    unit->addFile(dirIndex, time, size, name.data(), compilationDirectory);
            }
            break;
        }
        // The index stays in bounds: 0 has its own case and codes from the opcode base up were
        // taken as special, which leaves 1 to opcodeBase - 1.
        default:
            // Standard opcodes this reader gives no meaning: skipped by their operand count.
            for (std::uint32_t i = 0; i < opcodeLengths[op - 1]; ++i)
                if (!rawUleb128(p, end, value))
                    return;
            break;
        }
    }
}

// Without a function at the address the bounds become the empty range from address to address.
// They are set in both cases, so the callers below can ignore the result.
bool DwarfInformation::functionBounds(std::uint32_t address, DwarfDebuggingInformationEntry *&function,
                                      std::uint32_t &low, std::uint32_t &high) const
{
    function = subprogramAt(address);
    if (!function) {
        low = high = address;
        return false;
    }
    low = function->lowPc();
    high = function->highPc();
    return true;
}

// The line map decides the result: with no line range there, it returns false and leaves both
// names untouched. With a line but no function it returns true with empty names.
bool DwarfInformation::functionAt(std::uint32_t address, QString &name, QString &returnTypeName, Path &file,
                                  int &line, std::uint32_t &start, std::uint32_t &end)
{
    DwarfDebuggingInformationEntry *f = nullptr;
    std::uint32_t low, high;
    functionBounds(address, f, low, high);
    if (!m_map.lineRange(address, low, high, file, line, start, end))
        return false;
    name = QString();
    returnTypeName = QString();
    if (f) {
        name = QString::fromLatin1(f->name());
        // A function without a name still gets a text, and one without a resolvable, named return
        // type is shown as void.
        if (name.isEmpty())
            name = "unknown";
        DwarfAttributeValue type;
        if (f->attribute(DW_AT_type, type, false))
            if (DwarfDebuggingInformationEntry *t = type.referencedEntry(this))
                returnTypeName = QString::fromLatin1(t->name());
        if (returnTypeName.isEmpty())
            returnTypeName = "void";
        // Only the directly reported structure is put in front: `push` in `Stack` becomes
        // `Stack::push`.
        if (DwarfDebuggingInformationEntry *s = f->enclosingStructure())
            name = QString::fromLatin1(s->name()) + "::" + name;
    }
    return true;
}

// The same search as functionAt, for callers that need only the addresses; the file and line found
// are dropped.
bool DwarfInformation::lineRangeAt(std::uint32_t address, std::uint32_t &start, std::uint32_t &end)
{
    DwarfDebuggingInformationEntry *f = nullptr;
    std::uint32_t low, high;
    functionBounds(address, f, low, high);
    Path file;
    int line = 0;
    return m_map.lineRange(address, low, high, file, line, start, end);
}
