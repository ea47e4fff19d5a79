// The source editor's HTML formatting, its mini toolbar over a fresh selection, the routing of find
// and replace, dropped files, check-out on edit, trailing blanks on save and its command answers.

#include "editors/veskedit/VeskCodeEdit.h"
#include "editors/veskedit/VeskCodeEditHost.h"

#include "project/ProjectItemFormat.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WidgetStrip.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

namespace {

// Answers false when there are no environment settings or the setting has no value, so the
// features asked for through it stay off in a program without settings.
bool settingOn(EnvironmentSetting setting)
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            return value->boolValue();
    return false;
}

// The local files a drag carries; empty when it carries anything else.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    // URLs that are not local are passed over: a drag with one web address and two files gives the
    // two files.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Rows of the project explorer: dropped here they open their file, never insert their text.
bool isProjectRowDrag(const QMimeData *data)
{
    return data && data->formats().contains(QLatin1String(projectItemFormat));
}

} // namespace

// Works on the selection, or on the word at the caret when nothing is selected. If the tag pair
// stands directly around that text it is taken off, otherwise it is put on; with neither selection
// nor word, an empty pair goes in at the caret.
void VeskCodeEdit::toggleHtmlTag(const QString &tag)
{
    // Both refusals come before beginTransaction(), so no transaction is left open by an early
    // return.
    if (recorderState() == RecorderRecording)
        return;
    if (!checkEditable())
        return;
    const int length = int(tag.size());
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    beginTransaction(0, 23);
    // Kept from before the word is selected and the text edited, because the final caret is worked
    // out from where the user had it.
    const QCodeBufferPosition c0 = caret();
    if (!hasSelection())
        selectWordAtCaret(false);
    if (hasSelection()) {
        QCodeBufferPosition s = selection().begin();
        QCodeBufferPosition e = selection().last();
        const QString &startLine = buffer().textRef(s.line);
        const QString &endLine = buffer().textRef(e.line);
        // The opening tag takes length + 2 characters and the closing one length + 3. For "b" with
        // the selection at columns 3 to 7, columns 0 to 2 must hold the opening tag and 7 to 10
        // the closing one. The column test comes first so that mid() is not asked for a negative
        // start. Both lines are read here, before an edit changes them.
        const bool wrapped = s.column >= length + 2
                             && startLine.mid(s.column - length - 2, length + 2).toLower() == open
                             && endLine.mid(e.column, length + 3).toLower() == close;
        if (wrapped) {
            removeText(QCodeBufferPosition(s.line, s.column - length - 2), s, true);
            // Taking off the opening tag shifts the rest of its line left, so an end on that same
            // line must follow: column 7 becomes 4 for "b". An end on a later line keeps its
            // column.
            if (s.line == e.line)
                e.column -= length + 2;
            removeText(e, QCodeBufferPosition(e.line, e.column + length + 3), true);
            clearSelection();
            // A caret on the start line moves left with the text, from column 5 to 2 for "b";
            // qMax() stops it at the line's start.
            if (c0.line == s.line)
                setCaret(QCodeBufferPosition(c0.line, qMax(0, c0.column - length - 2)));
        } else {
            insertText(s, open, true);
            // The opening tag has pushed a same-line end to the right: with "b" around columns 0
            // to 4, the closing tag goes in at 7.
            if (s.line == e.line)
                e.column += length + 2;
            insertText(e, close, true);
            // Only the start line's text moved; a caret on a later line stays before the closing tag.
            setCaret(c0.line == s.line ? QCodeBufferPosition(c0.line, c0.column + length + 2) : c0);
        }
    } else {
        insertText(caret(), open, true);
        // Read again after the opening tag went in, and restored after the closing one, so that
        // typing continues between the two.
        const QCodeBufferPosition between = caret();
        insertText(between, close, true);
        setCaret(between);
    }
    endTransaction(ClearSelection | RepaintAll);
}

// These commands pass their tags in lower case because toggleHtmlTag() lowers the document's text
// before comparing. A pair written in capitals is therefore recognised and removed as well,
// whereas a capital letter in a tag given here would never match.
void VeskCodeEdit::bold() { toggleHtmlTag(QStringLiteral("b")); }
void VeskCodeEdit::italic() { toggleHtmlTag(QStringLiteral("i")); }
void VeskCodeEdit::underline() { toggleHtmlTag(QStringLiteral("u")); }
void VeskCodeEdit::superscript() { toggleHtmlTag(QStringLiteral("sup")); }
void VeskCodeEdit::subscript() { toggleHtmlTag(QStringLiteral("sub")); }
void VeskCodeEdit::bulletList() { toggleHtmlTag(QStringLiteral("ul")); }
void VeskCodeEdit::numberedList() { toggleHtmlTag(QStringLiteral("ol")); }
void VeskCodeEdit::listItem() { toggleHtmlTag(QStringLiteral("li")); }
void VeskCodeEdit::heading1() { toggleHtmlTag(QStringLiteral("h1")); }
void VeskCodeEdit::heading2() { toggleHtmlTag(QStringLiteral("h2")); }
void VeskCodeEdit::heading3() { toggleHtmlTag(QStringLiteral("h3")); }
void VeskCodeEdit::heading4() { toggleHtmlTag(QStringLiteral("h4")); }
void VeskCodeEdit::heading5() { toggleHtmlTag(QStringLiteral("h5")); }
void VeskCodeEdit::heading6() { toggleHtmlTag(QStringLiteral("h6")); }

void VeskCodeEdit::horizontalLine()
{
    // The selection is dropped first, even when checkEditable() then refuses the edit, so the rule
    // goes in with nothing selected.
    clearSelection();
    if (!checkEditable())
        return;
    beginTransaction(0, 2);
    insertPastedText(QStringLiteral("<hr/>"));
    endTransaction(0);
}

void VeskCodeEdit::preview()
{
    // Takes the text from the editor and not from the file, so edits not yet saved are shown.
    veskCodeEditHost()->previewHtml(text());
}

WidgetStrip *VeskCodeEdit::miniToolbar() const
{
    return m_miniToolbar;
}

void VeskCodeEdit::selectionReleased(const QPoint &globalPosition)
{
    if (!settingOn(EnvironmentSetting::TextEditorMiniToolbar))
        return;
    // The strip of an earlier selection goes before a new one is built, because m_miniToolbar
    // holds just one.
    delete m_miniToolbar;
    auto *strip = new WidgetStrip(this, "mini-toolbar",
                                  Qt::Popup | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    m_miniToolbar = strip;
    strip->setAttribute(Qt::WA_DeleteOnClose);
    strip->setBackgroundRole(QPalette::Midlight);
    strip->setAutoFillBackground(true);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setWindowOpacity(0.2);
    const QCodeBufferRange range = selection();
    const int state = veskCodeEditHost()->runState();
    QList<const char *> names;
    // A selection within one line gets the symbol and search commands, with quick watch and add to
    // watch while a program is running or stopped. One that spans lines gets indent, outdent and
    // comment instead. The three HTML commands follow in both cases.
    if (range.begin().line == range.last().line) {
        if (state == VeskCodeEditHost::Running || state == VeskCodeEditHost::Stopped)
            names << "DebugQuickWatch" << "EditGoToDefinition" << "EditFindNextSelected" << "DebugAddToWatch";
        else
            names << "EditGoToDefinition" << "EditFindNextSelected";
    } else {
        names << "EditIndent" << "EditOutdent" << "EditComment";
    }
    names << "HTMLBold" << "HTMLItalic" << "HTMLUnderline";
    // A name the host has no action for, or whose action is not a VeskAction, is left out without
    // notice.
    for (const char *name : std::as_const(names))
        if (auto *action = qobject_cast<VeskAction *>(veskCodeEditHost()->action(QString::fromLatin1(name)))) {
            action->addTo(strip);
            // The strip's buttons show icons alone; the tip names the command.
            const QList<QToolButton *> buttons = strip->findChildren<QToolButton *>();
            // The button that addTo() has just made is taken to be the last one among the strip's
            // children.
            if (!buttons.isEmpty())
                buttons.last()->setToolTip(action->text());
        }
    strip->finish();
    strip->adjustSize();
    strip->move(globalPosition.x(), globalPosition.y() - 46);
    strip->show();
    // Gives the keyboard back to the editor after the strip is shown.
    setFocus();
}

void VeskCodeEdit::find()
{
    // The base class's own search is used when the setting is off or the host has no find window
    // to show.
    if (!routeToFindWindow(false))
        CodeEdit::find();
}

void VeskCodeEdit::replace()
{
    if (!routeToFindWindow(true))
        CodeEdit::replace();
}

bool VeskCodeEdit::routeToFindWindow(bool replacing)
{
    if (!settingOn(EnvironmentSetting::TextEditorFindUseFindAndReplaceWindow))
        return false;
    const bool spansLines = hasSelection() && selection().begin().line != selection().last().line;
    return veskCodeEditHost()->showFindWindow(replacing, spansLines ? QString() : currentWord());
}

void VeskCodeEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Files are tested first, so a project row that also carries local files counts as a file
    // drag. A row without them is ignored, which makes Qt offer the drag to the parent widgets,
    // and the rest is left to the base class.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else if (isProjectRowDrag(event->mimeData()))
        event->ignore();
    else
        CodeEdit::dragEnterEvent(event);
}

void VeskCodeEdit::dragMoveEvent(QDragMoveEvent *event)
{
    // Has to decide as dragEnterEvent() does, since Qt asks again on each move and the latest
    // answer counts.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else if (isProjectRowDrag(event->mimeData()))
        event->ignore();
    else
        CodeEdit::dragMoveEvent(event);
}

void VeskCodeEdit::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty() && isProjectRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    if (files.isEmpty()) {
        CodeEdit::dropEvent(event);
        return;
    }
    for (const QString &file : files)
        veskCodeEditHost()->openFile(Path(file));
    event->acceptProposedAction();
}

bool VeskCodeEdit::checkEditable()
{
    bool checkOut = false;
    // The order matters: sourceControlCovers() fills checkOut before it is read. When the file
    // exists, is covered, can be checked out and is not yet, the outcome of checkOut() is the
    // answer and the base class is not asked.
    if (path().exists() && veskCodeEditHost()->sourceControlCovers(path(), &checkOut) && checkOut
        && !veskCodeEditHost()->isCheckedOut(path()))
        return veskCodeEditHost()->checkOut(path());
    return CodeEdit::checkEditable();
}

void VeskCodeEdit::writeTo(QIODevice *device)
{
    // Strips the editor's own text before it is written, so the open document changes along with
    // the saved file.
    if (settingOn(EnvironmentSetting::TextEditorDeleteTrailingSpaceOnSave))
        stripTrailingBlanks();
    CodeEdit::writeTo(device);
}

void VeskCodeEdit::stripTrailingBlanks()
{
    // Blanks and tabs only, as sed's [ \t]*$ takes them; other white space stays.
    beginTransaction(0, 3);
    for (int line = 0; line < lineCount(); ++line) {
        const QString &t = buffer().textRef(line);
        int end = int(t.size());
        // For a letter, a blank and a tab, end goes from 3 to 1 and columns 1 to 3 are removed. A
        // line of blanks becomes empty, and a line without trailing blanks causes no edit.
        while (end > 0 && (t[end - 1] == u' ' || t[end - 1] == u'\t'))
            --end;
        if (end < t.size())
            removeText(QCodeBufferPosition(line, end), QCodeBufferPosition(line, int(t.size())), true);
    }
    endTransaction(0);
}

bool VeskCodeEdit::isActionEnabled(int code)
{
    // Codes 28 and 29 are enabled whatever the base class would say; other codes get its answer.
    return code == 28 || code == 29 || CodeEdit::isActionEnabled(code);
}
