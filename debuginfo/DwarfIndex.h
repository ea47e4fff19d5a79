#pragma once

#include "foundation/ByteReader.h"
#include "foundation/Pool.h"

#include <cstdint>
#include <vector>

class DwarfDebuggingInformationEntry;
class DwarfInformation;

struct DwarfPublicName
{
    const char *name;
    std::uint32_t unitOffset;
    std::uint32_t unitLength;
    std::uint32_t entryOffset;
};

// Public names (.debug_pubnames, or built from the units), sorted by name.
class DwarfPublicNameTable : public Pool
{
public:
    explicit DwarfPublicNameTable(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    void read(const ByteReader &section);
    const DwarfPublicName *find(const char *name) const;
    void add(const char *name, std::uint32_t unitOffset, std::uint32_t unitLength, std::uint32_t entryOffset);
    void sort();
    // The records from the first one with that name on (the table is sorted).
    std::vector<DwarfPublicName *>::const_iterator lowerBound(const char *name) const;
    const std::vector<DwarfPublicName *> &names() const { return m_names; }

private:
    bool m_bigEndian;
    std::vector<DwarfPublicName *> m_names;
};

struct DwarfAddressRange
{
    std::uint32_t unitOffset;
    std::uint32_t start;
    std::uint32_t length;
};

// Address ranges of the units (.debug_aranges, or built from the units), sorted by start.
class DwarfAddressRangeTable : public Pool
{
public:
    explicit DwarfAddressRangeTable(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    // With `rvct31Producer` every length is four times the one written.
    void read(bool rvct31Producer, const ByteReader &section);
    const DwarfAddressRange *find(std::uint32_t address) const;
    void add(std::uint32_t unitOffset, std::uint32_t start, std::uint32_t length);
    void sort();
    const std::vector<DwarfAddressRange *> &ranges() const { return m_ranges; }

private:
    bool m_bigEndian;
    std::vector<DwarfAddressRange *> m_ranges;
};

// The function and innermost lexical block at an address, and the variables visible there.
class DwarfScope
{
public:
    explicit DwarfScope(DwarfInformation *information) : m_information(information) {}

    bool find(std::uint32_t address);
    void addParameters(std::vector<DwarfDebuggingInformationEntry *> &list) const;
    void addVisibleVariables(std::vector<DwarfDebuggingInformationEntry *> &list) const;

    DwarfDebuggingInformationEntry *function() const { return m_function; }
    DwarfDebuggingInformationEntry *scope() const { return m_scope; }

private:
    void narrow(std::uint32_t address, DwarfDebuggingInformationEntry *entry, int depth);

    DwarfInformation *m_information;
    DwarfDebuggingInformationEntry *m_function = nullptr;
    DwarfDebuggingInformationEntry *m_scope = nullptr;
};
