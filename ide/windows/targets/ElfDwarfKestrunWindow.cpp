/*
 * Registers the types of ELF files and load files and turns such a file into a disassembly
 * listing. A type's disassemble calls ProgramListingCodeEdit::open with a maker for the right
 * view; open focuses the view the file already has, or makes one and calls refresh. The subclass's
 * fillListing then reads the file and has the main window, found through veskWindow, append lines
 * and addresses. The base editor is given a bare pointer to the table m_table owns, so the two
 * must change in step.
 */
#include "ide/windows/targets/ElfDwarfKestrunWindow.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/LoadFileInterface.h"
#include "debuginfo/LoadFileSection.h"
#include "foundation/HException.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"

namespace {

// SectionAlloc and SectionExecutable are bits of sh_flags and may be combined; SectionNoBits is a
// value of sh_type, so it is compared and not masked.
constexpr std::uint32_t SectionAlloc = 0x2;
constexpr std::uint32_t SectionExecutable = 0x4;
constexpr std::uint32_t SectionNoBits = 8;

} // namespace

ElfDwarfKestrunWindow::ElfDwarfKestrunWindow(const QStringList &executableExtensions)
{
    FileType::registerFileType(fileTypes(), QStringLiteral("o"), new ElfObjectFileType(this));
    for (const QString &extension : executableExtensions)
        FileType::registerFileType(fileTypes(), extension, new ElfExecutableFileType(this));
    for (const LoadFileFileType::Registration &r : LoadFileFileType::registrations())
        FileType::registerFileType(fileTypes(), QString::fromLatin1(r.name),
                                   new LoadFileFileType(this, r.binary, QString::fromLatin1(r.description), r.format));
}

ElfObjectFileType::ElfObjectFileType(FileTypeHandler *handler, const QString &description)
    : FileType(description, false, Disassemble, Disassemble, true, handler)
{
}

bool ElfObjectFileType::disassemble(const Path &path, int)
{
    // The maker can hold the path by reference because open calls it before returning or not at
    // all.
    return ProgramListingCodeEdit::open(handler(), path,
                                        [&path](QWidget *window) { return new ElfDisassemblyCodeEdit(window, path); });
}

ElfExecutableFileType::ElfExecutableFileType(FileTypeHandler *handler)
    : ElfObjectFileType(handler, QStringLiteral("ELF Executable File"))
{
    addOperations(Run);
}

ProgramListingCodeEdit::ProgramListingCodeEdit(QWidget *parent, const Path &path) : DisassemblyCodeEdit2(parent, path)
{
}

ProgramListingCodeEdit::~ProgramListingCodeEdit()
{
    // m_table is destroyed before the base class part, which still has the pointer to it; without
    // this call the base would be left with a pointer to a freed table.
    setListing(nullptr);
}

bool ProgramListingCodeEdit::load(const Path &)
{
    // Reads the view's own path again, whatever path is passed in. A failure shows no box here,
    // only an emptied view.
    refresh(false);
    return true;
}

bool ProgramListingCodeEdit::open(FileTypeHandler *handler, const Path &path,
                                  const std::function<ProgramListingCodeEdit *(QWidget *window)> &make)
{
    auto *window = dynamic_cast<VeskWindow *>(handler);
    if (!window)
        return false;
    // A view that is already open is only brought to the front; its listing is not read again.
    if (CodeEdit *open = window->findCodeEditorByDebugPath(path)) {
        window->focusWindow(open);
        return true;
    }
    ProgramListingCodeEdit *view = make(window);
    view->setAttribute(Qt::WA_DeleteOnClose);
    window->connectCodeEditor(view);
    // When the file cannot be read the user sees the box, and the view is still added, empty.
    view->refresh(true);
    view->setCaption(path.fileName());
    view->setWindowIcon(*iconDocument());
    window->addWindow(view);
    return true;
}

void ProgramListingCodeEdit::refresh(bool showErrors)
{
    // Filled beside the current table, so the view keeps its old listing until the reading has
    // succeeded.
    auto table = std::make_unique<LineAddressTable>();
    QStringList lines;
    try {
        fillListing(lines, *table);
    } catch (const HException &e) {
        if (showErrors)
            askWindowQuestion(nullptr, WindowQuestion::Warning, QStringLiteral("Failure"),
                              QString::fromStdString(e.message()), VeskMessageBox::Ok | VeskMessageBox::Default);
        // The base lets go of the table before it is freed.
        setListing(nullptr);
        m_table.reset();
        clear();
        return;
    }
    // The base gets the new table first, as the move below frees the old one. Moving the owner
    // does not move the table, so the pointer stays valid.
    setListing(table.get());
    m_table = std::move(table);
    setLines(lines);
}

ElfDisassemblyCodeEdit::ElfDisassemblyCodeEdit(QWidget *parent, const Path &path) : ProgramListingCodeEdit(parent, path)
{
}

void ElfDisassemblyCodeEdit::fillListing(QStringList &lines, LineAddressTable &table)
{
    auto *window = dynamic_cast<ElfDwarfKestrunWindow *>(veskWindow);
    ElfDwarfFile file(path(), true);
    const ElfImage &image = file.elfImage();
    for (int i = 0; i < image.sectionCount(); ++i) {
        const ElfSection *section = image.sectionAt(i);
        // Either bit is enough: flags of 0x2 (data) or 0x6 (code) pass the mask 0x6, flags of 0,
        // as debug sections usually have, do not.
        if (!section || !(section->header()->sh_flags & (SectionAlloc | SectionExecutable)))
            continue;
        lines << QStringLiteral("section ") + section->name();
        // Nothing of a section without file bytes is read: it has none.
        if (section->header()->sh_type == SectionNoBits || !section->data())
            lines << QString::fromLatin1(noFileBytesNote);
        else if (window)
            window->disassembleSection(file, *section, lines, table);
        lines << QString();
    }
}

const std::vector<LoadFileFileType::Registration> &LoadFileFileType::registrations()
{
    // The rows live as long as the program and hold string literals, so file types and views can
    // keep the bare format pointer. The extension is not the format: "hex" is read as "ihex",
    // while "lst" is read as "hex".
    static const std::vector<Registration> rows = {
        {"bin", true, "Binary load file", "bin"},
        {"rom", true, "Binary load file", "bin"},
        {"hex", false, "Intel Hex load file", "ihex"},
        {"lst", false, "Hex load file", "hex"},
        // "txt" stays with text files: a TI hex image is opened through its format's reader only.
        {"s19", false, "Motorola S-Record load file", "srec"},
        {"srec", false, "Motorola S-Record load file", "srec"},
    };
    return rows;
}

LoadFileFileType::LoadFileFileType(FileTypeHandler *handler, bool binary, const QString &description,
                                   const char *format)
    : FileType(description, binary, 0xE, 4, true, handler), m_format(format)
{
}

bool LoadFileFileType::open(const Path &path, int extra)
{
    return disassemble(path, extra);
}

bool LoadFileFileType::disassemble(const Path &path, int)
{
    const char *format = m_format;
    ProgramListingCodeEdit::open(handler(), path, [&path, format](QWidget *window) {
        return new LoadFileDisassemblyCodeEdit(window, path, format);
    });
    return true;
}

LoadFileDisassemblyCodeEdit::LoadFileDisassemblyCodeEdit(QWidget *parent, const Path &path, const char *format)
    : ProgramListingCodeEdit(parent, path), m_format(format)
{
}

void LoadFileDisassemblyCodeEdit::fillListing(QStringList &lines, LineAddressTable &table)
{
    auto *disassembler = dynamic_cast<BlockDisassembler *>(veskWindow);
    std::unique_ptr<LoadFileInterface> file(
        ElfDwarfLoadFileFactory::instance().create(path().filePath().toLocal8Bit().constData(), m_format));
    // Thrown so that refresh treats a missing reader like any other failure to read.
    if (!file)
        throw HException("cannot read sections from load file");
    for (const LoadFileSections::Section &section : file->sections().main)
        if (disassembler && section->data() && section->size())
            disassembler->disassembleBlock(section->address(), section->size(), section->data(), lines, table);
}
