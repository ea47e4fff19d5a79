// The keystroke recorder that all editors share: commands and typed text recorded as codes and
// replayed in one editor.

#include "editors/codeedit/CodeEdit.h"

#include <QMetaMethod>

int CodeEdit::s_recorderState = CodeEdit::RecorderIdle;
QList<CodeEdit::RecordedStep> CodeEdit::s_recording;

namespace {

struct RecordedCommand
{
    int code;
    const char *slot;
};

// Replay codes and the command slots they run. Codes not listed are skipped.
const RecordedCommand recordedCommands[] = {
    {7, "deleteBack()"},
    {8, "deleteForward()"},
    {9, "deleteWordLeft()"},
    {10, "deleteWordRight()"},
    {11, "cut()"},
    {12, "cutAppend()"},
    {13, "cutLines()"},
    {14, "cutLinesAppend()"},
    {15, "cutMarked()"},
    {16, "cutMarkedAppend()"},
    {17, "copy()"},
    {18, "copyAppend()"},
    {19, "copyLines()"},
    {20, "copyLinesAppend()"},
    {21, "copyMarked()"},
    {22, "copyMarkedAppend()"},
    {30, "paste()"},
    {31, "pasteAsString()"},
    {32, "pasteAsComment()"},
    {33, "pasteAsHTML()"},
    {34, "pasteAll()"},
    {35, "topOfWindow()"},
    {36, "topOfWindowExtend()"},
    {37, "bottomOfWindow()"},
    {38, "bottomOfWindowExtend()"},
    {39, "undo()"},
    {40, "redo()"},
    {41, "undoAll()"},
    {42, "redoAll()"},
    {43, "enter()"},
    {44, "breakLine()"},
    {45, "downLine()"},
    {46, "charLeft()"},
    {47, "charLeftExtend()"},
    {48, "charRight()"},
    {49, "charRightExtend()"},
    {50, "wordLeft()"},
    {51, "wordLeftExtend()"},
    {52, "wordRight()"},
    {53, "wordRightExtend()"},
    {54, "lineUp()"},
    {55, "lineUpExtend()"},
    {56, "lineUpChunk()"},
    {57, "lineDown()"},
    {58, "lineDownExtend()"},
    {59, "lineDownChunk()"},
    {60, "lineStart()"},
    {61, "lineStartExtend()"},
    {62, "lineEnd()"},
    {63, "lineEndExtend()"},
    {64, "lineIndent()"},
    {65, "lineOutdent()"},
    {66, "lineNextEnd()"},
    {67, "commentSelection()"},
    {68, "uncommentSelection()"},
    {69, "sortAscending()"},
    {70, "sortDescending()"},
    {71, "pageUp()"},
    {72, "pageUpExtend()"},
    {73, "pageDown()"},
    {74, "pageDownExtend()"},
    {75, "documentStart()"},
    {76, "documentStartExtend()"},
    {77, "documentEndExtend()"},
    {78, "documentEnd()"},
    {79, "selectAll()"},
    {80, "selectLine()"},
    {81, "selectWord()"},
    {82, "tab()"},
    {83, "backtab()"},
    {84, "tabify()"},
    {85, "untabify()"},
    {86, "uppercase()"},
    {87, "lowercase()"},
    {88, "switchcase()"},
    {89, "alignLeft()"},
    {90, "alignRight()"},
    {91, "center()"},
    {92, "insertLineAbove()"},
    {93, "insertLineBelow()"},
    {94, "bookmarkToggle()"},
    {95, "bookmarkNext()"},
    {96, "bookmarkPrev()"},
    {97, "bookmarkFirst()"},
    {98, "bookmarkLast()"},
    {99, "bookmarkClearAll()"},
    {100, "overwriteToggle()"},
    {101, "matchDelimiter()"},
    {102, "matchDelimiterExtend()"},
    {103, "deleteLine()"},
    {104, "deleteWord()"},
    {105, "deleteStartOfLine()"},
    {106, "deleteEndOfLine()"},
    {107, "deleteSentence()"},
    {108, "joinLine()"},
    {109, "transposeLines()"},
    {110, "transposeWords()"},
    {111, "expandTemplate()"},
};

} // namespace

const char *CodeEdit::recordedSlot(int code)
{
    for (const RecordedCommand &c : recordedCommands)
        if (c.code == code)
            return c.slot;
    return nullptr;
}

void CodeEdit::startRecording()
{
    if (s_recorderState != RecorderIdle)
        return;
    s_recorderState = RecorderRecording;
    s_recording.clear();
}

void CodeEdit::pauseRecording()
{
    if (s_recorderState == RecorderRecording)
        s_recorderState = RecorderPaused;
}

void CodeEdit::resumeRecording()
{
    if (s_recorderState == RecorderPaused)
        s_recorderState = RecorderRecording;
}

void CodeEdit::stopRecording() { s_recorderState = RecorderIdle; }

void CodeEdit::cancelRecording()
{
    s_recorderState = RecorderIdle;
    s_recording.clear();
}

void CodeEdit::recordCommand(int code)
{
    if (s_recorderState == RecorderRecording)
        s_recording.append({code, QString()});
}

void CodeEdit::recordText(int code, const QString &text)
{
    if (s_recorderState == RecorderRecording)
        s_recording.append({code, text});
}

void CodeEdit::playRecording()
{
    if (s_recorderState != RecorderIdle)
        return;
    // A copy: a replayed command may not change the steps being played.
    const QList<RecordedStep> steps = s_recording;
    for (const RecordedStep &step : steps) {
        if (step.code == 0)
            continue;
        if (step.code == 120) {
            if (!checkEditable())
                continue;
            beginTransaction(0, 9);
            insertTypedText(step.text);
            endTransaction(0);
            continue;
        }
        if (step.code == 111) {
            expandTemplate();
            continue;
        }
        const char *slot = recordedSlot(step.code);
        if (!slot)
            continue;
        const int index = metaObject()->indexOfMethod(slot);
        if (index >= 0)
            metaObject()->method(index).invoke(this, Qt::DirectConnection);
    }
}
