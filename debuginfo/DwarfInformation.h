#pragma once

#include "debuginfo/DwarfCallFrameInfo.h"
#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfIndex.h"
#include "debuginfo/DwarfLocationExpressionEvaluator.h"
#include "debuginfo/SourceAddressMap.h"
#include "foundation/ByteReader.h"
#include "foundation/Path.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;
class ElfImage;

// The .debug_* sections of one image, as spans in the image's byte order; an absent section is empty.
struct DwarfSections
{
    ByteReader info, abbrev, str, line, loc, frame, pubnames, aranges, ranges;
    bool hasLoc = false, hasFrame = false, hasPubnames = false, hasAranges = false, hasRanges = false;
    ByteReader comment; // .comment, for the producer tests
};

// Everything read from the debugging sections of one image: source rows, units and entries, indexes,
// call-frame information and location lists.
class DwarfInformation
{
public:
    explicit DwarfInformation(bool bigEndian);
    ~DwarfInformation();
    DwarfInformation(const DwarfInformation &) = delete;
    DwarfInformation &operator=(const DwarfInformation &) = delete;

    // Reads the debugging sections of the image. Called once.
    void load(const ElfImage &image);
    // The same over sections found elsewhere (tests, fuzzing); the spans must outlive this object.
    void load(const DwarfSections &sections);

    SourceAddressMap &sourceAddressMap() { return m_map; }
    const SourceAddressMap &sourceAddressMap() const { return m_map; }
    bool isBigEndian() const { return m_bigEndian; }

    const ByteReader &infoSection() const { return m_info; }
    const ByteReader &abbrevSection() const { return m_abbrev; }
    const ByteReader &strSection() const { return m_str; }
    const ByteReader &lineSection() const { return m_line; }
    // The abbreviation table at that offset of .debug_abbrev, shared by the units whose tables have
    // the same bytes.
    std::shared_ptr<const DwarfAbbreviationTable> abbreviationTable(std::uint32_t offset);
    // Where the units keep the root entries they read before decoding their trees.
    PoolArena *rootEntryArena() { return m_rootEntries.arena(); }

    const std::vector<DwarfCompilationUnit *> &units() const { return m_units; }
    DwarfCallFrameInfo &callFrameInfo() { return m_callFrames; }
    const DwarfLocationLists &locationLists() const { return m_locationLists; }
    DwarfPublicNameTable &publicNames() { return m_publicNames; }
    DwarfAddressRangeTable &addressRanges() { return m_addressRanges; }

    // Every source file named by the line programs, in unit and file-table order, each once.
    std::vector<Path> sourceFiles() const;

    DwarfDebuggingInformationEntry *entryAtInfoOffset(std::uint32_t offset) const;
    DwarfCompilationUnit *unitAtOffset(std::uint32_t headerOffset) const;

    void readLineProgram(bool hasAddressRanges, DwarfCompilationUnit *unit);
    bool functionAt(std::uint32_t address, QString &name, QString &returnTypeName, Path &file, int &line,
                    std::uint32_t &start, std::uint32_t &end);
    bool lineRangeAt(std::uint32_t address, std::uint32_t &start, std::uint32_t &end);

    DwarfDebuggingInformationEntry *subprogramAt(std::uint32_t address) const;
    DwarfDebuggingInformationEntry *variableAtAddress(std::uint32_t address) const;
    DwarfDebuggingInformationEntry *entryForName(const QStringList &components);
    DwarfDebuggingInformationEntry *entryNamedAt(const QString &name, const Path &file, int line) const;
    DwarfDebuggingInformationEntry *typeNamed(const char *name) const;
    void addUnitRange(DwarfCompilationUnit *unit);
    void addUnitPublicNames(DwarfCompilationUnit *unit);
    // The public names that addUnitPublicNames takes from the unit.
    std::vector<DwarfCompilationUnit::PublicEntry> unitPublicNames(DwarfCompilationUnit *unit) const;

private:
    bool functionBounds(std::uint32_t address, DwarfDebuggingInformationEntry *&function, std::uint32_t &low,
                        std::uint32_t &high) const;
    DwarfDebuggingInformationEntry *entryOfRecord(std::uint32_t unitOffset, std::uint32_t entryOffset) const;

    SourceAddressMap m_map;
    ByteReader m_str, m_abbrev, m_info, m_line;
    Pool m_rootEntries; // before the units, which own the entries in it
    // Tables read so far, by their bytes (which stay in the section).
    std::unordered_map<std::string_view, std::shared_ptr<const DwarfAbbreviationTable>> m_abbreviationTables;
    mutable DwarfCompilationUnit::PublicScan m_publicScan; // kept for the scans of all units
    std::vector<std::unique_ptr<DwarfCompilationUnit>> m_ownedUnits;
    std::vector<DwarfCompilationUnit *> m_units; // the same, sorted by header offset
    DwarfCallFrameInfo m_callFrames;
    DwarfLocationLists m_locationLists;
    DwarfPublicNameTable m_publicNames;
    DwarfAddressRangeTable m_addressRanges;
    std::vector<std::uint32_t> m_ranges; // .debug_ranges is not used
    bool m_bigEndian;
    bool m_loaded = false;
};
