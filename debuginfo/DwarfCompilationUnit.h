#pragma once

#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "foundation/ByteReader.h"
#include "foundation/Path.h"
#include "foundation/Pool.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DwarfInformation;

// The declarations of one abbreviation table, sorted by code, with small codes indexed directly.
// Units whose tables have the same bytes share one.
struct DwarfAbbreviationTable
{
    std::vector<DwarfAbbreviation> abbreviations;
    std::vector<std::uint32_t> index; // by code: index + 1 into abbreviations, 0 for none

    // Reads the table at the start of the span, up to its zero code (or the first damaged field).
    static std::shared_ptr<DwarfAbbreviationTable> read(ByteReader span);
    // The bytes of the table at the start of the span, with its zero code; false when it is damaged
    // or unterminated.
    static bool extent(ByteReader span, std::size_t &length);
    const DwarfAbbreviation *find(std::uint32_t code) const;
};

// One compilation unit of .debug_info: its header, abbreviations and (on first use) its entry tree with
// the sorted tables for lookups by offset, address and name. Entries live in the unit's pool.
// Versions 2 to 4 of the unit header are read; a unit of another version is not valid and is skipped by
// its length.
class DwarfCompilationUnit : public Pool
{
public:
    DwarfCompilationUnit(bool bigEndian, DwarfInformation *owner, std::uint32_t headerOffset);
    explicit DwarfCompilationUnit(bool bigEndian);
    virtual ~DwarfCompilationUnit();
    DwarfCompilationUnit(const DwarfCompilationUnit &) = delete;
    DwarfCompilationUnit &operator=(const DwarfCompilationUnit &) = delete;

    // Header read, version supported and the unit within .debug_info.
    bool isValid() const { return m_valid; }
    // The unit's length field ran past the end of .debug_info.
    bool isTruncated() const { return m_truncated; }
    std::uint32_t offset() const { return m_offset; }
    // .debug_info offset just after the unit (offset + 4 + unit_length).
    std::uint64_t endOffset() const { return m_endOffset; }
    unsigned version() const { return m_version; }
    // A 32-bit header was read whose version the readers do not read (they read 2 to 4).
    bool hasUnreadVersion() const { return m_unreadVersion; }
    std::uint8_t addressSize() const { return m_addressSize; }
    DwarfInformation *owner() const { return m_owner; }
    bool isBigEndian() const { return m_bigEndian; }
    // The unit's bytes, from its header on, in the image's byte order.
    const ByteReader &bytes() const { return m_bytes; }

    DwarfDebuggingInformationEntry *rootEntry();
    DwarfDebuggingInformationEntry *entries();
    bool isDecoded() const { return m_decoded; }

    // The public subprograms and variables (DW_AT_external of their own or through their declaration entry or
    // abstract origin), in the order of the subprogram table and then of the variable table, read
    // from the bytes without building the tree. False, with `out` unchanged, when the unit needs the
    // tree: decoded already, damaged bytes, or references into other units.
    struct PublicEntry
    {
        const char *name;
        std::uint32_t offset;
        bool operator==(const PublicEntry &o) const;
    };
    // The working tables of the scan; a caller that scans many units keeps one, so that their memory
    // is taken once and not again for every unit.
    struct PublicScan
    {
        static constexpr int AttributeCount = 6; // the attributes that decide a public name and its order
        // An entry read in place: its offset, where its attributes start, their declaration, and for a
        // subprogram or variable the index of its values in `captured` (else -1).
        struct Scanned
        {
            std::uint32_t offset;
            std::uint32_t attributes;
            const DwarfAbbreviation *abbreviation;
            std::int32_t captured;
        };
        struct Captured
        {
            struct Value
            {
                const std::uint8_t *data;
                std::uint32_t value;
                std::uint32_t form;
                DwarfAttributeClass cls;
            };
            std::uint32_t found = 0; // a bit per attribute; the values of the others are not set
            Value values[AttributeCount];
        };
        std::vector<Scanned> all; // offset order, as the entry table
        std::vector<Captured> captured;
        std::vector<std::size_t> subprograms, variables;
        std::vector<std::pair<std::uint32_t, std::size_t>> keyed;
        std::vector<PublicEntry> found;
    };
    bool scanPublicEntries(std::vector<PublicEntry> &out, PublicScan *scan = nullptr);
    // Appends a synthetic entry, which the unit then owns; returns its index.
    std::uint32_t addEntry(DwarfDebuggingInformationEntry *entry);

    const DwarfAbbreviation *findAbbreviation(std::uint32_t code) const;
    const std::vector<DwarfAbbreviation> &abbreviations() const;

    const std::vector<DwarfDebuggingInformationEntry *> &entryTable() { entries(); return m_entries; }
    const std::vector<DwarfDebuggingInformationEntry *> &subprograms() { entries(); return m_subprograms; }
    const std::vector<DwarfDebuggingInformationEntry *> &variables() { entries(); return m_variables; }
    const std::vector<DwarfDebuggingInformationEntry *> &namedEntries() { entries(); return m_named; }

    DwarfDebuggingInformationEntry *entryAtOffset(std::uint32_t offset);
    DwarfDebuggingInformationEntry *variableAtAddress(std::uint32_t address);
    DwarfDebuggingInformationEntry *subprogramAt(std::uint32_t address);
    DwarfDebuggingInformationEntry *entryNamedAt(const QString &name, const Path &file, int line);
    DwarfDebuggingInformationEntry *typeNamed(const char *name);
    bool hasFile(const Path &file) const;

    // Line-program data: include folders and file table (file numbers count from 1).
    void addIncludeDirectory(const char *directory) { m_includeDirectories.push_back(directory); }
    const std::vector<const char *> &includeDirectories() const { return m_includeDirectories; }
    void addFile(std::uint32_t directoryIndex, std::uint32_t modificationTime, std::uint32_t length,
                 const char *name, const char *compilationDirectory);
    std::uint32_t fileCount() const { return static_cast<std::uint32_t>(m_files.size()); }
    const Path &filePath(std::uint32_t fileNumber) const;

private:
    struct File
    {
        const char *name;
        QString directory; // null when the name stands alone
        Path path;
    };

    void readHeader();
    // Entries live in the unit's pool; their owner runs their destructors (PoolObject gives no memory back).
    using OwnedEntry = std::unique_ptr<DwarfDebuggingInformationEntry>;
    OwnedEntry makeEntry(const DwarfAbbreviation *abbreviation, ByteReader &cursor, std::uint32_t offset);
    DwarfDebuggingInformationEntry *decodeChain(DwarfDebuggingInformationEntry *parent, int depth);
    void sortTables();

    std::uint32_t m_offset = 0;
    std::uint64_t m_endOffset = 0;
    unsigned m_version = 0;
    std::uint8_t m_addressSize = 0;
    bool m_valid = false;
    bool m_unreadVersion = false;
    bool m_truncated = false;
    ByteReader m_bytes;
    ByteReader m_cursor; // the unit cursor over m_bytes
    DwarfDebuggingInformationEntry *m_firstEntry = nullptr;
    bool m_decoded = false;
    DwarfInformation *m_owner = nullptr;
    bool m_bigEndian = false;

    std::shared_ptr<const DwarfAbbreviationTable> m_abbreviations; // null without a table
    std::vector<OwnedEntry> m_ownedEntries; // every entry of the tables, in any order
    OwnedEntry m_rootEntry;                 // the compile-unit entry read before the tree
    std::vector<DwarfDebuggingInformationEntry *> m_entries;
    std::vector<DwarfDebuggingInformationEntry *> m_subprograms;
    std::vector<std::uint32_t> m_subprogramKeys;
    std::vector<DwarfDebuggingInformationEntry *> m_variables;
    std::vector<std::uint32_t> m_variableKeys;
    std::vector<DwarfDebuggingInformationEntry *> m_named;
    std::vector<const char *> m_includeDirectories;
    std::vector<File> m_files;
};
