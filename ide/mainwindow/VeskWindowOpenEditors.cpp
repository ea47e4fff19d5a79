// Opening files in the memory-map editor and the register datasheet view, and the file types that
// lead memory-map and section-placement files to the editor.

#include "ide/mainwindow/MemoryMapFileType.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/datasheet/DatasheetView.h"
#include "editors/memorymap/MemoryMapEdit.h"
#include "ui/base/EmbeddedIcons.h"

MemoryMapFileType::MemoryMapFileType(bool showAddresses, FileTypeHandler *handler)
    : FileType(QString(), false, FileType::Edit, FileType::Edit, true, handler), m_showAddresses(showAddresses)
{
}

bool MemoryMapFileType::open(const Path &path, int)
{
    auto *window = dynamic_cast<VeskWindow *>(handler());
    return window && window->d->openMemoryMapFile(path, m_showAddresses);
}

bool MemoryMapFileType::edit(const Path &path, int extra)
{
    return open(path, extra);
}

void VeskWindow::Private::registerMemoryMapFileTypes()
{
    FileType::registerFileType(m_fileTypes, QStringLiteral("Board_Memory_Definition_File"),
                               new MemoryMapFileType(true, q));
    FileType::registerFileType(m_fileTypes, QStringLiteral("Linker_Placement_File"),
                               new MemoryMapFileType(false, q));
}

bool VeskWindow::Private::openMemoryMapFile(const Path &path, bool showAddresses)
{
    if (Edit *open = q->findEditor(path)) {
        auto *w = dynamic_cast<QWidget *>(open);
        if (!qobject_cast<MemoryMapEdit *>(w))
            refuseSecondType(path, w);
        q->focusWindow(w);
        return false;
    }
    auto *edit = new MemoryMapEdit(q, nullptr, Qt::WindowFlags(), showAddresses);
    edit->setAttribute(Qt::WA_DeleteOnClose);
    const bool opened = edit->load(path);
    edit->setWindowIcon(*iconDownloadPackages());
    QObject *guard = docsGuard();
    connect(edit, &MemoryMapEdit::editorFocused, guard, [this] { q->editorFocused(); });
    connect(edit, &MemoryMapEdit::finished, guard, [this, edit] { q->updateEditInfo(edit); });
    connect(edit, &MemoryMapEdit::renamed, guard, [this](Edit *e) { q->editorRenamed(e); });
    connect(edit, &MemoryMapEdit::saved, guard, [this](Edit *e) { q->editorSaved(e); });
    // A file that does not load still shows its (empty) editor, but is not a recent file.
    q->addWindow(edit);
    q->focusWindow(edit);
    q->updateEditInfo(edit);
    if (opened)
        q->addRecentFile(path);
    return opened;
}

Edit *VeskWindow::openDatasheetFile(const Path &path, bool addToRecent, const QPixmap &icon)
{
    if (Edit *open = findEditor(path)) {
        d->refuseSecondType(path, dynamic_cast<QWidget *>(open));
        return nullptr;
    }
    // Datasheet views are not among the editors; a file still has one view.
    for (QWidget *w : d->m_editorManager->descendants(EditorManager::Kind::Datasheet)) {
        auto *shown = qobject_cast<DatasheetView *>(w);
        if (shown && shown->path() == path) {
            focusWindow(shown);
            return shown;
        }
    }
    auto *view = new DatasheetView(this, nullptr, Qt::WindowFlags());
    view->setAttribute(Qt::WA_DeleteOnClose);
    if (!view->load(path)) {
        delete view;
        return nullptr;
    }
    view->setCaption(path.fileName());
    view->setWindowIcon(icon.isNull() ? *iconBinaryFile() : icon);
    addWindow(view);
    focusWindow(view);
    if (addToRecent)
        addRecentFile(path);
    return view;
}
