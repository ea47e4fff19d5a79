#pragma once

#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "foundation/Numbers.h"
#include "ide/windows/targets/KestrunWindow.h"
#include "project/FileType.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ElfDwarfFile;
class ElfSection;

// The processor's disassembler of raw bytes, without labels or source lines: what the listings of
// program images without debug information use. The processor's main window is one.
class BlockDisassembler
{
public:
    // Appends the listing of size bytes from start to the lines and its lines' addresses to the table.
    virtual void disassembleBlock(std::uint32_t start, std::uint32_t size, const std::uint8_t *data,
                                  QStringList &lines, LineAddressTable &table) = 0;

protected:
    ~BlockDisassembler() = default;
};

// The main window's layer for ELF program files: it registers the types of ELF object files and
// executables, whose disassembly opens a listing of every allocated section; the processor's
// window disassembles the sections.
class ElfDwarfKestrunWindow : public KestrunWindow
{
    Q_OBJECT

public:
    // The extensions of executables, "elf" and "axf" for the ARM window.
    explicit ElfDwarfKestrunWindow(const QStringList &executableExtensions);

    // Appends the section's listing to the lines and its lines' addresses to the table.
    virtual void disassembleSection(ElfDwarfFile &file, const ElfSection &section, QStringList &lines,
                                    LineAddressTable &table) = 0;
};

// ELF object files; their default action opens the disassembly listing.
class ElfObjectFileType : public FileType
{
public:
    explicit ElfObjectFileType(FileTypeHandler *handler, const QString &description = QStringLiteral("ELF Object File"));
    bool disassemble(const Path &path, int extra) override;
};

// ELF executables: the same, and they can be run.
class ElfExecutableFileType : public ElfObjectFileType
{
public:
    explicit ElfExecutableFileType(FileTypeHandler *handler);
};

// A read-only listing of a program file, filled by the subclass; a failure to read the file leaves
// the view empty.
class ProgramListingCodeEdit : public DisassemblyCodeEdit2
{
public:
    ProgramListingCodeEdit(QWidget *parent, const Path &path);
    ~ProgramListingCodeEdit() override;

    // Reads the file again; failures clear the view, shown in a "Failure" box with showErrors.
    void refresh(bool showErrors);
    bool load(const Path &path) override;

    // Makes the view for the file, fills it with failures shown and hands it to the main window.
    static bool open(FileTypeHandler *handler, const Path &path,
                     const std::function<ProgramListingCodeEdit *(QWidget *window)> &make);

protected:
    // The file's listing lines and their addresses; throws HException when it cannot be read.
    virtual void fillListing(QStringList &lines, LineAddressTable &table) = 0;

private:
    std::unique_ptr<LineAddressTable> m_table;
};

// The read-only listing of an ELF file: a "section NAME" heading, the section's disassembly and an
// empty line for every section the program occupies. A section without file bytes (.bss) gets its
// heading and a note instead.
class ElfDisassemblyCodeEdit : public ProgramListingCodeEdit
{
public:
    ElfDisassemblyCodeEdit(QWidget *parent, const Path &path);

    static constexpr const char *noFileBytesNote = "  (no bytes in the file: the program starts with the section zeroed)";

protected:
    void fillListing(QStringList &lines, LineAddressTable &table) override;
};

// Program images without debug information (binary, Intel hex, hex, TI hex, Motorola S-record):
// opening one shows its disassembly listing; its editor is the binary editor or the text editor.
class LoadFileFileType : public FileType
{
public:
    LoadFileFileType(FileTypeHandler *handler, bool binary, const QString &description, const char *format);
    bool open(const Path &path, int extra) override;
    bool disassemble(const Path &path, int extra) override;
    const char *format() const { return m_format; }

    // The names the main window registers ("bin", "rom", "hex", ...), each with its type's
    // binary flag, description and format.
    struct Registration
    {
        const char *name;
        bool binary;
        const char *description;
        const char *format;
    };
    static const std::vector<Registration> &registrations();

private:
    const char *m_format;
};

// The read-only listing of a program image: every section of its main list disassembled at its load
// address, one after the other in section order.
class LoadFileDisassemblyCodeEdit : public ProgramListingCodeEdit
{
public:
    LoadFileDisassemblyCodeEdit(QWidget *parent, const Path &path, const char *format);

    // Reads the file again; a failure clears the view, shown in a "Failure" box with reportErrors.
    void load(bool reportErrors) { refresh(reportErrors); }
    const char *format() const { return m_format; }

protected:
    void fillListing(QStringList &lines, LineAddressTable &table) override;

private:
    const char *m_format;
};
