#pragma once

#include "foundation/ByteReader.h"

#include <QFile>
#include <QString>

#include <elf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ElfImage;

// Instruction set of a symbol's code.
enum ElfInstructionSet { ElfArmCode = 0, ElfThumbCode = 1, ElfNoCode = 2 };

// One program header with the bytes it describes in the file.
class ElfProgramSegment
{
public:
    ElfProgramSegment(const Elf32_Phdr &header, const std::uint8_t *data)
        : m_header(header), m_data(data) {}

    // Header in host byte order.
    const Elf32_Phdr *header() const { return &m_header; }
    // p_filesz bytes of the file, in the file's byte order (checked to lie inside the file).
    const std::uint8_t *data() const { return m_data; }

private:
    Elf32_Phdr m_header;
    const std::uint8_t *m_data;
};

// One section header with its contents.
class ElfSection
{
public:
    ElfSection(const ElfImage *image, int index, const Elf32_Shdr &header, const std::uint8_t *data)
        : m_image(image), m_index(index), m_header(header), m_data(data) {}
    virtual ~ElfSection() = default;

    // Header in host byte order.
    const Elf32_Shdr *header() const { return &m_header; }
    int index() const { return m_index; }
    // The section's bytes in the file (null for SHT_NOBITS and empty sections); dataSize() of them
    // lie inside the file.
    const std::uint8_t *data() const { return m_data; }
    std::uint32_t dataSize() const { return m_data ? m_header.sh_size : 0; }
    // A bounded reader over the section's bytes in the image's byte order.
    ByteReader reader() const;

    // Name from the section-header string table; empty when the image has none.
    QString name() const;
    // Zero-terminated text at `offset` of this string section (Latin-1); an offset outside the section
    // gives empty text. Throws HException "not a string section" for any other section type.
    QString stringAt(std::uint32_t offset) const;
    QString typeName() const;
    static const char *typeName(std::uint32_t type);
    virtual void dump() const;

private:
    const ElfImage *m_image;
    int m_index;
    Elf32_Shdr m_header;
    const std::uint8_t *m_data;
};

// A symbol-table entry (host byte order) with its demangled name and instruction set. For a Thumb
// function the value in the entry has bit 0 cleared.
class ElfSymbol
{
public:
    QString name;
    int instructionSet = ElfNoCode;
    Elf32_Sym entry{};

    std::uint32_t value() const { return entry.st_value; }
    std::uint32_t size() const { return entry.st_size; }
    unsigned type() const { return ELF32_ST_TYPE(entry.st_info); }
    unsigned binding() const { return ELF32_ST_BIND(entry.st_info); }
    std::uint16_t sectionIndex() const { return entry.st_shndx; }
};
using ElfSymbolEntry = ElfSymbol;

// A 32-bit ELF file read wholly into memory: header, program headers, section headers with a map by
// name, and the symbol table sorted by name and by address. Every offset, size and count of the file is
// checked on loading; a file that breaks them is refused as invalid. Section contents keep the file's
// byte order (isBigEndian / byteOrder); headers and symbols are in host order.
class ElfImage
{
public:
    explicit ElfImage(const QString &fileName = QString());
    ~ElfImage();
    ElfImage(const ElfImage &) = delete;
    ElfImage &operator=(const ElfImage &) = delete;

    // Reads the file; throws HException "cannot open ", "cannot read " or "invalid ELF file: " with the
    // path, or "not a string section".
    void load(const QString &fileName);
    // Reads an image from bytes already in memory (tests, fuzzing); fileName names it in messages.
    void loadFromBytes(std::vector<std::uint8_t> bytes, const QString &fileName);
    void clear();

    // True when the file holds at least 52 bytes starting with the ELF magic. Never throws.
    static bool isElfFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    // Null until an image is loaded.
    const Elf32_Ehdr *header() const { return m_loaded ? &m_header : nullptr; }
    std::uint32_t entryPoint() const { return m_loaded ? m_header.e_entry : 0; }
    bool isBigEndian() const { return m_bigEndian; }
    ByteOrder byteOrder() const { return m_bigEndian ? ByteOrder::Big : ByteOrder::Little; }

    const std::vector<std::unique_ptr<ElfProgramSegment>> &programSegments() const { return m_segments; }

    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    ElfSection *sectionAt(int index) const;
    const Elf32_Shdr *sectionHeader(int index) const;
    ElfSection *findSection(const QString &name) const;
    const std::map<QString, ElfSection *> &sectionMap() const { return m_sectionMap; }
    // The section-header string table, or null.
    ElfSection *sectionNameTable() const;

    // Text of ".strtab" at the offset; empty without a string table.
    QString stringAt(std::uint32_t offset) const;

    ElfSymbol *findSymbol(const QString &name) const;
    // First symbol at the address, or the nearest one below it; null below the first symbol.
    ElfSymbol *findSymbolAt(std::uint32_t address) const;
    // Appends every symbol at the address of findSymbolAt(address); false when there is none.
    bool symbolsAt(std::uint32_t address, std::vector<ElfSymbol *> &out) const;
    const std::vector<ElfSymbol *> &symbolsByName() const { return m_byName; }
    const std::vector<ElfSymbol *> &symbolsByAddress() const { return m_byAddress; }

    // Bytes of the first program segment whose file image holds the address; null when none does.
    // When `available` is given it receives how many bytes follow in that segment.
    const std::uint8_t *imageDataAt(std::uint32_t address, std::uint32_t *available = nullptr) const;

    const std::uint8_t *fileData() const { return m_data; }
    std::size_t fileSize() const { return m_size; }

private:
    void parse();
    void readSymbols();
    [[noreturn]] void invalid() const;

    QString m_fileName;
    // The file's bytes: read into a buffer of their own (not zero-filled first), or handed over.
    std::unique_ptr<std::uint8_t[]> m_fileBytes;
    std::unique_ptr<QFile> m_mappedFile; // holds the mapping m_data points into, when mapped
    std::vector<std::uint8_t> m_givenBytes;
    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_loaded = false;
    bool m_bigEndian = false;
    Elf32_Ehdr m_header{};
    std::vector<std::unique_ptr<ElfProgramSegment>> m_segments;
    std::vector<std::unique_ptr<ElfSection>> m_sections;
    std::map<QString, ElfSection *> m_sectionMap;
    std::vector<ElfSymbol> m_symbolStore; // reserved for the whole table, so records never move
    std::vector<ElfSymbol *> m_byName;
    std::vector<ElfSymbol *> m_byAddress;
    ElfSection *m_stringTable = nullptr;
};
