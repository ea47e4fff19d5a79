#pragma once

#include "debuginfo/LoadFileSection.h"

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile;

// The two section lists of a load file: the main list goes to the target through its main memory
// interface, the second list through its second memory interface. The lists own their sections.
class LoadFileSections
{
public:
    using Section = std::unique_ptr<LoadFileSectionInterface>;

    LoadFileSections() = default;
    LoadFileSections(const LoadFileSections &) = delete;
    LoadFileSections &operator=(const LoadFileSections &) = delete;
    virtual ~LoadFileSections();

    std::vector<Section> main;
    std::vector<Section> second;

    // Appends to the main list (or the second one); returns the section, which the list owns.
    LoadFileSectionInterface *addSection(Section section);
    LoadFileSectionInterface *addSecondarySection(Section section);
    std::uint32_t totalSize() const;
    std::uint32_t secondaryTotalSize() const;
    // First section of the main list that holds all of [address, address + length); null when none.
    LoadFileSectionInterface *findSection(std::uint32_t address, std::uint32_t length) const;
    void clearMain();
};

// A program image read from a file: sections and an entry point, whatever the file format.
class LoadFileInterface
{
public:
    LoadFileInterface() = default;
    LoadFileInterface(const LoadFileInterface &) = delete;
    LoadFileInterface &operator=(const LoadFileInterface &) = delete;
    virtual ~LoadFileInterface();

    virtual bool hasEntryPoint() const = 0;
    virtual void setEntryPoint(std::uint32_t address) = 0;
    virtual std::uint32_t entryPoint() const = 0;
    // False when the file carries no addresses of its own (binary images).
    virtual bool hasAddresses() const = 0;
    // Places an image without addresses.
    virtual void setLoadAddress(std::uint32_t address) = 0;
    // The file itself when it carries debug information; null for the formats without it.
    virtual ElfDwarfFile *debugFile() { return nullptr; }
    // Replaces the main list by one section from the lowest to the highest address, gaps filled.
    // Throws HException when the sections span more than maxContiguousSize bytes.
    virtual void makeContiguous(std::uint8_t fill);
    virtual void sortSections();
    virtual bool readSections() = 0;

    ElfDwarfFile *elfDwarfFile() { return debugFile(); }

    // The section lists, read on first use; throws HException "cannot read sections from load file"
    // when the reader fails.
    LoadFileSections &sections();

    static constexpr std::uint64_t maxContiguousSize = 256u * 1024u * 1024u;

protected:
    LoadFileSections m_sections;
    bool m_sectionsRead = false;

private:
    std::vector<std::uint8_t> m_contiguous;
};
