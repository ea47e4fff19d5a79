#include "ide/windows/targets/ElfDwarfKestrunWindow.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"

namespace {

constexpr std::uint32_t SectionAlloc = 0x2;
constexpr std::uint32_t SectionExecutable = 0x4;
constexpr std::uint32_t SectionNoBits = 8;

} // namespace

ElfDwarfKestrunWindow::ElfDwarfKestrunWindow(const QStringList &executableExtensions)
{
    FileType::registerFileType(m_fileTypes, QStringLiteral("o"), new ElfObjectFileType(this));
    for (const QString &extension : executableExtensions)
        FileType::registerFileType(m_fileTypes, extension, new ElfExecutableFileType(this));
}

ElfObjectFileType::ElfObjectFileType(FileTypeHandler *handler, const QString &description)
    : FileType(description, false, Disassemble, Disassemble, true, handler)
{
}

bool ElfObjectFileType::disassemble(const Path &path, int)
{
    auto *window = dynamic_cast<VeskWindow *>(handler());
    if (!window)
        return false;
    auto *view = new ElfDisassemblyCodeEdit(window, path);
    view->setAttribute(Qt::WA_DeleteOnClose);
    window->connectCodeEditor(view);
    view->refresh(true);
    view->setCaption(path.fileName());
    view->setWindowIcon(*iconDocument());
    window->addWindow(view);
    return true;
}

ElfExecutableFileType::ElfExecutableFileType(FileTypeHandler *handler)
    : ElfObjectFileType(handler, QStringLiteral("ELF Executable File"))
{
    addOperations(Run);
}

ElfDisassemblyCodeEdit::ElfDisassemblyCodeEdit(QWidget *parent, const Path &path) : DisassemblyCodeEdit2(parent, path)
{
}

ElfDisassemblyCodeEdit::~ElfDisassemblyCodeEdit()
{
    setListing(nullptr);
}

bool ElfDisassemblyCodeEdit::load(const Path &)
{
    refresh(false);
    return true;
}

void ElfDisassemblyCodeEdit::refresh(bool showErrors)
{
    auto *window = dynamic_cast<ElfDwarfKestrunWindow *>(veskWindow);
    auto table = std::make_unique<LineAddressTable>();
    QStringList lines;
    try {
        ElfDwarfFile file(path(), true);
        const ElfImage &image = file.elfImage();
        for (int i = 0; i < image.sectionCount(); ++i) {
            const ElfSection *section = image.sectionAt(i);
            if (!section || !(section->header()->sh_flags & (SectionAlloc | SectionExecutable)))
                continue;
            lines << QStringLiteral("section ") + section->name();
            // Nothing of a section without file bytes is read: it has none.
            if (section->header()->sh_type == SectionNoBits || !section->data())
                lines << QString::fromLatin1(noFileBytesNote);
            else if (window)
                window->disassembleSection(file, *section, lines, *table);
            lines << QString();
        }
    } catch (const HException &e) {
        if (showErrors)
            askWindowQuestion(nullptr, WindowQuestion::Warning, QStringLiteral("Failure"),
                              QString::fromStdString(e.message()), VeskMessageBox::Ok | VeskMessageBox::Default);
        setListing(nullptr);
        m_table.reset();
        clear();
        return;
    }
    setListing(table.get());
    m_table = std::move(table);
    setLines(lines);
}
