#pragma once

#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/Path.h"

#include <cstdint>
#include <vector>

// An ELF executable with its DWARF information as one load file. The download sections come from the
// program headers; the debugging information is read only when asked for.
class ElfDwarfFile : public LoadFileInterface
{
public:
    // Reads the file (HException from the ELF reader on failure) and, with the flag, its DWARF sections.
    ElfDwarfFile(const Path &file, bool readDebugInformation);
    // The same over file bytes already in memory; `name` names the image in messages.
    ElfDwarfFile(std::vector<std::uint8_t> bytes, const QString &name, bool readDebugInformation);
    ~ElfDwarfFile() override;

    bool hasEntryPoint() const override { return true; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override;
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    ElfDwarfFile *debugFile() override { return this; }
    bool readSections() override;

    ElfImage &elfImage() { return m_image; }
    const ElfImage &elfImage() const { return m_image; }
    DwarfInformation &dwarfInformation() { return m_dwarf; }
    SourceAddressMap &sourceAddressMap() { return m_dwarf.sourceAddressMap(); }
    // The source files of the debugging information, in its order.
    std::vector<Path> sourceFiles() const { return m_dwarf.sourceFiles(); }

private:
    ElfImage m_image;
    DwarfInformation m_dwarf;
};
