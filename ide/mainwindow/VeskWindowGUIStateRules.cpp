// The availability rules of the GUI state update and the helpers that apply them.

#include "ide/mainwindow/VeskWindowGUIState.h"

#include "ide/actions/Actions.h"
#include "ui/base/DisplayText.h"
#include "ui/widgets/VeskAction.h"

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

// Decides which commands are available and what the window caption says, from rule tables and a
// few helpers. VeskWindow::updateGUI walks the tables: where there is a current editor, the rule's
// number goes to its isActionEnabled; otherwise the slot text goes to findSlotReceiver, which
// climbs from the focus widget, and slotReceiverQualifies judges the object found. Rules for the
// compare and item commands skip the editor and use the focus chain alone. Slot lookups share one
// static cache, filled as classes are met. The two caption helpers keep no state.
const EditCommandRule clipboardCommandRules[14] = {
    {&Actions::EditCut, 11, "1cut()", nullptr},
    {&Actions::EditCopy, 17, "1copy()", nullptr},
    {&Actions::EditPaste, 30, "1paste()", nullptr},
    {&Actions::EditPasteAll, 34, "1pasteAll()", nullptr},
    {&Actions::EditCutAppend, 12, nullptr, nullptr},
    {&Actions::EditCopyAppend, 18, nullptr, nullptr},
    {&Actions::EditCutLines, 13, nullptr, nullptr},
    {&Actions::EditCutLinesAppend, 14, nullptr, nullptr},
    {&Actions::EditCopyLines, 19, nullptr, nullptr},
    {&Actions::EditCopyLinesAppend, 20, nullptr, nullptr},
    {&Actions::EditCutMarked, 15, nullptr, nullptr},
    {&Actions::EditCutMarkedAppend, 16, nullptr, nullptr},
    {&Actions::EditCopyMarked, 21, nullptr, nullptr},
    {&Actions::EditCopyMarkedAppend, 22, nullptr, nullptr},
};

// Undo and redo follow a focus widget's undo()/redo() slot, qualified by its canUndo/canRedo property
// or, as the project window has them, its canUndo()/canRedo() slots; undo all and redo all only an editor.
const EditCommandRule editCommandRules[42] = {
    {&Actions::EditMatchDelimiter, 101, nullptr, nullptr},
    {&Actions::EditTabify, 84, nullptr, nullptr},
    {&Actions::EditUntabify, 85, nullptr, nullptr},
    {&Actions::EditUppercase, 86, nullptr, nullptr},
    {&Actions::EditLowercase, 87, nullptr, nullptr},
    {&Actions::EditSwitchcase, 88, nullptr, nullptr},
    {&Actions::EditAlignLeft, 89, nullptr, nullptr},
    {&Actions::EditAlignRight, 90, nullptr, nullptr},
    {&Actions::EditCenter, 91, nullptr, nullptr},
    {&Actions::EditComment, 67, nullptr, nullptr},
    {&Actions::EditUncomment, 68, nullptr, nullptr},
    {&Actions::EditSortAscending, 69, nullptr, nullptr},
    {&Actions::EditSortDescending, 70, nullptr, nullptr},
    {&Actions::EditTransposeWords, 110, nullptr, nullptr},
    {&Actions::EditTransposeLines, 109, nullptr, nullptr},
    {&Actions::EditIndent, 82, nullptr, nullptr},
    {&Actions::EditOutdent, 83, nullptr, nullptr},
    {&Actions::EditUndo, 39, "1undo()", "canUndo", "canUndo()"},
    {&Actions::EditRedo, 40, "1redo()", "canRedo", "canRedo()"},
    {&Actions::EditUndoAll, 41, nullptr, nullptr},
    {&Actions::EditRedoAll, 42, nullptr, nullptr},
    {&Actions::EditDeleteTrailingWhitespace, 113, nullptr, nullptr},
    {&Actions::EditFind, 23, "1find()", nullptr},
    {&Actions::EditFindNextSelected, 25, "1findNextSelected()", nullptr},
    {&Actions::EditFindNext, 24, "1findNext()", nullptr},
    {&Actions::EditFindPrev, 26, "1findPrev()", nullptr},
    {&Actions::EditReplace, 27, "1replace()", nullptr},
    {&Actions::EditFindNextFunction, 28, "1findNextFunction()", nullptr},
    {&Actions::EditFindPrevFunction, 29, "1findPrevFunction()", nullptr},
    {&Actions::FileSave, 2, "1save()", nullptr},
    {&Actions::FileSaveAndClose, 5, "1saveAndClose()", nullptr},
    {&Actions::FilePrint, 6, "1print()", nullptr},
    {&Actions::FileSaveAs, 3, "1saveAs()", nullptr},
    {&Actions::FileSaveCopyAs, 4, "1saveCopyAs()", nullptr},
    {&Actions::BookmarkToggle, 94, "1bookmarkToggle()", nullptr},
    {&Actions::EditToggleVisibleWhitespace, 112, "1viewWhitespace()", nullptr},
    {&Actions::EditToggleReadOnly, 118, "1toggleReadOnly()", "isSaved"},
    {&Actions::ViewExpandAll, 115, "1expandAll()", nullptr},
    {&Actions::ViewCollapseAll, 117, "1collapseAll()", nullptr},
    {&Actions::ViewExpand, 114, "1expand()", nullptr},
    {&Actions::ViewCollapse, 116, "1collapse()", nullptr},
    {&Actions::ToolCheckSyntax, 119, "1checkSyntax()", "canCheckSyntax"},
};

// The property is null in these rows and would have no effect here: updateGUI enables a compare
// command as soon as findSlotReceiver returns an object and does not call slotReceiverQualifies
// for it.
const FocusSlotRule compareSlotRules[6] = {
    {&Actions::CompareNextDifference, "1nextDifference()", nullptr},
    {&Actions::ComparePreviousDifference, "1prevDifference()", nullptr},
    {&Actions::CompareSideBySide, "1viewSideBySide()", nullptr},
    {&Actions::CompareAboveAndBelow, "1viewAboveAndBelow()", nullptr},
    {&Actions::CompareRedo, "1recompare()", nullptr},
    {&Actions::CompareSwapFiles, "1swapFiles()", nullptr},
};

// Delete and Remove name the same slot and property, so one update gives both the same state. No
// editor is asked for these three.
const FocusSlotRule itemSlotRules[3] = {
    {&Actions::EditDelete, "1del()", "canDelete"},
    {&Actions::EditRemove, "1del()", "canDelete"},
    {&Actions::EditRename, "1rename()", "canRename"},
};

namespace {

// Whether the class has the slot, remembered per class and signature: the GUI update asks some
// twenty signatures along the focus chain at every change, and each question walks the class's
// methods comparing their names. A class found at the address of an unloaded plug-in's class is
// asked afresh.
bool hasSlot(const QMetaObject *meta, const char *slot)
{
    struct Answers
    {
        // A copy of the name rather than the class's own pointer, so it can still be compared
        // after the class has been unloaded.
        QByteArray className;
        QHash<QByteArray, bool> bySlot;
    };
    // Lives as long as the program and has no lock, so calls have to stay on one thread, as widget
    // code does.
    static QHash<const QMetaObject *, Answers> classes;
    // A class met for the first time gets an entry with an empty name, which differs from the real
    // one and so takes the reset below once.
    Answers &answers = classes[meta];
    if (answers.className != meta->className()) {
        answers.className = meta->className();
        answers.bySlot.clear();
    }
    // The lookup key only borrows the caller's characters and saves an allocation on each hit. The
    // insert below makes a real copy, because a stored key must outlive the caller's buffer.
    const auto found = answers.bySlot.constFind(QByteArray::fromRawData(slot, qsizetype(qstrlen(slot))));
    if (found != answers.bySlot.constEnd())
        return *found;
    const bool answer = meta->indexOfSlot(slot) >= 0;
    // A "no" is stored as well as a "yes"; along a focus chain many classes lack the slot, and
    // those answers save the same walk.
    answers.bySlot.insert(QByteArray(slot), answer);
    return answer;
}

} // namespace

// Climbs QObject parents, not only parent widgets, so an object that is no widget can answer too.
// The nearest one wins: for "1copy()" the search is for "copy()", and an outer widget with that
// slot is not reached if an inner one has it.
QObject *findSlotReceiver(QWidget *start, const char *signature)
{
    // The test for an empty text keeps the step past the code digit below from running over the
    // terminator.
    if (!signature || !*signature)
        return nullptr;
    // The table's signatures are written normalized, so no normalizing per lookup.
    const char *slot = signature + 1;
    for (QObject *o = start; o; o = o->parent())
        if (hasSlot(o->metaObject(), slot))
            return o;
    return nullptr;
}

// Asks in three stages, the first that can answer deciding. For Undo, a receiver whose canUndo
// property is false gives false; one without the property but with a Boolean canUndo() slot gives
// that slot's result; one with neither gives true.
bool slotReceiverQualifies(QObject *receiver, const char *property, const char *answer)
{
    if (!receiver)
        return false;
    if (!property)
        return true;
    // An undeclared property comes back as an invalid value, which is how it is told apart from
    // one that is false.
    const QVariant value = receiver->property(property);
    if (value.isValid())
        return value.toBool();
    const QMetaObject *meta = receiver->metaObject();
    const int index = answer ? meta->indexOfSlot(answer) : -1;
    // The return type must be exactly bool, since the call below writes its result into a bool. A
    // slot returning something else counts as no answer.
    if (index < 0 || meta->method(index).returnMetaType() != QMetaType::fromType<bool>())
        return true;
    // Starts as true so that a call that fails leaves the command enabled, as if the slot did not
    // exist.
    bool yes = true;
    meta->method(index).invoke(receiver, Qt::DirectConnection, Q_RETURN_ARG(bool, yes));
    return yes;
}

QString captionTitle(const QString &path, int format)
{
    switch (format) {
    case 0: {
        // The later of the two separators counts, so mixed paths work: in "C:\src/a.cpp" they
        // stand at 2 and 6, and the name starts at 7. With neither, both are -1 and the whole path
        // is returned.
        const int slash = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
        return path.mid(slash + 1);
    }
    case 1:
        return shortenPath(path, 40);
    default:
        return path;
    }
}

QString windowCaption(const QString &product, DebuggerHost::RunState runState, bool autoStep, const QString &title)
{
    QString caption = product;
    switch (runState) {
    case DebuggerHost::Building:
        caption += QLatin1String(" [building]");
        break;
    case DebuggerHost::Running:
        // Auto stepping gives the same text for Running and Stopped, so the caption stays still
        // while the run state alternates between them.
        caption += autoStep ? QLatin1String(" [autostep]") : QLatin1String(" [run]");
        break;
    case DebuggerHost::Stopped:
        caption += autoStep ? QLatin1String(" [autostep]") : QLatin1String(" [break]");
        break;
    case DebuggerHost::Idle:
        break;
    }
    // A product "P" stopped on "a.cpp *" gives "P [break] - a.cpp *"; without a title the dash is
    // left out too.
    if (!title.isEmpty())
        caption += QStringLiteral(" - %1").arg(title);
    return caption;
}
