#pragma once

#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "foundation/Numbers.h"
#include "ide/windows/targets/KestrunWindow.h"
#include "project/FileType.h"

#include <QStringList>

#include <memory>

class ElfDwarfFile;
class ElfSection;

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

// The read-only listing of an ELF file: a "section NAME" heading, the section's disassembly and an
// empty line for every section the program occupies. A section without file bytes (.bss) gets its
// heading and a note instead.
class ElfDisassemblyCodeEdit : public DisassemblyCodeEdit2
{
public:
    ElfDisassemblyCodeEdit(QWidget *parent, const Path &path);
    ~ElfDisassemblyCodeEdit() override;

    // Reads the file again; failures clear the view, shown in a "Failure" box with showErrors.
    void refresh(bool showErrors);
    bool load(const Path &path) override;

    static constexpr const char *noFileBytesNote = "  (no bytes in the file: the program starts with the section zeroed)";

private:
    std::unique_ptr<LineAddressTable> m_table;
};
