// Find, replace and mark: one line-by-line find operation and the commands built on it. Options
// are read from the find settings each time a command runs.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/BookmarkStore.h"
#include "editors/codeedit/CodeEditFindDialog.h"
#include "foundation/SearchText.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

namespace {

struct FindOptions
{
    QString find;
    QString replace;
    bool wholeWord = false;
    bool matchCase = false;
    bool regExp = false;
    bool searchUp = false;
};

FindOptions currentFindOptions()
{
    FindOptions o;
    if (environmentSettings)
        environmentSettings->getFindOptions(o.find, o.replace, o.wholeWord, o.matchCase, o.regExp, o.searchUp);
    return o;
}

bool findSettingOn(EnvironmentSetting setting)
{
    const EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(setting) : nullptr;
    return v && v->boolValue();
}

QString occurrencesText(int count, const char *done)
{
    if (count == 1)
        return QStringLiteral("1 occurrence has been %1.").arg(QLatin1String(done));
    return QStringLiteral("%1 occurrences have been %2.").arg(count).arg(QLatin1String(done));
}

} // namespace

bool CodeEdit::find(QCodeBufferPosition, const QString &text, bool regExp, bool wholeWord, bool matchCase,
                    bool backward, bool interactive, bool wrap)
{
    const int count = lineCount();
    int line = m_caret.line;
    int column = m_caret.column;
    if (hasSelection())
        column = selection().begin().column + (backward ? -1 : 1);
    if (line > count)
        line = count;
    // Backward from past the last line would never come back to its first line.
    if (backward && line >= count && count > 0) {
        line = count - 1;
        column = m_buffer.lineLength(line);
    }
    const int firstLine = line;
    bool wrapped = false;
    if (interactive)
        emit message(QStringLiteral("Ready"));
    m_lastSearchExpression = makeSearchRegExp(text, regExp, matchCase);

    bool found = false;
    int index = -1;
    QString matched;
    QRegularExpressionMatch match;
    while (count > 0) {
        if (column > -1 && line >= 0 && line < count) {
            index = findText(m_lastSearchExpression, m_buffer.textRef(line), column, !backward, wholeWord, matched,
                             &match);
            if (index >= 0) {
                found = true;
                break;
            }
        }
        if (wrapped && line == firstLine)
            break;
        if (backward) {
            if (line == 0) {
                if (!wrap)
                    return false;
                line = count - 1;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the start of file"));
            } else {
                --line;
            }
            column = m_buffer.lineLength(line);
        } else {
            if (line == count) {
                if (!wrap)
                    return false;
                line = 0;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the end of file"));
            } else {
                ++line;
            }
            column = 0;
        }
    }

    if (found) {
        m_lastSearchMatch = match;
        const QCodeBufferPosition end(line, index + int(matched.size()));
        setSelection(QCodeBufferPosition(line, index), end);
        setCaret(end, false);
        return true;
    }
    if (interactive) {
        EditQuestion q;
        q.title = QStringLiteral("Find");
        q.text = QStringLiteral("Cannot find the string '%1'").arg(text);
        q.buttons = QStringList{QStringLiteral("OK")};
        q.defaultButton = 0;
        q.escapeButton = 0;
        Edit::ask(q);
    }
    return false;
}

void CodeEdit::findNext()
{
    const FindOptions o = currentFindOptions();
    beginTransaction(0, 0);
    find(m_caret, o.find, o.regExp, o.wholeWord, o.matchCase, false, true, true);
    endTransaction(RepaintAll);
}

void CodeEdit::findPrev()
{
    const FindOptions o = currentFindOptions();
    beginTransaction(0, 0);
    find(m_caret, o.find, o.regExp, o.wholeWord, o.matchCase, true, true, true);
    endTransaction(RepaintAll);
}

void CodeEdit::findAgain()
{
    const FindOptions o = currentFindOptions();
    beginTransaction(0, 0);
    const bool found = find(m_caret, o.find, o.regExp, o.wholeWord, o.matchCase, o.searchUp, true, true);
    endTransaction(RepaintAll);
    if (found && !findSettingOn(EnvironmentSetting::TextEditorFindKeepFindDialogOpen) && m_findDialog &&
        !m_findDialog->isExpanded())
        m_findDialog->hide();
}

void CodeEdit::findNextSelected()
{
    if (!hasSelection())
        selectWordAtCaret(true);
    if (!hasSelection())
        return;
    const QString t = selectedText();
    find(m_caret, t, false, false, true, false, true, true);
    if (environmentSettings)
        addToHistory(environmentSettings->value(EnvironmentSetting::TextEditorFindHistory), t, false);
}

void CodeEdit::findPrevSelected()
{
    if (!hasSelection())
        selectWordAtCaret(true);
    if (!hasSelection())
        return;
    const QString t = selectedText();
    find(m_caret, t, false, false, true, true, true, true);
    if (environmentSettings)
        addToHistory(environmentSettings->value(EnvironmentSetting::TextEditorFindHistory), t, false);
}

void CodeEdit::replaceNext()
{
    const FindOptions o = currentFindOptions();
    if (hasSelection()) {
        QString replacement = o.replace;
        if (o.regExp)
            expandBackReferences(m_lastSearchMatch, replacement);
        const QCodeBufferRange range = selection();
        const QCodeBufferPosition begin = range.begin();
        const QCodeBufferPosition last = range.last();
        if (begin.line == last.line) {
            replaceText(begin, selectedText(), replacement, true);
        } else {
            beginTransaction(0, 0);
            removeText(begin, last, true);
            insertText(begin, replacement, true);
            endTransaction(0);
        }
        clearSelection();
    }
    beginTransaction(0, 0);
    find(m_caret, o.find, o.regExp, o.wholeWord, o.matchCase, o.searchUp, true, true);
    endTransaction(RepaintAll);
}

QCodeBufferRange CodeEdit::findScope() const
{
    if (m_findDialog && m_findDialog->isSelectionScope() && hasSelection()) {
        const QCodeBufferRange range = selection();
        return QCodeBufferRange(range.begin(), range.last());
    }
    const int last = qMax(lineCount() - 1, 0);
    return QCodeBufferRange(QCodeBufferPosition(0, 0), QCodeBufferPosition(last, m_buffer.lineLength(last)));
}

void CodeEdit::replaceAll()
{
    const FindOptions o = currentFindOptions();
    const QRegularExpression re = makeSearchRegExp(o.find, o.regExp, o.matchCase);
    if (re.pattern().isEmpty())
        return;
    if (!checkEditable()) {
        emit message(QStringLiteral("The document is read-only; nothing has been replaced."));
        return;
    }
    const bool selectionScope = m_findDialog && m_findDialog->isSelectionScope() && hasSelection();
    const QCodeBufferRange scope = findScope();
    const QCodeBufferPosition first = scope.begin();
    const QCodeBufferPosition last = scope.last();
    // The selection keeps its direction, so extending it goes on from its anchor.
    const bool anchorAtEnd = selectionScope && selection().end < selection().anchor;

    beginTransaction(0, 0);
    int count = 0;
    // Matches are looked for in each line as it was before this command, so an anchored or
    // emptying replacement moves on after its match; lineShift and columnShift place the old
    // positions in the edited text.
    int lineShift = 0;
    QCodeBufferPosition newLast = last;
    bool stop = false;
    for (int line = first.line; line <= last.line && !stop; ++line) {
        const QString original = m_buffer.textRef(line + lineShift);
        int column = line == first.line ? first.column : 0;
        int currentLine = line + lineShift;
        int columnShift = 0;
        for (;;) {
            QString matched;
            QRegularExpressionMatch match;
            const int index = findText(re, original, column, true, o.wholeWord, matched, &match);
            if (index < 0)
                break;
            const int matchEnd = index + int(matched.size());
            if (line == last.line && (index > last.column || matchEnd > last.column)) {
                stop = true;
                break;
            }
            QString replacement = o.replace;
            if (o.regExp)
                expandBackReferences(match, replacement);
            const QCodeBufferPosition at(currentLine, index + columnShift);
            replaceText(at, matched, replacement, true);
            ++count;
            const QCodeBufferPosition end = QCodeBuffer::endOfText(at, replacement);
            currentLine = end.line;
            columnShift = end.column - matchEnd;
            column = matchEnd;
        }
        if (line == last.line)
            newLast = QCodeBufferPosition(currentLine, last.column + columnShift);
        lineShift = currentLine - line;
    }
    if (selectionScope) {
        if (anchorAtEnd)
            setSelection(newLast, first);
        else
            setSelection(first, newLast);
        endTransaction(RepaintAll);
    } else {
        endTransaction(RepaintAll | ClearSelection);
    }
    emit message(occurrencesText(count, "replaced"));
}

void CodeEdit::markAll()
{
    const FindOptions o = currentFindOptions();
    const QRegularExpression re = makeSearchRegExp(o.find, o.regExp, o.matchCase);
    if (re.pattern().isEmpty())
        return;
    const QCodeBufferRange scope = findScope();
    const QCodeBufferPosition first = scope.begin();
    const QCodeBufferPosition last = scope.last();
    beginTransaction(0, 0);
    int count = 0;
    for (int line = first.line; line <= last.line && line < lineCount(); ++line) {
        QString matched;
        const int index = findText(re, m_buffer.textRef(line), line == first.line ? first.column : 0, true,
                                   o.wholeWord, matched);
        if (index < 0)
            continue;
        if (line != last.line || index + int(matched.size()) <= last.column) {
            markFoundLine(line);
            ++count;
        }
    }
    endTransaction(RepaintAll);
    emit message(occurrencesText(count, "marked"));
}

void CodeEdit::markFoundLine(int line)
{
    setBookmark(line);
    if (BookmarkStore *store = bookmarkStore(); store && !path().isEmpty())
        store->bookmarkAdded(path(), line, -1);
}

void CodeEdit::find()
{
    runFindDialog(0);
}

void CodeEdit::replace()
{
    runFindDialog(1);
}

void CodeEdit::runFindDialog(int mode)
{
    auto *dialog = new CodeEditFindDialog(this, mode, this, "find-dialog", true,
                                          Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowCloseButtonHint);
    m_findDialog = dialog;
    connect(dialog, qOverload<>(&CodeEditFindDialog::find), this, &CodeEdit::findAgain);
    connect(dialog, &CodeEditFindDialog::replace, this, &CodeEdit::replaceNext);
    connect(dialog, &CodeEditFindDialog::markAll, this, &CodeEdit::markAll);
    connect(dialog, &CodeEditFindDialog::replaceAll, this, &CodeEdit::replaceAll);
    dialog->show();
    dialog->activateWindow();
    dialog->setFocus();
    dialog->focusFindText();
    dialog->exec();
    delete dialog;
    m_findDialog = nullptr;
}
