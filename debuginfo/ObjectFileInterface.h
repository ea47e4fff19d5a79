#pragma once

#include "foundation/Path.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DwarfDebuggingInformationEntry;
class DwarfInformation;
class ElfDwarfFile;

// A listed item of an object file: a symbol, a section or another addressed item, with its kind, its
// texts and (for ELF symbols, looked up on first request) its source details.
class SymbolInformation
{
public:
    enum Kind : std::uint32_t {
        VariableSymbol = 0x1001,
        SectionSymbol = 0x1002,
        LabelSymbol = 0x1003,
        EquateSymbol = 0x1004,
        FunctionSymbol = 0x1005,
    };

    SymbolInformation(std::uint32_t kind, const QString &name, std::uint32_t address, std::uint32_t size,
                      const QString &typeText, const QString &sectionName, const QString &fileName, int line,
                      bool local);
    virtual ~SymbolInformation();

    virtual std::uint32_t address() const { return m_address; }
    // address + size - 1; address - 1 for an item of size 0.
    virtual std::uint32_t lastAddress() const { return m_lastAddress; }
    virtual std::uint32_t size() const { return m_size; }
    virtual int line() const { return m_line; }
    virtual std::uint32_t kind() const { return m_kind; }
    virtual bool isLocal() const { return m_local; }
    virtual QString addressText() const;
    virtual QString sizeText() const;
    virtual QString startText() const;
    virtual QString endText() const;
    virtual QString rangeText() const;
    virtual QString fileName() const { return m_fileName; }
    virtual QString name() const { return m_name; }
    virtual QString typeText() const { return m_typeText; }
    virtual QString sectionName() const { return m_sectionName; }

protected:
    std::uint32_t m_address;
    std::uint32_t m_size;
    std::uint32_t m_lastAddress;
    int m_line;
    std::uint32_t m_kind;
    bool m_local;
    QString m_fileName;
    QString m_name;
    QString m_typeText;
    QString m_sectionName;
};

// A symbol of an ELF file whose line, file and type come from the file's DWARF information when first
// asked for.
class ELFSymbolInformation : public SymbolInformation
{
public:
    ELFSymbolInformation(std::uint32_t kind, const QString &name, std::uint32_t address, std::uint32_t size,
                         const QString &sectionName, bool local, DwarfInformation *dwarf);

    int line() const override;
    QString fileName() const override;
    QString typeText() const override;

private:
    void loadDetails() const;
    void readDeclaration(DwarfDebuggingInformationEntry *entry) const;

    mutable bool m_detailsLoaded = false;
    DwarfInformation *m_dwarf;
};

// A memory segment of an executable: its linker symbols give start, size and the used part.
class SegmentInformation
{
public:
    SegmentInformation(const QString &name, std::uint32_t start, std::uint32_t size, std::uint32_t usedSize)
        : m_name(name), m_start(start), m_size(size), m_usedSize(usedSize) {}
    virtual ~SegmentInformation() = default;
    virtual QString name() const { return m_name; }
    virtual std::uint32_t start() const { return m_start; }
    virtual std::uint32_t size() const { return m_size; }
    virtual std::uint32_t usedSize() const { return m_usedSize; }

private:
    QString m_name;
    std::uint32_t m_start, m_size, m_usedSize;
};

// A program section of an object file.
class SectionInformation
{
public:
    SectionInformation(const QString &name, std::uint32_t start, std::uint32_t size, bool isData)
        : m_name(name), m_start(start), m_size(size), m_isData(isData) {}
    virtual ~SectionInformation() = default;
    virtual QString name() const { return m_name; }
    virtual std::uint32_t start() const { return m_start; }
    virtual std::uint32_t size() const { return m_size; }
    // Not executable.
    virtual bool isData() const { return m_isData; }

private:
    QString m_name;
    std::uint32_t m_start, m_size;
    bool m_isData;
};

// What an object or executable file contains, whatever its format.
class ObjectFileInterface
{
public:
    virtual ~ObjectFileInterface();
    virtual std::uint32_t codeSize() = 0;
    virtual std::uint32_t dataSize() = 0;
    // Restarts the enumeration; call before the first nextSymbol.
    virtual void rewindSymbols() = 0;
    // The next item, owned by the caller; null at the end. Items stay usable while this object lives.
    virtual std::unique_ptr<SymbolInformation> nextSymbol() = 0;
    // Appends the segments; true when the list is not empty afterwards.
    virtual bool segments(std::vector<std::unique_ptr<SegmentInformation>> &list) = 0;
    virtual bool sections(std::vector<std::unique_ptr<SectionInformation>> &list) = 0;
};

// The object-file interface of an ELF file with DWARF information, opened on first use. A file that is
// not ELF behaves as an empty file; the errors of reading an ELF file reach the first caller.
class ElfDwarfObjectFileInterface : public ObjectFileInterface
{
public:
    explicit ElfDwarfObjectFileInterface(const Path &file);
    ~ElfDwarfObjectFileInterface() override;

    std::uint32_t codeSize() override;
    std::uint32_t dataSize() override;
    void rewindSymbols() override;
    std::unique_ptr<SymbolInformation> nextSymbol() override;
    bool segments(std::vector<std::unique_ptr<SegmentInformation>> &list) override;
    bool sections(std::vector<std::unique_ptr<SectionInformation>> &list) override;
    // The kind of an ELF symbol type (low four bits of st_info); false for types that are not listed.
    virtual bool symbolKind(unsigned elfType, std::uint32_t &kind) const;

    // The opened file, null when the path is not an ELF file.
    ElfDwarfFile *file();

private:
    void open();
    bool listedSection(int index) const;

    Path m_path;
    bool m_opened = false;
    std::unique_ptr<ElfDwarfFile> m_file;
    std::uint32_t m_codeSize = 0;
    std::uint32_t m_dataSize = 0;
    int m_sectionCursor = 0;
    std::size_t m_symbolCursor = 0;
    std::vector<QString> m_sectionNames; // by section index, made once for every symbol of the section
};

// ARM symbol types: 13 (Thumb function) and 15 are listed as function and label.
class ARMElfDwarfObjectFileInterface : public ElfDwarfObjectFileInterface
{
public:
    using ElfDwarfObjectFileInterface::ElfDwarfObjectFileInterface;
    bool symbolKind(unsigned elfType, std::uint32_t &kind) const override;
};
