#include "debuginfo/ElfDwarfFile.h"

#include "debuginfo/LoadFileSection.h"

// The image is a member before the DWARF information, so its byte order is known when that is made.
ElfDwarfFile::ElfDwarfFile(const Path &file, bool readDebugInformation)
    : m_image(file.path()), m_dwarf(m_image.isBigEndian())
{
    if (readDebugInformation)
        m_dwarf.load(m_image);
}

ElfDwarfFile::ElfDwarfFile(std::vector<std::uint8_t> bytes, const QString &name, bool readDebugInformation)
    : m_image(), m_dwarf((m_image.loadFromBytes(std::move(bytes), name), m_image.isBigEndian()))
{
    if (readDebugInformation)
        m_dwarf.load(m_image);
}

ElfDwarfFile::~ElfDwarfFile() = default;

std::uint32_t ElfDwarfFile::entryPoint() const
{
    return m_image.entryPoint();
}

bool ElfDwarfFile::readSections()
{
    for (const auto &segment : m_image.programSegments()) {
        const Elf32_Phdr *h = segment->header();
        if (h->p_filesz == 0)
            continue;
        m_sections.addSection(std::make_unique<StandardLoadFileSection>("", h->p_paddr, h->p_filesz, segment->data()));
    }
    return true;
}
