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
    bool scanPublicEntries(std::vector<PublicEntry> &out);
    // Appends a synthetic entry, which the unit then owns; returns its index.
    std::uint32_t addEntry(DwarfDebuggingInformationEntry *entry);

    const DwarfAbbreviation *findAbbreviation(std::uint32_t code) const;
    const std::vector<DwarfAbbreviation> &abbreviations() const { return m_abbreviations; }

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
    void readAbbreviations(ByteReader abbreviations);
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
    bool m_truncated = false;
    ByteReader m_bytes;
    ByteReader m_cursor; // the unit cursor over m_bytes
    DwarfDebuggingInformationEntry *m_firstEntry = nullptr;
    bool m_decoded = false;
    DwarfInformation *m_owner = nullptr;
    bool m_bigEndian = false;

    std::vector<DwarfAbbreviation> m_abbreviations;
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
