// The document interface: loading, saving with backups, Save As, Save Copy As and the read-only
// state.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/BookmarkStore.h"
#include "foundation/FileUtil.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

QString lineEndName(LineEnd end)
{
    return end == LineEnd::CRLF ? QStringLiteral("CR LF") : end == LineEnd::CR ? QStringLiteral("CR")
                                                                                : QStringLiteral("LF");
}

} // namespace

void CodeEdit::showWarning(const QString &text)
{
    emit message(text);
    EditQuestion q;
    q.title = QStringLiteral("Warning");
    q.text = text;
    q.buttons = QStringList{QStringLiteral("OK")};
    q.defaultButton = 0;
    q.escapeButton = 0;
    Edit::ask(q);
}

void CodeEdit::setReadOnly(ModState state, bool force)
{
    if (!force && m_readOnlyState == ReadOnlyView)
        return;
    m_readOnlyState = state;
}

bool CodeEdit::canEdit() const
{
    if (m_readOnlyState == ReadOnlyView)
        return false;
    return options.editReadOnlyFiles || m_readOnlyState != ReadOnlyFile;
}

bool CodeEdit::isSaved() const
{
    return m_onDisk && QFileInfo::exists(m_filePath.path());
}

QString CodeEdit::positionText() const
{
    return QStringLiteral("Ln %1 Col %2").arg(m_caret.line + 1).arg(toDisplayColumn(m_caret).column + 1);
}

bool CodeEdit::close(bool alsoDelete)
{
    if (maybeSave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QFrame::close();
}

void CodeEdit::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

bool CodeEdit::isActionEnabled(int code)
{
    switch (code) {
    case 1: case 28: case 29: case 114: case 115: case 116: case 117:
        return false;
    case 39: case 41:
        return canUndo();
    case 40: case 42:
        return canRedo();
    case 118:
        return m_onDisk && QFileInfo::exists(m_filePath.path());
    case 119:
        return canCheckSyntax();
    default:
        break;
    }
    // The commands that change the text.
    const bool changes = (code >= 7 && code <= 16) || code == 30 || code == 43 || code == 44 || code == 64
                         || code == 65 || (code >= 67 && code <= 70) || (code >= 82 && code <= 93)
                         || code == 103 || (code >= 106 && code <= 111) || code == 113;
    return changes ? canEdit() : true;
}

void CodeEdit::setFilePath(const Path &path, bool onDisk)
{
    m_filePath = path;
    m_filePath.matchCaseOnDisk();
    m_onDisk = onDisk;
    m_parser = nullptr;
    m_syntaxChecker = nullptr;
    setWindowTitle(m_filePath.fileName());
}

bool CodeEdit::load(const Path &path, const QString &encodingName)
{
    m_encodingName = encodingName;
    return load(path);
}

bool CodeEdit::load(const Path &path)
{
    // Everything is read before anything changes, so a failed load leaves the document as it was.
    TextFileContent content;
    QString error;
    // The lines are decoded straight into the list the buffer takes over.
    struct CodeLineSink : TextLineSink
    {
        QList<QCodeLine> lines;
        void reserve(qsizetype n) override { lines.reserve(n); }
        void append(QString &&line) override { lines.emplaceBack(std::move(line)); }
        void clear() override { lines.clear(); }
    } sink;
    if (!readTextFile(path.path(), m_encodingName, content, error, sink)) {
        showWarning(error);
        return false;
    }
    setFilePath(path, true);
    const QFileInfo info(path.path());
    setLastModified(info.lastModified());
    setReadOnly(info.isWritable() ? Writable : ReadOnlyFile, true);
    clearSelection();
    qDeleteAll(m_undoList);
    m_undoList.clear();
    qDeleteAll(m_redoList);
    m_redoList.clear();
    m_savedMarker = 0;
    m_buffer.setLines(std::move(sink.lines));
    m_buffer.setParser(m_buffer.parser());
    // The bookmarks kept for the file mark its lines again.
    if (const BookmarkStore *store = bookmarkStore())
        for (int line : store->bookmarkedLines(path))
            if (line >= 0 && line < lineCount())
                m_buffer.setFlags(line, m_buffer.flags(line) | BookmarkFlag);
    m_savedEncoding = content.encoding;
    m_lineEnd = content.lineEnd;
    m_savedSize = int(qMin<qint64>(content.size, INT_MAX));
    m_savedLineCount = lineCount();
    m_caret = QCodeBufferPosition(qMin(m_caret.line, lineCount() - 1), 0);
    m_topLine = qMin(m_topLine, qMax(lineCount() - 1, 0));
    linesChanged();
    updateText();
    emit finished();
    if (content.latin1Fallback || content.mixedLineEnds) {
        QStringList notes;
        if (content.latin1Fallback)
            notes << QStringLiteral("%1 holds bytes that are not valid %2 text; it was read as ISO-8859-1 and is "
                                    "saved in that encoding.")
                         .arg(path.path(), m_encodingName.isEmpty() ? QStringLiteral("UTF-8") : m_encodingName);
        if (content.mixedLineEnds)
            notes << QStringLiteral("%1 has mixed line ends; it is saved with %2 line ends.")
                         .arg(path.path(), lineEndName(content.lineEnd));
        showWarning(notes.join(QLatin1Char('\n')));
    }
    return true;
}

void CodeEdit::writeTo(QIODevice *device)
{
    QStringList lines;
    lines.reserve(lineCount());
    for (int i = 0; i < lineCount(); ++i)
        lines << m_buffer.textRef(i);
    const QString asked = m_savedEncoding;
    QString encoding = asked;
    const QByteArray bytes = encodeText(lines, encoding, m_lineEnd);
    device->write(bytes);
    m_savedSize = int(qMin<qint64>(bytes.size(), INT_MAX));
    m_savedLineCount = lineCount();
    if (!asked.isEmpty() && encoding != asked) {
        m_savedEncoding = encoding;
        showWarning(QStringLiteral("%1 holds characters that %2 cannot hold; it is saved as %3.")
                        .arg(m_filePath.path(), asked, encoding));
    }
}

bool CodeEdit::writeDocument(const QString &fileName, int backupDepth, bool ownFile)
{
    const int size = m_savedSize, lines = m_savedLineCount;
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    writeTo(&device);
    QString error;
    const bool written = writeTextFileAtomic(fileName, bytes, backupDepth, error);
    if (!written || !ownFile) {
        m_savedSize = size;
        m_savedLineCount = lines;
    }
    if (!written)
        showWarning(error);
    return written;
}

bool CodeEdit::save()
{
    if (!m_onDisk)
        return saveAs();
    while (QFileInfo::exists(m_filePath.path()) && !QFileInfo(m_filePath.path()).isWritable()) {
        EditQuestion q;
        q.title = QStringLiteral("Save of Read-Only File");
        q.text = QStringLiteral("The file ") + m_filePath.path() +
                 QStringLiteral(" cannot be saved because it is write-protected.\n\nYou can either save the file in "
                                "a different location, or you can attempt to remove the write-protection and "
                                "overwrite the file in its current location");
        q.buttons = QStringList{QStringLiteral("Save &As"), QStringLiteral("&Overwrite"), QStringLiteral("&Cancel")};
        q.defaultButton = 0;
        q.escapeButton = 2;
        const int answer = Edit::ask(q);
        if (answer == 0)
            return saveAs();
        if (answer != 1)
            return false;
        toggleReadOnly();
    }
    if (!writeDocument(m_filePath.path(), Edit::backupDepth(), true))
        return false;
    setLastModified(QFileInfo(m_filePath.path()).lastModified());
    m_savedMarker = m_undoList.isEmpty() ? 0 : m_undoList.first()->id();
    setReadOnly(Writable, true);
    updateText();
    emit saved(this);
    emit finished();
    return true;
}

bool CodeEdit::saveTo(const Path &path)
{
    if (!confirmFileWrite(path.path(), QIODevice::WriteOnly))
        return false;
    if (!writeDocument(path.path(), Edit::backupDepth(), true))
        return false;
    setFilePath(path, true);
    setLastModified(QFileInfo(path.path()).lastModified());
    m_savedMarker = m_undoList.isEmpty() ? 0 : m_undoList.first()->id();
    setReadOnly(Writable, true);
    updateText();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool CodeEdit::saveCopyTo(const Path &path)
{
    if (!confirmFileWrite(path.path(), QIODevice::WriteOnly))
        return false;
    // The document's own file is unchanged by a copy: its time stays, or the copy would look like
    // a change made outside.
    if (!writeDocument(path.path(), 0, false))
        return false;
    updateText();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

namespace {

// Asks for a file name until one that is not write-protected is given; empty when cancelled.
QString askWritableName(CodeEdit *edit)
{
    for (;;) {
        EditSaveRequest request;
        request.start = edit->isOnDisk() ? edit->path().path() : QString();
        const QString name = Edit::askSaveName(request);
        if (name.isEmpty())
            return QString();
        const QFileInfo info(name);
        if (!info.exists() || info.isWritable())
            return name;
        EditQuestion q;
        q.title = info.fileName() + QStringLiteral(" read-only");
        q.text = name + QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename.\n");
        q.buttons = QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")};
        q.defaultButton = 0;
        q.escapeButton = 1;
        if (Edit::ask(q) != 0)
            return QString();
    }
}

} // namespace

bool CodeEdit::saveAs()
{
    const QString name = askWritableName(this);
    return !name.isEmpty() && saveTo(Path(name));
}

bool CodeEdit::saveCopyAs()
{
    const QString name = askWritableName(this);
    return !name.isEmpty() && saveCopyTo(Path(name));
}

bool CodeEdit::saveAndClose()
{
    const bool ok = save();
    if (ok)
        deleteLater();
    return ok;
}

void CodeEdit::toggleReadOnly()
{
    const QString name = m_filePath.path();
    if (!m_onDisk || !QFileInfo::exists(name))
        return;
    QFileDevice::Permissions perms = QFile::permissions(name);
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Only the write bits change; execute and read bits stay.
    if (perms & QFileDevice::WriteOwner)
        perms &= ~writeBits;
    else
        perms |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(name, perms);
    updateReadOnly();
    emit finished();
}
