// Opening files into editors: by file type or content, the typed opens with their one-type rule,
// new editors, the File menu's open commands, untitled documents, the partner header or source,
// and showing a place in a file.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/mainwindow/VeskWindowOpenRules.h"
#include "project/FileType.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskStatusBar.h"

#include "foundation/FileUtil.h"

#include <QFile>
#include <QFileInfo>

namespace {

QPixmap iconOr(const QPixmap &given, QPixmap *(*fallback)())
{
    return given.isNull() ? *fallback() : given;
}

} // namespace

bool VeskWindow::isPlainText(const Path &path)
{
    return isPlainTextFile(path.path());
}

// ---- by type or content

Edit *VeskWindow::openFile(const Path &path, bool addToRecent, Edit::ModState modState)
{
    if (FileType *type = FileType::findByFileName(d->m_fileTypes, path)) {
        type->open(path, 0);
        return findEditor(path);
    }
    if (isPlainText(path))
        return openTextFile(path, addToRecent, modState);
    EditQuestion q;
    q.name = QStringLiteral("open-file-as");
    q.title = QStringLiteral("Open File");
    q.text = QStringLiteral("The file ") + path.path() +
             QStringLiteral(" does not appear to be plain ASCII.  How would you like to open this file?");
    q.buttons = QStringList{QStringLiteral("As &Binary"), QStringLiteral("As &Text"), QStringLiteral("&Cancel")};
    q.defaultButton = 0;
    q.escapeButton = 2;
    switch (Edit::ask(q)) {
    case 0:
        return openBinaryFile(path, addToRecent, modState);
    case 1:
        return openTextFile(path, addToRecent, modState);
    default:
        return nullptr;
    }
}

// ---- typed opens

bool VeskWindow::Private::refuseSecondType(const Path &path, QWidget *existing)
{
    Q_UNUSED(existing);
    EditQuestion q;
    q.name = QStringLiteral("open-one-type");
    q.title = QStringLiteral("Cannot open ") + path.fileName();
    q.text = QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor.");
    q.buttons = QStringList{QStringLiteral("OK")};
    q.defaultButton = 0;
    q.escapeButton = 0;
    Edit::ask(q);
    return false;
}

void VeskWindow::Private::placeNewEditor(QWidget *w, Edit *edit, const QPixmap &icon, Edit::ModState modState,
                                const Path &path, bool addToRecent)
{
    w->setWindowIcon(icon);
    edit->setReadOnly(modState, true);
    q->addWindow(w);
    q->focusWindow(w);
    if (addToRecent)
        q->addRecentFile(path);
}

CodeEdit *VeskWindow::openTextFile(const Path &path, bool addToRecent, Edit::ModState modState, const QString &text,
                                   const QPixmap &icon)
{
    Q_UNUSED(text);
    if (Edit *open = findEditor(path)) {
        auto *w = dynamic_cast<QWidget *>(open);
        if (auto *edit = qobject_cast<CodeEdit *>(w)) {
            focusWindow(edit);
            return edit;
        }
        d->refuseSecondType(path, w);
        return nullptr;
    }
    // An editor showing the debugger's file under another local name becomes its own file's again.
    if (auto *shown = qobject_cast<VeskCodeEdit *>(findCodeEditorByDebugPath(path)))
        shown->setDebugPath(shown->path());
    QString codec;
    if (theProjectSystem && theProjectSystem->hasSolution())
        if (ProjectElement *element = theProjectSystem->findElementByFile(theProjectSystem->root(), path))
            codec = theProjectSystem->getFileCodec(element);
    CodeEdit *edit = newCodeEdit();
    if (!edit->load(path, codec)) {
        delete edit;
        return nullptr;
    }
    QPixmap windowIcon = icon;
    if (windowIcon.isNull())
        if (FileType *type = FileType::findByFileName(d->m_fileTypes, path))
            windowIcon = type->icon();
    // A file that is not plain text and would not be written back byte for byte is shown but kept
    // unchanged, so a save cannot alter it.
    if (modState == Edit::Writable && !isPlainText(path)) {
        QFile file(path.path());
        if (file.open(QIODevice::ReadOnly) && !textRoundTrips(file.readAll(), edit->encodingName()))
            modState = Edit::ReadOnlyView;
    }
    d->placeNewEditor(edit, edit, iconOr(windowIcon, iconDocument), modState, path, addToRecent);
    d->m_editorManager->markBuildMessages(edit);
    return edit;
}

Edit *VeskWindow::openBinaryFile(const Path &path, bool addToRecent, Edit::ModState modState, const QPixmap &icon)
{
    if (Edit *open = findEditor(path)) {
        auto *w = dynamic_cast<QWidget *>(open);
        if (auto *edit = qobject_cast<BinaryEdit *>(w)) {
            focusWindow(edit);
            return edit;
        }
        d->refuseSecondType(path, w);
        return nullptr;
    }
    BinaryEdit *edit = newBinaryEdit();
    if (!edit->load(path)) {
        delete edit;
        return nullptr;
    }
    d->placeNewEditor(edit, edit, iconOr(icon, iconBinaryFile), modState, path, addToRecent);
    return edit;
}

Edit *VeskWindow::openHTMLFile(const Path &path, bool addToRecent, Edit::ModState modState, const QPixmap &icon)
{
    if (Edit *open = findEditor(path)) {
        auto *w = dynamic_cast<QWidget *>(open);
        if (EditorManager::isHTMLEditor(w)) {
            focusWindow(w);
            return open;
        }
        d->refuseSecondType(path, w);
        return nullptr;
    }
    CodeEdit *edit = newHTMLEdit();
    if (!edit->load(path)) {
        delete edit;
        return nullptr;
    }
    d->placeNewEditor(edit, edit, iconOr(icon, iconBinaryFile), modState, path, addToRecent);
    return edit;
}

// ---- new editors

CodeEdit *VeskWindow::newCodeEdit()
{
    CodeEdit *edit = EditorManager::makeCodeEdit(this);
    edit->setAttribute(Qt::WA_DeleteOnClose);
    connectCodeEditor(edit);
    return edit;
}

CodeEdit *VeskWindow::newHTMLEdit()
{
    CodeEdit *edit = new HTMLEdit(this, nullptr, Qt::WindowFlags());
    edit->setAttribute(Qt::WA_DeleteOnClose);
    connectCodeEditor(edit);
    return edit;
}

BinaryEdit *VeskWindow::newBinaryEdit()
{
    auto *edit = new BinaryEdit(this, nullptr, Qt::WindowFlags(), Path());
    edit->setAttribute(Qt::WA_DeleteOnClose);
    QObject *guard = d->docsGuard();
    connect(edit, &BinaryEdit::editorFocused, guard, [this] { editorFocused(); });
    connect(edit, &BinaryEdit::finished, guard, [this, edit] { updateEditInfo(edit); });
    connect(edit, &BinaryEdit::renamed, guard, [this](Edit *e) { editorRenamed(e); });
    connect(edit, &BinaryEdit::saved, guard, [this](Edit *e) { editorSaved(e); });
    return edit;
}

// ---- edit through the file type

void VeskWindow::editFile(const Path &path, bool addToRecent)
{
    FileType *type = FileType::findByFileName(d->m_fileTypes, path);
    if (!type)
        return;
    if (type->edit(path, 0) && addToRecent && type->inRecentFiles())
        addRecentFile(path);
}

bool VeskWindow::edit(FileType *type, const Path &path, int)
{
    if (type && type->isBinary())
        return openBinaryFile(path, true, Edit::Writable, type->icon()) != nullptr;
    return openTextFile(path, true, Edit::Writable, QString(), type ? type->icon() : QPixmap()) != nullptr;
}

// ---- File menu

QStringList VeskWindow::openFileNames(const QString &hint, const QString &fileName, const QString &caption,
                                      const QString &defaultExtension)
{
    FileDialog *dialog = d->m_fileDialog;
    QString start = dialog ? dialog->initialDirectory() : QString();
    if (start.isEmpty())
        start = hint;
    if (start.isEmpty())
        start = installDir();
    if (!dialog)
        return {};
    return dialog->getOpenFileNames(true, false, start, fileName, caption, defaultExtension);
}

void VeskWindow::fileOpenFileClicked()
{
    for (const QString &name : openFileNames(QString(), QString(), QStringLiteral("Open File"), QString()))
        openFile(Path(name), true, Edit::Writable);
}

void VeskWindow::fileOpenTextFileClicked()
{
    for (const QString &name : openFileNames(QString(), QString(), QStringLiteral("Open As Text"), QString()))
        openTextFile(Path(name), true, Edit::Writable);
}

void VeskWindow::fileOpenBinaryFileClicked()
{
    for (const QString &name : openFileNames(QString(), QString(), QStringLiteral("Open As Binary"), QString()))
        openBinaryFile(Path(name), true, Edit::Writable);
}

void VeskWindow::fileOpenHTMLFileClicked()
{
    for (const QString &name : openFileNames(QString(), QString(), QStringLiteral("Open As HTML"), QString()))
        openHTMLFile(Path(name), true, Edit::Writable);
}

void VeskWindow::addRecentFile(const Path &path)
{
    if (!environmentSettings)
        return;
    EnvironmentPropertyValue *list = environmentSettings->value(EnvironmentSetting::RecentFiles);
    EnvironmentPropertyValue *limit = environmentSettings->value(EnvironmentSetting::MaxRecentFiles);
    if (!list)
        return;
    QStringList files = list->stringListValue();
    files.removeAll(path.path());
    files.prepend(path.path());
    const int max = limit ? qMax(1, limit->intValue()) : 4;
    while (files.size() > max)
        files.removeLast();
    list->setValue(files);
}

// ---- untitled documents

CodeEdit *VeskWindow::newUntitledTextFile(const QString &pattern)
{
    CodeEdit *edit = newCodeEdit();
    const QString name = QString(pattern).replace(QStringLiteral("%1"), QString::number(nextUntitledTextNumber()));
    edit->setFilePath(Path(name), false);
    edit->setCaption(name);
    edit->setWindowIcon(*iconDocument());
    addWindow(edit);
    focusWindow(edit);
    updateEditInfo(edit);
    return edit;
}

BinaryEdit *VeskWindow::newUntitledBinaryFile()
{
    BinaryEdit *edit = newBinaryEdit();
    const QString name = QStringLiteral("Binary%1.bin").arg(nextUntitledBinaryNumber());
    edit->setFilePath(Path(name), false);
    edit->setCaption(name);
    edit->setWindowIcon(*iconBinaryFile());
    addWindow(edit);
    focusWindow(edit);
    updateEditInfo(edit);
    return edit;
}

void VeskWindow::newBlankFile()
{
    newUntitledTextFile(QStringLiteral("File%1.txt"));
}

void VeskWindow::pasteNewDocument()
{
    CodeEdit *edit = newUntitledTextFile(QStringLiteral("File%1.txt"));
    edit->paste();
    edit->documentStart();
}

void VeskWindow::cutToNewDocument() { d->selectionToNewDocument(true); }
void VeskWindow::copyToNewDocument() { d->selectionToNewDocument(false); }

void VeskWindow::Private::selectionToNewDocument(bool cut)
{
    CodeEdit *source = dynamic_cast<CodeEdit *>(q->activeEdit(false));
    if (!source)
        source = q->currentEdit(1);
    if (!source || (cut && !source->checkEditable()))
        return;
    // Without a selection the caret's line, as cut and copy take it with automatic selection.
    if (!source->hasSelection()) {
        if (!CodeEdit::autoSelect())
            return;
        const int line = source->caret().line;
        source->setSelection(QCodeBufferPosition(line, 0), line + 1 < source->lineCount()
                                                                ? QCodeBufferPosition(line + 1, 0)
                                                                : QCodeBufferPosition(line, source->buffer().lineLength(line)));
        if (!source->hasSelection())
            return;
    }
    const QString text = source->selectedText();
    if (cut) {
        source->beginTransaction(0, 1);
        source->materializePosition(source->caret());
        source->deleteSelection();
        source->endTransaction(CodeEdit::ClearSelection | CodeEdit::RepaintAll);
    }
    CodeEdit *edit = q->newUntitledTextFile(QStringLiteral("File%1.txt"));
    if (!edit)
        return;
    // As pasted text, so the new document counts as changed and is offered for saving.
    edit->insertPastedText(text);
    edit->documentStart();
}

// ---- places in files

void VeskWindow::locateTextEditor(const QString &fileName, int column, int line)
{
    CodeEdit *edit = openTextFile(Path(fileName), true, Edit::Writable);
    if (!edit)
        return;
    edit->beginTransaction();
    edit->clearSelection();
    if (line > 0) {
        edit->setCaretPosition(qMax(column, 0), line - 1);
        edit->ensureCaretVisible(false);
        if (column < 0)
            edit->textStart();
    }
    edit->endTransaction();
}

void VeskWindow::showSourcePosition(const Path &path, int line, int column, bool centre)
{
    CodeEdit *edit = openTextFile(path, false, Edit::Writable);
    if (!edit)
        return;
    edit->beginTransaction();
    edit->setCaretPosition(column, line);
    if (centre)
        edit->scrollMiddle();
    edit->endTransaction();
}

void VeskWindow::goToHeader()
{
    bool opened = false;
    if (CodeEdit *edit = currentEdit(1)) {
        for (const QString &candidate : partnerFileCandidates(edit->path())) {
            if (QFileInfo::exists(candidate)) {
                opened = openTextFile(Path(candidate), true, Edit::Writable) != nullptr;
                break;
            }
        }
    }
    if (!opened)
        if (VeskStatusBar *bar = d->m_statusBar)
            bar->showMessage(QStringLiteral("Can't find partner header or source file."));
}
