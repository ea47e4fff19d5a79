/*
 * Makes the main window's file type objects from registration rows and holds the work that the
 * PDF, HTML and JavaScript types do themselves. A type reaches its window through the handler it
 * was made with, and passes the path on to it. runFile comes from the other side: it finds the
 * type by file name and lets that type do the running.
 */
#include "ide/mainwindow/MainWindowFileTypes.h"

#include "ide/app/HelpDisplay.h"
#include "ide/app/MainWindowRegistrations.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QFile>

#include <cstring>

namespace {

// Gives null when the handler is not a VeskWindow, so view and edit test the result before calling
// the window.
VeskWindow *windowOf(const FileType *type)
{
    return dynamic_cast<VeskWindow *>(type->handler());
}

template <class T>
std::unique_ptr<FileType> make(const FileTypeRow &row, FileTypeHandler *handler)
{
    return std::make_unique<T>(fileTypeDescription(row), row.binary, row.operations, row.defaultOperations, row.recent,
                               handler, row.icon ? row.icon() : nullptr);
}

} // namespace

bool PDFFileType::view(const Path &path, int)
{
    // Opened only to learn whether the file can be read; the viewer gets the path, not this
    // handle.
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    VeskWindow *window = windowOf(this);
    return window && window->pdfViewer(path.path());
}

bool HtmlFileType::view(const Path &path, int)
{
    if (VeskWindow *window = windowOf(this))
        window->showHelpURL(path.path(), QStringList());
    return true;
}

bool HtmlFileType::edit(const Path &path, int)
{
    VeskWindow *window = windowOf(this);
    return window && window->openHTMLFile(path, true, Edit::Writable, QPixmap());
}

bool JavaScriptFileType::run(const Path &path, int)
{
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly)) {
        askWindowQuestion(windowOf(this), WindowQuestion::Critical, QStringLiteral("Error"),
                          QStringLiteral("Can't open '%1' for reading.").arg(path.path()),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return false;
    }
    // Latin-1 turns each byte into one character, so decoding cannot fail whatever the file holds.
    const QString text = QString::fromLatin1(file.readAll());
    file.close();
    VeskScriptSystem::instance().runScript(text, true);
    // True means the text was read and handed over; it says nothing about how the script ended.
    return true;
}

std::unique_ptr<FileType> makeMainWindowFileType(const FileTypeRow &row, FileTypeHandler *handler)
{
    using Maker = std::unique_ptr<FileType> (*)(const FileTypeRow &, FileTypeHandler *);
    // A class with overrides of its own must be listed here under the exact name its row uses. A
    // name not found goes to makePlainFileType, which is not told about the classes of this table.
    static const struct
    {
        const char *className;
        Maker maker;
    } classes[] = {
        {"ProjectFileType", make<ProjectFileType>}, {"PDFFileType", make<PDFFileType>},
        {"HtmlFileType", make<HtmlFileType>},       {"JavaScriptFileType", make<JavaScriptFileType>},
        {"BinaryFileType", make<BinaryFileType>},   {"CFileType", make<CFileType>},
        {"CppFileType", make<CppFileType>},         {"HFileType", make<HFileType>},
        {"AsmFileType", make<AsmFileType>},         {"IncFileType", make<IncFileType>},
        {"VzqFileType", make<VzqFileType>},
    };
    for (const auto &c : classes)
        if (std::strcmp(row.className, c.className) == 0)
            return c.maker(row, handler);
    return makePlainFileType(row, handler);
}

void VeskWindow::runFile(const Path &path)
{
    if (FileType *type = FileType::findByFileName(d->m_fileTypes, path)) {
        type->run(path, 0);
        return;
    }
    askWindowQuestion(this, WindowQuestion::Critical, QStringLiteral("Error"),
                      QStringLiteral("Don't know how to run '%1'.").arg(path.path()),
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

bool VeskWindow::run(FileType *, const Path &, int extra)
{
    return extra != 0;
}

bool VeskWindow::compile(FileType *, const Path &, int extra)
{
    return extra != 0;
}
