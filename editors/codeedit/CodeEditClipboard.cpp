// Clipboard commands: cut, copy and paste of the selection, the caret line and the marked lines,
// pastes converted to a string literal, a comment or HTML, the clipboard ring and file insertion.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/ClipboardRingWindow.h"
#include "ui/base/DisplayText.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>

namespace {

std::function<QString(QWidget *)> &insertFileAsker()
{
    static std::function<QString(QWidget *)> asker;
    return asker;
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace

void CodeEdit::setInsertFileAsker(std::function<QString(QWidget *)> asker)
{
    insertFileAsker() = std::move(asker);
}

void CodeEdit::showStatus(const QString &text)
{
    if (m_transactionDepth == 0)
        emit message(text);
}

void CodeEdit::putOnClipboard(const QString &text, bool append)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(append ? clipboard->text() + text : text);
}

void CodeEdit::extendSelectionToLines()
{
    if (!hasSelection())
        return;
    const QCodeBufferRange range = selection();
    const bool anchorFirst = range.anchor == range.begin();
    QCodeBufferPosition begin(range.begin().line, 0);
    QCodeBufferPosition last = range.last();
    if (last.column != 0) {
        // The last line has no next line to reach; its end stands in.
        if (last.line + 1 < lineCount())
            last = QCodeBufferPosition(last.line + 1, 0);
        else
            last = QCodeBufferPosition(last.line, m_buffer.lineLength(last.line));
    }
    if (anchorFirst)
        setSelection(begin, last);
    else
        setSelection(last, begin);
}

void CodeEdit::copySelection(bool append)
{
    if (!hasSelection()) {
        if (s_autoSelect)
            copyLine(append);
        return;
    }
    const QString t = selectedText();
    putOnClipboard(t, append);
    emit textCopied(t);
    showStatus(append ? QStringLiteral("Selection appended to clipboard")
                      : QStringLiteral("Selection copied to clipboard"));
}

void CodeEdit::copyLine(bool append)
{
    if (hasSelection()) {
        extendSelectionToLines();
        copySelection(append);
        return;
    }
    const QString t = m_buffer.textRef(m_caret.line) + QLatin1Char('\n');
    putOnClipboard(t, append);
    emit textCopied(t);
    showStatus(append ? QStringLiteral("Line appended to clipboard") : QStringLiteral("Line copied to clipboard"));
}

void CodeEdit::cutSelection(bool append)
{
    if (!checkEditable())
        return;
    if (!hasSelection()) {
        if (s_autoSelect)
            cutLine(append);
        return;
    }
    beginTransaction(0, 1);
    materializePosition(m_caret);
    const QString t = selectedText();
    putOnClipboard(t, append);
    emit textCut(t);
    deleteSelection();
    endTransaction(ClearSelection | RepaintAll);
    showStatus(QStringLiteral("Selection cut to clipboard"));
}

void CodeEdit::cutLine(bool append)
{
    if (!checkEditable())
        return;
    if (hasSelection()) {
        extendSelectionToLines();
        cutSelection(append);
        return;
    }
    beginTransaction(ClearSelection, 1);
    const int line = m_caret.line;
    const QString t = m_buffer.textRef(line) + QLatin1Char('\n');
    putOnClipboard(t, append);
    emit textCut(t);
    // The last line has no break to take: its text goes and the empty line stays.
    const QCodeBufferPosition end = line + 1 < lineCount() ? QCodeBufferPosition(line + 1, 0)
                                                           : QCodeBufferPosition(line, m_buffer.lineLength(line));
    removeText(QCodeBufferPosition(line, 0), end, true);
    setCaret(QCodeBufferPosition(line, 0), false);
    endTransaction(RepaintAll);
    showStatus(append ? QStringLiteral("Line cut and appended to clipboard") : QStringLiteral("Line cut to clipboard"));
}

void CodeEdit::copyMarkedLines(bool append)
{
    QString t;
    for (int i = 0; i < lineCount(); ++i)
        if (m_buffer.flags(i) & BookmarkFlag)
            t += m_buffer.textRef(i) + QLatin1Char('\n');
    putOnClipboard(t, append);
    emit textCopied(t);
    showStatus(append ? QStringLiteral("Marked lines appended to clipboard")
                      : QStringLiteral("Marked lines copied to clipboard"));
}

void CodeEdit::cutMarkedLines(bool append)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 1);
    clearSelection();
    documentStart();
    QList<int> marked;
    QString t;
    for (int i = 0; i < lineCount(); ++i) {
        if (m_buffer.flags(i) & BookmarkFlag) {
            marked << i;
            t += m_buffer.textRef(i) + QLatin1Char('\n');
            m_buffer.setFlags(i, m_buffer.flags(i) & ~BookmarkFlag);
        }
    }
    for (int k = 0; k < marked.size(); ++k) {
        const int line = marked[k] - k;
        const QCodeBufferPosition end = line + 1 < lineCount() ? QCodeBufferPosition(line + 1, 0)
                                                               : QCodeBufferPosition(line, m_buffer.lineLength(line));
        removeText(QCodeBufferPosition(line, 0), end, true);
    }
    endTransaction(RepaintAll);
    emit textCut(t);
    putOnClipboard(t, append);
    showStatus(QStringLiteral("Marked lines cut to clipboard"));
}

void CodeEdit::pasteText(int code, const QString &text)
{
    recordStep(code);
    if (!checkEditable())
        return;
    beginTransaction(0, 2);
    if (hasSelection())
        deleteSelection();
    if (!text.isEmpty())
        insertTypedText(text);
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showStatus(QStringLiteral("Inserted from the clipboard"));
}

QString CodeEdit::makeString(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString CodeEdit::makeComment(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("*/"), QStringLiteral("**"));
    return QStringLiteral("/*") + t + QStringLiteral("*/");
}

QString CodeEdit::makeHTML(const QString &text)
{
    return escapeHtml(text);
}

void CodeEdit::cut()
{
    recordStep(11);
    cutSelection(false);
}
void CodeEdit::cutAppend()
{
    recordStep(12);
    cutSelection(true);
}
void CodeEdit::cutLines()
{
    recordStep(13);
    cutLine(false);
}
void CodeEdit::cutLinesAppend()
{
    recordStep(14);
    cutLine(true);
}
void CodeEdit::cutMarked()
{
    recordStep(15);
    cutMarkedLines(false);
}
void CodeEdit::cutMarkedAppend()
{
    recordStep(16);
    cutMarkedLines(true);
}
void CodeEdit::copy()
{
    recordStep(17);
    copySelection(false);
}
void CodeEdit::copyAppend()
{
    recordStep(18);
    copySelection(true);
}
void CodeEdit::copyLines()
{
    recordStep(19);
    copyLine(false);
}
void CodeEdit::copyLinesAppend()
{
    recordStep(20);
    copyLine(true);
}
void CodeEdit::copyMarked()
{
    recordStep(21);
    copyMarkedLines(false);
}
void CodeEdit::copyMarkedAppend()
{
    recordStep(22);
    copyMarkedLines(true);
}
void CodeEdit::paste() { pasteText(30, clipboardText()); }
void CodeEdit::pasteAsString() { pasteText(31, makeString(clipboardText())); }
void CodeEdit::pasteAsComment() { pasteText(32, makeComment(clipboardText())); }
void CodeEdit::pasteAsHTML() { pasteText(33, makeHTML(clipboardText())); }

void CodeEdit::pasteAll()
{
    recordStep(34);
    if (!checkEditable())
        return;
    beginTransaction(0, 2);
    if (hasSelection())
        deleteSelection();
    const QString t = clipboardRingWindow ? clipboardRingWindow->allItemsText() : QString();
    if (!t.isEmpty())
        insertTypedText(t);
    endTransaction(RepaintAll);
    if (!t.isEmpty())
        showStatus(QStringLiteral("Inserted from the clipboard ring"));
}

void CodeEdit::cycleClipboardRing()
{
    if (!checkEditable() || !clipboardRingWindow)
        return;
    QString clip = clipboardRingWindow->currentItemText();
    // Without a current clip there is nothing to insert, and the clipboard keeps its text.
    if (clip.isEmpty())
        return;
    beginTransaction(0, 2);
    if (hasSelection() && selectedText() == clip) {
        deleteSelection();
        clipboardRingWindow->selectPreviousItem();
        clip = clipboardRingWindow->currentItemText();
    }
    const QCodeBufferPosition p1 = m_caret;
    insertTypedText(clip);
    putOnClipboard(clip, false);
    setSelection(p1, m_caret);
    endTransaction(RepaintAll);
}

void CodeEdit::insertFile()
{
    if (!checkEditable())
        return;
    const QString name = insertFileAsker() ? insertFileAsker()(this) : QFileDialog::getOpenFileName(this);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showWarning(QStringLiteral("Can't open %1 for reading").arg(name));
        return;
    }
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    file.close();
    const QString text = lines.join(QLatin1Char('\n'));
    beginTransaction(0, 2);
    if (hasSelection())
        deleteSelection();
    if (!text.isEmpty())
        insertTypedText(text);
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showStatus(QStringLiteral("Inserted from file '") + name + QLatin1Char('\''));
}
